#include "sevenzip/text.h"

#include <gtest/gtest.h>

using sevenzip::utf8_to_wide;
using sevenzip::wide_to_utf8;

namespace {

std::wstring units(std::initializer_list<unsigned> values) {
  std::wstring out;
  for (unsigned v : values) out += static_cast<wchar_t>(v);
  return out;
}

}  // namespace

struct WideCase {
  std::wstring wide;
  std::string utf8;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.utf8.size() << "-byte result"; }

class WideToUtf8 : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideToUtf8, ConvertsAndReplacesInvalidCodePoints) { EXPECT_EQ(wide_to_utf8(GetParam().wide), GetParam().utf8); }

const WideCase kWideCases[] = {
    {L"plain.txt", "plain.txt"},
    {L"a\u00e7\u00e3o", "a\xc3\xa7\xc3\xa3o"},
    {L"\U0001F600", "\xf0\x9f\x98\x80"},
    // Pairs are how the engine hands over emoji and CJK Extension B.
    {units({0xD83D, 0xDE00}), "\xf0\x9f\x98\x80"},
    {units({0xD840, 0xDC00, '.', 't'}), "\xf0\xa0\x80\x80.t"},
    {units({0xD800, 'x'}), "\xef\xbf\xbdx"},
    {units({'x', 0xDC00}), "x\xef\xbf\xbd"},
    // Just outside the escape range: ordinary characters.
    {units({0xEF7F, 0xF000}), "\xee\xbd\xbf\xef\x80\x80"},
#ifdef _WIN32
    // Names are UTF-16 here: the escape range holds ordinary characters.
    {units({'a', 0xEFE9}), "a\xee\xbf\xa9"},
    {units({0xEF80}), "\xee\xbe\x80"},
#else
    {units({0x110000}), "\xef\xbf\xbd"},
    // The engine's escapes for name bytes that are not UTF-8.
    {units({'a', 0xEFE9}), "a\xe9"},
    {units({0xEFEE, 0xEFBF, 0xEFA8}), "\xee\xbf\xa8"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, WideToUtf8, ::testing::ValuesIn(kWideCases));

struct Utf8Case {
  std::string utf8;
  std::wstring wide;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.utf8.size() << "-byte input"; }

class Utf8ToWide : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToWide, EncodesLikeTheEngineOnThisPlatform) { EXPECT_EQ(utf8_to_wide(GetParam().utf8), GetParam().wide); }

// Each expectation is what the 7z tool stores for the same name bytes.
const Utf8Case kUtf8Cases[] = {
    {"senha", L"senha"},
    {"\xc3\xa7", L"\u00e7"},
    {"\xf0\x9f\x98\x80", units({0xD83D, 0xDE00})},
    {"\xf0\xa0\x80\x80", units({0xD840, 0xDC00})},
#ifdef _WIN32
    // No escape here: each stray byte is U+FFFD, and a character of the
    // escape range is itself.
    {"a\xe9", units({'a', 0xFFFD})},
    {"\xe2\x82" "A", units({0xFFFD, 0xFFFD, 'A'})},
    {"b\xed\xa0\x80", units({'b', 0xFFFD, 0xFFFD, 0xFFFD})},
    {"\xee\xbf\xa8", units({0xEFE8})},
#else
    {"a\xe9", units({'a', 0xEFE9})},
    {"a\xff" "b", units({'a', 0xEFFF, 'b'})},
    {"c\xc3", units({'c', 0xEFC3})},
    {"\xe2\x82" "A", units({0xEFE2, 0xEF82, 'A'})},
    // Overlong, surrogate and out-of-range encodings are bytes.
    {"\xc0\xaf", units({0xEFC0, 0xEFAF})},
    {"b\xed\xa0\x80", units({'b', 0xEFED, 0xEFA0, 0xEF80})},
    {"\xf4\x90\x80\x80", units({0xEFF4, 0xEF90, 0xEF80, 0xEF80})},
    // A real character in the escape range goes as its bytes.
    {"\xee\xbf\xa8", units({0xEFEE, 0xEFBF, 0xEFA8})},
    {"\xee\xbd\x81", units({0xEF41})},
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToWide, ::testing::ValuesIn(kUtf8Cases));

#ifdef _WIN32
// Names from the system are UTF-16, so only UTF-8 ever makes the trip.
TEST(Text, EveryUtf8StringRoundTrips) {
  const std::string names[] = {"caf\xc3\xa9.txt", "\xee\xbf\xa8", "\xee\xbe\x80", "\xf0\x9f\x98\x80"};
#else
TEST(Text, EveryByteStringRoundTrips) {
  const std::string names[] = {"a\xe9", "a\xe8", "caf\xc3\xa9.txt", "\xee\xbf\xa8", "\xf0\x9f\x98\x80",
                               "\xe2\x82", "\x80\x81\xfe\xff", "x\xed\xb0\x80y"};
#endif
  for (const std::string& name : names) EXPECT_EQ(wide_to_utf8(utf8_to_wide(name)), name);
}
