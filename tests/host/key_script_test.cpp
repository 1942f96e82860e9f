#include "host/key_script.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <thread>

#include "host/script_key.h"
#include "host/terminal_text.h"
#include "tests/host/support.h"

namespace host {
namespace {

using pc::PcKey;
namespace programs = host_test::programs;
using host_test::run_command_line;

constexpr pc::Nanos ms(std::int64_t n) { return n * pc::kNanosPerMilli; }

KeyScript parse_ok(const std::string& text) {
  ParsedScript p = parse_key_script(text);
  EXPECT_TRUE(p.script) << "line " << p.error_line << ": " << p.error;
  return p.script ? *p.script : KeyScript{};
}

TEST(KeyScript, RelativeTimesAndTypeExpansion) {
  const KeyScript s = parse_ok(
      "# a comment\n"
      "\n"
      "1500 key a\n"
      "+250 type Hi!\n"      // H at 1750, i at 1760, ! at 1770
      "  +30 key Enter   # after the last typed character\n"
      "2000 shot out.png\n"
      "+0 key Shift+Tab\r\n");
  ASSERT_EQ(s.events.size(), 7u);
  const pc::Nanos times[] = {ms(1500), ms(1750), ms(1760), ms(1770), ms(1800), ms(2000), ms(2000)};
  for (std::size_t i = 0; i < s.events.size(); ++i) EXPECT_EQ(s.events[i].at, times[i]) << i;
  EXPECT_EQ(s.events[0].key, PcKey::kA);
  EXPECT_FALSE(s.events[0].mods.shift);
  EXPECT_EQ(s.events[1].key, PcKey::kH);
  EXPECT_TRUE(s.events[1].mods.shift);
  EXPECT_EQ(s.events[2].key, PcKey::kI);
  EXPECT_FALSE(s.events[2].mods.shift);
  EXPECT_EQ(s.events[3].key, PcKey::k1);
  EXPECT_TRUE(s.events[3].mods.shift);
  EXPECT_EQ(s.events[4].key, PcKey::kEnter);
  EXPECT_EQ(s.events[4].line, 5);
  EXPECT_EQ(s.events[5].kind, ScriptEvent::Kind::kShot);
  EXPECT_EQ(s.events[5].shot, std::filesystem::path("out.png"));
  EXPECT_EQ(s.events[6].key, PcKey::kTab);
  EXPECT_TRUE(s.events[6].mods.shift);
}

TEST(KeyScript, TypeKeepsInnerBlanksAndHashes) {
  const KeyScript s = parse_ok("0 type a #b\n");
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[1].key, PcKey::kSpace);
  EXPECT_EQ(s.events[2].key, PcKey::k3);  // '#' is Shift+3
  EXPECT_TRUE(s.events[2].mods.shift);
  EXPECT_EQ(s.events[3].at, ms(30));
}

// TEXT is everything after the one blank that follows `type`, trailing
// blanks too; the CR of a CR LF line end is not typed.
TEST(KeyScript, TypeTypesTheWholeRestOfTheLine) {
  struct Case {
    const char* script;
    std::vector<PcKey> keys;
  };
  const Case cases[] = {
      {"0 type ab  \n", {PcKey::kA, PcKey::kB, PcKey::kSpace, PcKey::kSpace}},
      {"0 type ab  ", {PcKey::kA, PcKey::kB, PcKey::kSpace, PcKey::kSpace}},  // no newline at the end
      {"0 type ab \r\n", {PcKey::kA, PcKey::kB, PcKey::kSpace}},
      {"0 type ab\r", {PcKey::kA, PcKey::kB}},
      {"0 type  a\n", {PcKey::kSpace, PcKey::kA}},  // a second blank after `type` is typed
      {"0 type\tab \n", {PcKey::kA, PcKey::kB, PcKey::kSpace}},  // the blank after `type` may be a tab
      {"0 type   \n", {PcKey::kSpace, PcKey::kSpace}},
      {"0 type a # b \n", {PcKey::kA, PcKey::kSpace, PcKey::k3, PcKey::kSpace, PcKey::kB, PcKey::kSpace}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const KeyScript s = parse_ok(c.script);
    std::vector<PcKey> keys;
    for (const ScriptEvent& e : s.events) keys.push_back(e.key);
    EXPECT_EQ(keys, c.keys);
  }
  // The time after a type line counts from its last character, the blanks too.
  const KeyScript s = parse_ok("0 type a  \n+5 key b\n");
  ASSERT_EQ(s.events.size(), 4u);
  EXPECT_EQ(s.events[3].at, ms(25));
}

// `#` makes a comment of a line that starts with it and of the rest of a
// complete key, shot or rtc line; a `type` line types it (above).
TEST(KeyScript, CommentsAndBlankLines) {
  const KeyScript s = parse_ok(
      "# a comment\n"
      "   # an indented comment   \n"
      "  \t \r\n"
      "0 rtc 2001-09-30 08:15:00 # the clock\n"
      "10 key a   # a key\r\n"
      "20 key #\n"  // the key that types '#'
      "30 key # # and a comment\n"
      "40 shot x.png\t# a shot\n"
      "50 key b   \n");
  ASSERT_EQ(s.events.size(), 5u);
  EXPECT_EQ(s.events[0].key, PcKey::kA);
  EXPECT_EQ(s.events[1].key, PcKey::k3);
  EXPECT_TRUE(s.events[1].mods.shift);
  EXPECT_EQ(s.events[2].key, PcKey::k3);
  EXPECT_EQ(s.events[3].shot, std::filesystem::path("x.png"));
  EXPECT_EQ(s.events[4].key, PcKey::kB);
  EXPECT_EQ(s.events[4].line, 9);
  EXPECT_TRUE(s.rtc);
}

TEST(KeyScript, KeyNames) {
  struct Case {
    const char* name;
    PcKey key;
    bool shift, ctrl, alt;
    const char* written = nullptr;  // the name a recording writes, where it differs or matters
  };
  const Case cases[] = {
      {"a", PcKey::kA, false, false, false},       {"A", PcKey::kA, true, false, false},
      {"#", PcKey::k3, true, false, false},        {"+", PcKey::kEquals, true, false, false},
      {"Esc", PcKey::kEsc, false, false, false},   {"F12", PcKey::kF12, false, false, false},
      {"PgDn", PcKey::kPageDown, false, false, false},
      {"Ctrl+C", PcKey::kC, false, true, false},   {"Ctrl+c", PcKey::kC, false, true, false},
      {"Shift+Ctrl+c", PcKey::kC, true, true, false},
      {"Ctrl+Alt+Del", PcKey::kDelete, false, true, true},
      {"Alt+x", PcKey::kX, false, false, true},    {"Ctrl+Break", PcKey::kPause, false, true, false, "Ctrl+Break"},
      // The Pause key: Break alone is its other label, Ctrl+Pause the break.
      {"Pause", PcKey::kPause, false, false, false, "Pause"},
      {"Break", PcKey::kPause, false, false, false, "Pause"},
      {"Ctrl+Pause", PcKey::kPause, false, true, false, "Ctrl+Break"},
      {"Shift+Pause", PcKey::kPause, true, false, false, "Shift+Pause"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto k = parse_key_name(c.name, error);
    ASSERT_TRUE(k) << error;
    EXPECT_EQ(k->key, c.key);
    EXPECT_EQ(k->mods.shift, c.shift);
    EXPECT_EQ(k->mods.ctrl, c.ctrl);
    EXPECT_EQ(k->mods.alt, c.alt);
    // The name written for a recording reads back as the same key.
    const auto written = key_name_for(k->key, k->mods);
    ASSERT_TRUE(written);
    if (c.written) {
      EXPECT_EQ(*written, c.written);
    }
    const auto again = parse_key_name(*written, error);
    ASSERT_TRUE(again) << *written << ": " << error;
    EXPECT_EQ(again->key, k->key) << *written;
    EXPECT_EQ(again->mods.shift, k->mods.shift) << *written;
    EXPECT_EQ(again->mods.ctrl, k->mods.ctrl) << *written;
  }
}

TEST(KeyScript, RtcAtTimeZero) {
  const KeyScript s = parse_ok("0 rtc 2001-09-30 08:15:00\n10 key x\n");
  EXPECT_EQ(s.rtc, (pc::DateTime{2001, 9, 30, 8, 15, 0}));
  EXPECT_EQ(s.events.size(), 1u);
}

// Each malformed script is refused before the program starts, in one line
// naming the script, the line and the problem, with exit code 2.
TEST(KeyScript, ErrorsNameTheLine) {
  struct Case {
    std::string script;
    int line;
    std::string expected;
  };
  const Case cases[] = {
      {"100 key a\nsoon key b\n", 2, "bad time 'soon'"},
      {"# c\n-5 key a\n", 2, "bad time '-5'"},
      {"+ key a\n", 1, "bad time '+'"},
      {"100\n", 1, "no action"},
      {"100 key a\n200 press b\n", 2, "unknown action 'press'"},
      {"100 key Foo\n", 1, "unknown key 'Foo'"},
      {"100 key esc\n", 1, "unknown key 'esc'"},
      {"100 key Hyper+a\n", 1, "unknown modifier 'Hyper'"},
      {"100 key Shift+Meta+a\n", 1, "unknown modifier 'Meta'"},
      {"100 key Ctrl+\n", 1, "no key after 'Ctrl+'"},
      {"100 key\n", 1, "key needs a key name"},
      {"100 key a b\n", 1, "unexpected 'b'"},
      {"500 shot a.png\n400 shot b.png\n", 2, "goes back"},
      {"0 type abc\n15 key x\n", 2, "goes back"},
      {"100 type\n", 1, "type needs text"},
      {"100 type caf\xC3\xA9\n", 1, "cannot type '\xC3\xA9'"},
      {"100 shot\n", 1, "shot needs a file name"},
      {"10 rtc 2001-09-30 08:15:00\n", 1, "time must be 0"},
      {"0 rtc 2001-02-30 08:15:00\n", 1, "rtc wants"},
      {"0 rtc 2001-09-30 08:15:00\n0 rtc 2001-09-30 08:15:00\n", 2, "rtc given twice"},
      {"100 type \n", 1, "type needs text"},  // the one blank after `type` is not text
      {"100 type \r\n", 1, "type needs text"},
      // Bytes that would steer a terminal are shown escaped.
      {"100 key \x1b[2J\x1b]0;owned\x07\n", 1, "unknown key '\\x1b[2J\\x1b]0;owned\\x07'"},
      {"100 key a\x7f\n", 1, "unknown key 'a\\x7f'"},
      {"100 key \xc2\x9b" "31m\n", 1, "unknown key '\\xc2\\x9b" "31m'"},
      {"100 type a\x1b\n", 1, "cannot type '\\x1b'"},
      {"100 type ab\r\r\n", 1, "cannot type '\\x0d'"},
      {"100 type ab\t\n", 1, "cannot type '\\x09'"},  // a trailing tab is text too, and no key types it
      {"\x1b[31m key a\n", 1, "bad time '\\x1b[31m'"},
      {"0 rtc \x9b" "2001-09-30 08:15:0\n", 1, "not '\\x9b" "2001-09-30 08:15:0'"},
  };
  host_test::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ParsedScript p = parse_key_script(c.script);
    EXPECT_FALSE(p.script);
    EXPECT_EQ(p.error_line, c.line);
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << p.error;

    scratch.write("keys.txt", c.script);
    const std::string keys = (scratch / "keys.txt").string();
    std::ostringstream out, err;
    programs::g_started = false;
    EXPECT_EQ(run_command_line(std::vector<std::string>{"--headless", "--dir", scratch.path().string(), "--keys", keys}, programs::return_seven,
                           out, err),
              2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(err.str(), "brelk-attack: " + keys + ":" + std::to_string(c.line) + ": " + p.error + "\n");
    const std::string line = err.str().substr(0, err.str().size() - 1);
    EXPECT_EQ(printable(line), line) << "a byte that steers the terminal";
  }
}

// A script is at most kMaxScriptBytes, kMaxScriptLines lines and
// kMaxScriptEvents key presses and shots: the limits themselves pass.
TEST(KeyScript, LimitsAreInclusive) {
  struct Case {
    const char* what;
    std::string script;
    bool refused;
    std::string expected;
  };
  const std::string letters(kMaxScriptEvents, 'a');
  const Case cases[] = {
      {"bytes", "#" + std::string(kMaxScriptBytes - 1, 'x'), false, ""},
      {"bytes", "#" + std::string(kMaxScriptBytes, 'x'), true, "larger than 16 MiB"},
      {"lines", std::string(static_cast<std::size_t>(kMaxScriptLines), '\n'), false, ""},
      {"lines", std::string(static_cast<std::size_t>(kMaxScriptLines), '\n') + "#", true,
       "more than 1000000 lines"},
      {"events", "0 type " + letters + "\n", false, ""},
      {"events", "0 type " + letters + "a\n", true, "more than 1000000 key presses and shots"},
      {"events", "0 type " + letters.substr(1) + "\n+1 shot x.png\n+1 key a\n", true,
       "more than 1000000 key presses and shots"},
  };
  host_test::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.refused ? " past the limit" : " at the limit"));
    const ParsedScript parsed = parse_key_script(c.script);
    EXPECT_EQ(!parsed.script, c.refused) << parsed.error;
    EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << parsed.error;
    // Read from a file, the same.
    scratch.write("keys.txt", c.script);
    const ParsedScript loaded = load_key_script(scratch / "keys.txt");
    EXPECT_EQ(!loaded.script, c.refused) << loaded.error;
    EXPECT_EQ(loaded.error, parsed.error);
    EXPECT_EQ(loaded.error_line, parsed.error_line);
  }
}

// Ignores SIGPIPE while it lives, so that a write to a pipe whose reader
// has gone fails with EPIPE instead of ending the test program.
class IgnoreSigpipe {
 public:
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old_);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }
  IgnoreSigpipe(const IgnoreSigpipe&) = delete;
  IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;

 private:
  struct sigaction old_ {};
};

// A source without end (a device, an endless pipe) is refused at the limit
// it passes: one line, exit code 2, the program never started, and no more
// of it read than the limit and a piece. The pipe's writer stops by itself
// after four times the size limit, so a reader without limits ends too.
TEST(KeyScript, AnEndlessSourceIsRefusedAtItsFirstLimit) {
  struct Case {
    const char* what;
    std::string pattern;  // written again and again
    std::string expected;
  };
  const Case cases[] = {
      {"zero bytes, as /dev/zero gives them", std::string(4096, '\0'),
       "the key script is larger than 16 MiB (key scripts are limited to 16 MiB and 1000000 lines)"},
      {"valid lines", "+10 key A\n",
       "the key script has more than 1000000 lines (key scripts are limited to 16 MiB and 1000000 lines)"},
      {"one line without end", "+10 type aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       "the key script is larger than 16 MiB (key scripts are limited to 16 MiB and 1000000 lines)"},
  };
  const IgnoreSigpipe ignore_sigpipe;
  host_test::ScratchDir scratch;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path fifo = scratch / "keys.fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::size_t written = 0;
    std::thread writer([&] {
      const int fd = ::open(fifo.c_str(), O_WRONLY);
      if (fd < 0) return;
      std::string block;
      while (block.size() < 65536) block += c.pattern;
      while (written < 4 * kMaxScriptBytes) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EPIPE: the reader has gone
        written += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
    std::ostringstream out, err;
    programs::g_started = false;
    const auto started = std::chrono::steady_clock::now();
    const int code = run_command_line(
        std::vector<std::string>{"--headless", "--dir", scratch.path().string(), "--keys", fifo.string()},
        programs::return_seven, out, err);
    const auto took = std::chrono::steady_clock::now() - started;
    // Should the runner not have opened the pipe, the writer is let go.
    if (const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    writer.join();
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(err.str(), "brelk-attack: " + fifo.string() + ": " + c.expected + "\n");
    // What the pipe holds besides: its buffer (64 KiB by default) and the piece read last.
    EXPECT_LE(written, kMaxScriptBytes + 4 * 65536) << "read on past the limit";
    EXPECT_LT(took, std::chrono::seconds(3));
  }
}

}  // namespace
}  // namespace host
