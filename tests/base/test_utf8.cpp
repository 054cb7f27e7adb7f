/*
 * Pins the UTF-8 helpers at their edges: the check judges a whole string, decoding goes on past
 * bad bytes, and encoding must give back what decoding reads.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, StrictCheck) {
  for (const char* good : {"", "abc", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x93\xA6", "\xF4\x8F\xBF\xBF"})
    EXPECT_TRUE(base::is_valid_utf8(good)) << good;
  // Latin-1, cut-off, overlong, surrogate, above U+10FFFF, cut-off 4-byte.
  for (const char* bad : {"\xFF", "caf\xE9", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80",
                          "\xF4\x90\x80\x80", "\xF0\x9F\x93"})
    EXPECT_FALSE(base::is_valid_utf8(bad)) << bad;
}

TEST(Utf8, DecodeReplacesEachBadByteAndMovesOn) {
  struct Case {
    const char* text;
    std::u32string code_points;
  };
  const Case cases[] = {
      {"a\xC3\xA9", U"a\u00E9"},
      {"\xF0\x9F\x93\xA6!", U"\U0001F4E6!"},
      {"caf\xE9x", U"caf\uFFFDx"},
      {"\xE2\x82", U"\uFFFD\uFFFD"},
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(base::decode_utf8(c.text), c.code_points) << c.text;
}

TEST(Utf8, EncodeRoundTripsAndRefusesSurrogates) {
  const std::u32string text = U"\u00E1\u20AC\U0001F600x";
  EXPECT_EQ(base::decode_utf8(base::encode_utf8(text)), text);
  // EF BF BD is U+FFFD itself, so a value with no valid encoding is replaced, not dropped.
  EXPECT_EQ(base::encode_utf8(std::u32string{char32_t{0xD800}}), "\xEF\xBF\xBD");
  EXPECT_EQ(base::encode_utf8(std::u32string{char32_t{0x110000}}), "\xEF\xBF\xBD");
}
