#include "sevenzip/text.h"

#include <gtest/gtest.h>

using sevenzip::utf8_to_wide;
using sevenzip::wide_to_utf8;

struct WideCase {
  std::wstring wide;
  std::string utf8;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << wide_to_utf8(c.wide); }

class WideToUtf8 : public ::testing::TestWithParam<WideCase> {};

TEST_P(WideToUtf8, ConvertsAndReplacesInvalidCodePoints) { EXPECT_EQ(wide_to_utf8(GetParam().wide), GetParam().utf8); }

INSTANTIATE_TEST_SUITE_P(
    Cases, WideToUtf8,
    ::testing::Values(WideCase{L"plain.txt", "plain.txt"}, WideCase{L"a\u00e7\u00e3o", "a\xc3\xa7\xc3\xa3o"},
                      WideCase{L"\U0001F600", "\xf0\x9f\x98\x80"},
                      // A UTF-16 pair left in a wide string still means one character.
                      WideCase{std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xf0\x9f\x98\x80"},
                      WideCase{std::wstring{wchar_t(0xD800), L'x'}, "\xef\xbf\xbdx"},
                      WideCase{std::wstring{L'x', wchar_t(0xDC00)}, "x\xef\xbf\xbd"},
                      WideCase{std::wstring{wchar_t(0x110000)}, "\xef\xbf\xbd"}));

struct Utf8Case {
  std::string utf8;
  std::wstring wide;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.utf8.size() << "-byte input"; }

class Utf8ToWide : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToWide, DecodesAndReplacesInvalidSequences) { EXPECT_EQ(utf8_to_wide(GetParam().utf8), GetParam().wide); }

INSTANTIATE_TEST_SUITE_P(Cases, Utf8ToWide,
                         ::testing::Values(Utf8Case{"senha", L"senha"}, Utf8Case{"\xc3\xa7", L"\u00e7"},
                                           Utf8Case{"\xf0\x9f\x98\x80", L"\U0001F600"},
                                           Utf8Case{"a\xff" "b", L"a\uFFFDb"},
                                           Utf8Case{"\xc3", L"\uFFFD"},
                                           // Overlong and surrogate encodings are not characters.
                                           Utf8Case{"\xc0\xaf", L"\uFFFD"},
                                           Utf8Case{"\xed\xa0\x80", L"\uFFFD"}));
