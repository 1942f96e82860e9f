// The text a key typed, as both front ends read it.
#include "host/typed_key.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace {

TEST(TypedKey, OnlyOneWholeCharacterIsText) {
  struct Case {
    std::string_view text;
    std::optional<char32_t> want;
  };
  const Case cases[] = {
      {"a", U'a'},
      {"\xC3\xA9", U'\u00E9'},         // é
      {"\xE2\x82\xAC", U'\u20AC'},     // €
      {"Dead", std::nullopt},          // a key's name, not its text
      {"Unidentified", std::nullopt},
      {"", std::nullopt},
      {"ab", std::nullopt},
      {"\xC3", U'\uFFFD'},             // cut off: no character the US keyboard types
  };
  for (const Case& c : cases) EXPECT_EQ(host::single_code_point(c.text), c.want) << c.text;
}

TEST(TypedKey, ACharacterIsPressedOnTheUsKeyThatTypesIt) {
  const auto upper = host::press_for_char(U'A');
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->key, pc::PcKey::kA);
  EXPECT_TRUE(upper->mods.shift);
  const auto colon = host::press_for_char(U':');
  ASSERT_TRUE(colon);
  EXPECT_EQ(colon->key, pc::PcKey::kSemicolon);
  EXPECT_TRUE(colon->mods.shift);
  EXPECT_FALSE(host::press_for_char(U'\u00E9')) << "the key's position counts then";
  EXPECT_TRUE(host::types_text(pc::PcKey::kQ, false, false));
  EXPECT_FALSE(host::types_text(pc::PcKey::kQ, true, false)) << "with Ctrl: the position";
  EXPECT_FALSE(host::types_text(pc::PcKey::kPad7, false, false)) << "the keypad: the position";
}

}  // namespace
