#include "xvfb/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace xvfb {

namespace fs = std::filesystem;

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointers borrow the strings' own buffers, so the vector passed in must stay alive and
// unchanged until exec. The closing null is the end mark that the exec calls need.
std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (std::string& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// What Xvfb wrote, shortened to its first and last lines when long (its
// usage text runs to a hundred lines; the reason comes last).
std::string shortened(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  constexpr std::size_t kHead = 2, kTail = 10;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Up to 13 lines pass whole, since a cut there would save nothing. With 14 lines, 0 and 1 are
    // kept, i jumps to 4, and 4 to 13 follow the marker.
    if (lines.size() > kHead + kTail + 1 && i == kHead) {
      out += "[...]\n";
      i = lines.size() - kTail;
    }
    out += lines[i] + "\n";
  }
  return out;
}

}  // namespace

VirtualDisplay::VirtualDisplay(const std::vector<std::string>& extra_args) {
  if (!on_path("Xvfb")) {
    error_ = "Xvfb is not installed (not found on PATH)";
    return;
  }
  // The server chooses its display number (-displayfd): one no other X
  // server on the machine holds, its socket in the abstract namespace
  // included, which roots sharing the machine share. It is not reset when
  // its last client leaves (-noreset): a client that connects while it
  // resets is refused, and a test's short-lived clients (xdotool) come and
  // go while the program under test is still starting.
  std::vector<std::string> args = {"Xvfb", "-displayfd", "", "-noreset", "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  // Xvfb's output goes to a file of its own (already unlinked), read if it fails.
  std::string log_name = (fs::temp_directory_path() / "brelk_xvfb_XXXXXX").string();
  const int log = ::mkstemp(log_name.data());
  if (log < 0) {
    error_ = "cannot create a file for Xvfb's output in " + fs::temp_directory_path().string() + ": " +
             std::strerror(errno);
    return;
  }
  ::unlink(log_name.c_str());
  int fds[2];
  if (::pipe(fds) != 0) {
    error_ = std::string("cannot create a pipe: ") + std::strerror(errno);
    ::close(log);
    return;
  }
  args[2] = std::to_string(fds[1]);
  auto argv = c_strings(args);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execvp("Xvfb", argv.data());
    std::fprintf(stderr, "cannot run Xvfb: %s\n", std::strerror(errno));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes the display number once it accepts clients, and closes the
  // pipe when it ends.
  std::string number;
  char c;
  while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  if (!number.empty()) {
    name_ = ":" + number;
    ::close(log);
    return;
  }
  if (pid_ < 0) {
    error_ = std::string("cannot start Xvfb: ") + std::strerror(errno);
    ::close(log);
    return;
  }
  // The pipe closes as Xvfb ends; give it a moment to be gone.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, &status, 0);
    error_ = "Xvfb closed its display pipe without a display number";
  } else if (WIFEXITED(status)) {
    error_ = "Xvfb exited with status " + std::to_string(WEXITSTATUS(status));
  } else {
    error_ = "Xvfb ended by signal " + std::to_string(WTERMSIG(status));
  }
  pid_ = -1;
  std::string output;
  char buffer[4096];
  ssize_t n;
  for (off_t at = 0; (n = ::pread(log, buffer, sizeof buffer, at)) > 0; at += n) output.append(buffer, n);
  ::close(log);
  error_ += output.empty() ? std::string(" and wrote nothing") : ":\n" + shortened(output);
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

Child::Child(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
             const fs::path& dir, const std::vector<std::string>& unset)
    : out_(dir / "child.out"), err_(dir / "child.err") {
  std::vector<std::string> argv = args;
  std::vector<std::string> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string key = entry.substr(0, entry.find('='));
    // Dropping inherited entries that env also sets avoids duplicates. A name in both env and
    // unset still ends up set, from env.
    if (!env.count(key) && std::find(unset.begin(), unset.end(), key) == unset.end()) envp.push_back(entry);
  }
  for (const auto& [k, v] : env) envp.push_back(k + "=" + v);
  // Both arrays are built before the fork, leaving the child only system calls to make. execve
  // does not search PATH, so args[0] must be a path to the program.
  auto a = c_strings(argv);
  auto e = c_strings(envp);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    ::dup2(::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  }
}

Child::~Child() {
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
}

// Once waitpid has reaped the child, ended_ keeps later calls from waiting on or signalling its
// old number; status_ holds the result.
bool Child::running() {
  if (ended_) return false;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

void Child::signal(int sig) {
  if (!ended_) ::kill(pid_, sig);
}

ProcessResult Child::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ProcessResult r;
  // Asks once more, so a child that ended right at the deadline still reports its own status.
  if (running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    ended_ = true;
  } else {
    // Death by a signal also gives -1, the same as a time-out.
    r.exit_code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  r.out = slurp(out_);
  r.err = slurp(err_);
  return r;
}

bool xdotool(const std::string& display, const std::string& args) {
  // The shell splits args into words, so one string can carry a whole xdotool command line.
  const std::string command = "DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace xvfb
