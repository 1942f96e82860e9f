#include "host/key_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/headless.h"
#include "support.h"

namespace host {
namespace {

using pc::PcKey;
namespace programs = host_test::programs;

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

TEST(KeyScript, KeyNames) {
  struct Case {
    const char* name;
    PcKey key;
    bool shift, ctrl, alt;
  };
  const Case cases[] = {
      {"a", PcKey::kA, false, false, false},       {"A", PcKey::kA, true, false, false},
      {"#", PcKey::k3, true, false, false},        {"+", PcKey::kEquals, true, false, false},
      {"Esc", PcKey::kEsc, false, false, false},   {"F12", PcKey::kF12, false, false, false},
      {"PgDn", PcKey::kPageDown, false, false, false},
      {"Ctrl+C", PcKey::kC, false, true, false},   {"Ctrl+c", PcKey::kC, false, true, false},
      {"Shift+Ctrl+c", PcKey::kC, true, true, false},
      {"Ctrl+Alt+Del", PcKey::kDelete, false, true, true},
      {"Alt+x", PcKey::kX, false, false, true},    {"Ctrl+Break", PcKey::kPause, false, true, false},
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
    EXPECT_EQ(run_headless(std::vector<std::string>{"--headless", "--dir", scratch.path().string(), "--keys", keys}, programs::return_seven,
                           out, err),
              2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(err.str(), "brelk-attack: " + keys + ":" + std::to_string(c.line) + ": " + p.error + "\n");
  }
}

}  // namespace
}  // namespace host
