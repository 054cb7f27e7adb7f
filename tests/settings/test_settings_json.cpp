/*
 * Pins down the exact JSON text that settings_to_json writes and which texts settings_from_json
 * accepts, repairs or refuses. Expected values start from a default Settings with a few fields
 * changed, so a row also states that the fields it leaves alone come back at their defaults. The
 * accepted and rejected tables feed one parameterized test, where nullopt means that the whole
 * text is refused. The later tests send awkward values through writer and reader in turn, or hand
 * the reader oversized input.
 */
#include "settings/settings_json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

Settings with(void (*change)(Settings&)) {
  Settings settings;
  change(settings);
  return settings;
}

std::vector<std::string> numbered_paths(std::size_t count) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < count; ++i) paths.push_back("/a/" + std::to_string(i) + ".7z");
  return paths;
}

// Paths go in unescaped, so they must hold no quotes, backslashes or control characters. A size
// above 1 means that something already follows the bracket, hence the comma: two paths give
// ["/a/0.7z","/a/1.7z"] and none give [].
std::string json_list(const std::vector<std::string>& paths) {
  std::string text = "[";
  for (const auto& path : paths) text += (text.size() > 1 ? ",\"" : "\"") + path + "\"";
  return text + "]";
}

}  // namespace

// The whole text is compared, so member order and the lack of spaces count. name_encodings and
// browser_columns are left out of the default text.
TEST(SettingsJson, DefaultsHaveThisExactText) {
  EXPECT_EQ(settings_to_json(Settings{}),
            R"({"dark":true,"lang":"Pt","history":[],"preset":1,"format":"7z","threads":0,)"
            R"("verify":true,"open_folder_after":true})");
}

TEST(SettingsJson, WritesEveryFieldCompactInFieldOrder) {
  Settings settings;
  settings.dark = false;
  settings.lang = Lang::Es;
  settings.history = {"/home/u/b \"q\".zip", "/tmp/a\\b.7z"};
  // The largest 64-bit value. Passing through a double would round it to 18446744073709551616.
  settings.preset = 18446744073709551615u;
  settings.format = "zip";
  settings.threads = 4294967295u;
  settings.verify = false;
  settings.open_folder_after = false;
  EXPECT_EQ(settings_to_json(settings),
            R"({"dark":false,"lang":"Es","history":["/home/u/b \"q\".zip","/tmp/a\\b.7z"],)"
            R"("preset":18446744073709551615,"format":"zip","threads":4294967295,)"
            R"("verify":false,"open_folder_after":false})");
}

struct ParseCase {
  const char* text;
  std::optional<Settings> expected;  // nullopt: the text is rejected
  friend void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.text; }
};

class SettingsJsonParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SettingsJsonParse, GivesTheseSettings) {
  EXPECT_EQ(settings_from_json(GetParam().text), GetParam().expected) << GetParam().text;
}

// dark defaults to true, so a result with false proves that the text was read and not replaced by
// defaults.
const Settings light = with([](Settings& s) { s.dark = false; });

// Unknown members are skipped whole, even when an object inside them repeats a key, as "also"
// does. A byte order mark and surrounding whitespace are allowed.
INSTANTIATE_TEST_SUITE_P(
    Accepted, SettingsJsonParse,
    testing::Values(
        ParseCase{"{}", Settings{}},
        ParseCase{R"({"dark":false})", light},
        ParseCase{" \n\t{ \"dark\" : false }\r\n", light},
        ParseCase{"\xEF\xBB\xBF{\"dark\":false}", light},
        ParseCase{R"({"dark":false,"zoom":[1,{"x":null}],"also":{"a":1,"a":2}})", light},
        ParseCase{R"({"lang":"En","threads":4294967295,"preset":7})",
                  with([](Settings& s) {
                    s.lang = Lang::En;
                    s.threads = 4294967295u;
                    s.preset = 7;
                  })},
        ParseCase{R"({"preset":18446744073709551615})",
                  with([](Settings& s) { s.preset = 18446744073709551615u; })},
        ParseCase{R"({"history":["/x/\u00e9 \"q\".7z","C:\\A.7z"],"format":""})",
                  with([](Settings& s) {
                    s.history = {"/x/\xC3\xA9 \"q\".7z", "C:\\A.7z"};
                    // An empty format is kept as given and doesn't fall back to 7z.
                    s.format = "";
                  })},
        ParseCase{R"({"history":["/w.zip"],"name_encodings":{"/w.zip":"CP866"}})",
                  with([](Settings& s) {
                    s.history = {"/w.zip"};
                    s.name_encodings = {{"/w.zip", "CP866"}};
                  })},
        ParseCase{R"({"browser_columns":{"size":140,"modified":200}})",
                  with([](Settings& s) { s.browser_columns = {{"size", 140}, {"modified", 200}}; })},
        // Column widths are cosmetic: a bad one is dropped, the rest kept.
        ParseCase{R"({"dark":false,"browser_columns":{"size":-3,"type":"wide","packed":90}})",
                  with([](Settings& s) {
                    s.dark = false;
                    s.browser_columns = {{"packed", 90}};
                  })},
        ParseCase{R"({"dark":false,"browser_columns":[1,2]})", light},
        ParseCase{R"([false,"Es",["/a.7z"],2,"zip",8,false,false])", with([](Settings& s) {
                    // The array form has no names: meaning comes from position, in the order in
                    // which the object form is written.
                    s.dark = false;
                    s.lang = Lang::Es;
                    s.history = {"/a.7z"};
                    s.preset = 2;
                    s.format = "zip";
                    s.threads = 8;
                    s.verify = false;
                    s.open_folder_after = false;
                  })}));

// Limits are tested one past the edge: 4294967296 is 2^32 for threads, 18446744073709551616 is
// 2^64 for preset. 2.0 and 1e2 have whole values but are written as floating point, so they are
// refused. Repeats count at the top level even for an unknown name such as zoom.
INSTANTIATE_TEST_SUITE_P(
    Rejected, SettingsJsonParse,
    testing::Values(
        // Wrong types: the whole record falls back, including valid members.
        ParseCase{R"({"dark":false,"lang":"De"})", std::nullopt},
        ParseCase{R"({"lang":"pt"})", std::nullopt}, ParseCase{R"({"lang":0})", std::nullopt},
        ParseCase{R"({"dark":"false"})", std::nullopt}, ParseCase{R"({"dark":1})", std::nullopt},
        ParseCase{R"({"dark":null})", std::nullopt},
        ParseCase{R"({"threads":-1})", std::nullopt},
        ParseCase{R"({"threads":1.5})", std::nullopt},
        ParseCase{R"({"threads":2.0})", std::nullopt},
        ParseCase{R"({"threads":1e2})", std::nullopt},
        ParseCase{R"({"threads":4294967296})", std::nullopt},
        ParseCase{R"({"preset":18446744073709551616})", std::nullopt},
        ParseCase{R"({"preset":"1"})", std::nullopt},
        ParseCase{R"({"format":7})", std::nullopt},
        ParseCase{R"({"history":"/a.7z"})", std::nullopt},
        ParseCase{R"({"history":["/a.7z",null]})", std::nullopt},
        ParseCase{R"({"verify":[]})", std::nullopt},
        ParseCase{R"({"open_folder_after":{}})", std::nullopt},
        // A member given twice, even with the same value.
        ParseCase{R"({"dark":false,"dark":false})", std::nullopt},
        ParseCase{R"({"zoom":1,"dark":true,"zoom":1})", std::nullopt},
        // Syntax.
        ParseCase{"", std::nullopt}, ParseCase{"{", std::nullopt},
        ParseCase{R"({"dark":false,})", std::nullopt},
        ParseCase{R"({"dark":false} {})", std::nullopt},
        ParseCase{R"({"dark":false}x)", std::nullopt},
        ParseCase{"{\"dark\":false /* light */}", std::nullopt},
        ParseCase{"{'dark':false}", std::nullopt},
        ParseCase{"{\"format\":\"\xff\"}", std::nullopt},
        ParseCase{"{\"format\":\"a\nb\"}", std::nullopt},
        // Not an object nor the eight-value array.
        ParseCase{"null", std::nullopt}, ParseCase{"true", std::nullopt},
        ParseCase{"3", std::nullopt}, ParseCase{R"("settings")", std::nullopt},
        ParseCase{"[]", std::nullopt},
        ParseCase{R"([false,"Es",[],2,"zip",8,false])", std::nullopt},
        ParseCase{R"([false,"Es",[],2,"zip",8,false,false,1])", std::nullopt},
        ParseCase{R"([false,"Es",[],-2,"zip",8,false,false])", std::nullopt}));

// The reader refuses a raw line break inside a string, so the writer must escape it for the trip
// to work.
TEST(SettingsJson, RoundTripsAwkwardText) {
  Settings settings;
  settings.lang = Lang::En;
  settings.history = {"/t/\"quoted\" $HOME `x` \\ back",
                      "/t/new\nline\ttab\x01",
                      "/t/\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\xA6.zip",
                      ""};
  settings.format = "tar.gz";
  settings.browser_columns = {{"type", 64}, {"modified", 4294967295u}};
  EXPECT_EQ(settings_from_json(settings_to_json(settings)), settings);
}

TEST(SettingsJson, InvalidUtf8PathIsReplacedNotFatal) {
  Settings settings;
  // A lone 0xE9 isn't UTF-8. U+FFFD, bytes EF BF BD, takes its place, because the reader refuses
  // text with invalid UTF-8; the entry survives but no longer names the same file.
  settings.history = {"/t/caf\xE9.zip", "/t/ok.zip"};
  const auto back = settings_from_json(settings_to_json(settings));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->history,
            (std::vector<std::string>{"/t/caf\xEF\xBF\xBD.zip", "/t/ok.zip"}));
}

TEST(SettingsJson, LongStoredHistoryIsCut) {
  // 25 has to exceed history_limit for a cut to happen; the front of the list is what stays.
  const auto paths = numbered_paths(25);
  const auto settings = settings_from_json(R"({"history":)" + json_list(paths) + "}");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->history,
            std::vector<std::string>(paths.begin(), paths.begin() + history_limit));
}

TEST(SettingsJson, DeepNestingIsRejectedOrSkippedWithoutCrashing) {
  // Balanced nesting under an unknown name is skipped and dark is still read; the unclosed run
  // below is refused. A parser that recursed once per level could run out of stack at these
  // depths.
  const std::string deep_unknown =
      R"({"dark":false,"x":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
  EXPECT_EQ(settings_from_json(deep_unknown), light);
  EXPECT_EQ(settings_from_json(std::string(500000, '[')), std::nullopt);
}
