// Control break at 200 pseudo-random moments of a session: the menu, the
// start prompt, frames of level 1 in play, the between-level prompt, the
// name entry, and the save of the hall of fame itself (to the nanosecond).
// Every run must end as a control break ends the program: exit code 0, the
// framed message, the timer chip back at its 18.2 Hz rate with the BIOS
// tick handler in its vector, and HI_SCORE.DAT either as it was or a
// complete new table.
//
// Each run is a forked copy of this test's program, fresh as every test's
// is (tests/support/fresh_program_main.cpp), that plays the session
// in-process, so that the machine can be looked at after the program has
// ended.
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <sstream>

#include "host/key_script.h"
#include "host/program.h"
#include "host/session.h"
#include "pc/bios.h"
#include "tests/core/game_run_support.h"

namespace {

using namespace game_run;

constexpr int kMoments = 200;
constexpr int kSide = 8;  // runs at a time

// A table the game's score enters, so that a name is asked and saved.
std::string low_table() {
  std::string s;
  for (int i = 0; i < 10; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%-20s %d\r\n", ("Low " + std::to_string(i)).c_str(), -1 - i);
    s += line;
  }
  return s;
}

struct BreakRun {
  fs::path dir;
  host::KeyScript script;
  pc::Nanos break_at = pc::kNever;   // kNever: no break (the probe run)
  pc::Nanos probe_from = pc::kNever; // the probe run: watch for HI_SCORE.TMP from then on
};

// In the child: plays the session and writes what it found to `fd`; the
// child's exit status is 0 when every check held.
[[noreturn]] void play(const BreakRun& run, int fd) {
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  test_support::copy_level_script(run.dir);
  const std::string table = low_table();
  std::ofstream(run.dir / "HI_SCORE.DAT", std::ios::binary) << table;

  host::SessionSettings settings;
  settings.machine.directory = run.dir;
  settings.machine.rtc_start = *run.script.rtc;
  settings.events = run.script.events;
  settings.stop_after = 400 * pc::kNanosPerSecond;
  std::ostringstream out, err;
  host::Session session(settings, out, err);
  pc::Machine& m = session.machine();
  pc::Scheduler::Source brk;
  if (run.break_at != pc::kNever) {
    brk = m.scheduler().add_source([&m] { m.control_break(); });
    m.scheduler().schedule(brk, run.break_at);
  }
  pc::Nanos first_tmp = pc::kNever, last_tmp = pc::kNever;
  pc::Scheduler::Source look;
  if (run.probe_from != pc::kNever) {
    look = m.scheduler().add_source([&] {
      if (fs::exists(run.dir / "HI_SCORE.TMP")) {
        if (first_tmp == pc::kNever) first_tmp = m.now();
        last_tmp = m.now();
      }
      if (m.now() < run.probe_from + 4 * pc::kNanosPerSecond) m.scheduler().schedule(look, m.now() + 5 * pc::kNanosPerMicro);
    });
    m.scheduler().schedule(look, run.probe_from);
  }
  const int code = session.run(brelk::main);

  std::string problems;
  if (code != 0) problems += " exit code " + std::to_string(code) + " (" + err.str() + ")";
  if (!has_framed_exit_message(out.str())) problems += " no framed message";
  if (m.cpu().vector(0x08) != &pc::Bios::timer_tick_handler) problems += " the tick handler is not back";
  if (m.pit().counter(0).reload != 65536u || m.pit().counter(0).mode != 3) problems += " the timer is not at 18.2 Hz";
  const std::string after = read_file(run.dir / "HI_SCORE.DAT");
  std::vector<std::string> lines;
  if (after != table && !written_table(after, lines)) problems += " HI_SCORE.DAT is damaged";
  if (fs::exists(run.dir / "HI_SCORE.TMP") && after != table) problems += " HI_SCORE.TMP left with a new table";
  std::string report = problems.empty() ? (after == table ? "kept" : "new") : problems;
  if (run.probe_from != pc::kNever) report = std::to_string(first_tmp) + " " + std::to_string(last_tmp) + " " + report;
  [[maybe_unused]] const auto written = ::write(fd, report.data(), report.size());
  ::close(fd);
  fs::remove_all(run.dir);
  ::_exit(problems.empty() ? 0 : 1);
}

struct Child {
  pid_t pid;
  int fd;
};

Child start(const BreakRun& run) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {-1, -1};
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    play(run, pipe_fds[1]);
  }
  ::close(pipe_fds[1]);
  return {pid, pipe_fds[0]};
}

std::string finish(const Child& child, bool& passed) {
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(child.fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(child.fd);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
  passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!WIFEXITED(status)) text += " (the run was killed by signal " + std::to_string(WTERMSIG(status)) + ")";
  return text;
}

TEST(ControlBreakSweep, TwoHundredMomentsEndCleanlyWithTheTimerAndTheHallOfFameIntact) {
  // Level 1 typed through, Esc at its prompt, a name typed and saved, Quit.
  GameFolder folder;
  const std::string text = "0 rtc 1995-06-01 12:00:00\n" + folder.generate("--levels 1 --name Breaker");
  const host::ParsedScript parsed = host::parse_key_script(text);
  ASSERT_TRUE(parsed.script) << parsed.error_line << ": " << parsed.error;
  const host::KeyScript& script = *parsed.script;
  pc::Nanos enter_at = 0, end = 0;
  for (const host::ScriptEvent& e : script.events) {
    end = std::max(end, e.at);
    if (e.kind == host::ScriptEvent::Kind::kKey && e.key == pc::PcKey::kEnter) enter_at = e.at;
  }
  ASSERT_GT(enter_at, 0);

  // The probe: the session played through, watching when the new table's
  // temporary file exists.
  BreakRun probe{folder.dir / "probe", script, pc::kNever, enter_at};
  bool passed = false;
  std::istringstream found(finish(start(probe), passed));
  pc::Nanos save_from = 0, save_to = 0;
  std::string rest;
  found >> save_from >> save_to;
  std::getline(found, rest);
  ASSERT_TRUE(passed) << rest;
  ASSERT_GT(save_from, enter_at) << "the hall of fame was saved after the name";
  ASSERT_GE(save_to, save_from);

  // The moments: one in ten inside the save (and just around it), the
  // others anywhere in the session, to the nanosecond.
  std::mt19937_64 random(19950601);
  std::vector<pc::Nanos> moments;
  for (int i = 0; i < kMoments; ++i) {
    if (i % 10 == 0) {
      std::uniform_int_distribution<pc::Nanos> in_save(save_from - 20 * pc::kNanosPerMicro, save_to + 20 * pc::kNanosPerMicro);
      moments.push_back(in_save(random));
    } else {
      std::uniform_int_distribution<pc::Nanos> anywhere(pc::kNanosPerMilli, end);
      moments.push_back(anywhere(random));
    }
  }
  int failures = 0, kept_in_save = 0, new_in_save = 0;
  for (std::size_t first = 0; first < moments.size(); first += kSide) {
    std::vector<std::pair<pc::Nanos, Child>> running;
    for (std::size_t i = first; i < std::min(moments.size(), first + kSide); ++i) {
      const BreakRun run{folder.dir / ("run" + std::to_string(i)), script, moments[i], pc::kNever};
      running.emplace_back(moments[i], start(run));
    }
    for (auto& [at, child] : running) {
      const std::string report = finish(child, passed);
      if (at >= save_from - 20 * pc::kNanosPerMicro && at <= save_to + 20 * pc::kNanosPerMicro) {
        kept_in_save += report == "kept";
        new_in_save += report == "new";
      }
      if (!passed) {
        ++failures;
        ADD_FAILURE() << "control break at " << static_cast<double>(at) / pc::kNanosPerSecond << " s:" << report;
      }
    }
  }
  // DOS takes a break at its next console call: one that comes while the
  // table is being saved waits for the save, so the new table is whole.
  EXPECT_EQ(kept_in_save, 0);
  EXPECT_EQ(new_in_save, kMoments / 10);
  EXPECT_EQ(failures, 0) << "of " << kMoments << " moments (the save lasted from "
                         << static_cast<double>(save_from) / pc::kNanosPerSecond << " to "
                         << static_cast<double>(save_to) / pc::kNanosPerSecond << " s)";
}

}  // namespace
