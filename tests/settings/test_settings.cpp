/*
 * Checks loading and saving of the settings file, its default location and the rules of the
 * history list. Most file tests work in a ScratchDir and compare whole Settings values, so a
 * single wrong field fails them. Loading has no error result here: a file that can't be used gives
 * the defaults, while a failed save returns a message. The history rules run as a table of before
 * and after lists through push_history, without a file.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>

#include "platform/file_text.h"
#include "platform/scoped_env.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Each field set here differs from its default, so one that is lost in saving or loading shows up
// in the comparison. name_encodings stays empty and has its own test.
Settings changed_settings() {
  Settings settings;
  settings.dark = false;
  settings.lang = Lang::En;
  settings.history = {"/home/u/My Files/\"Q\" $x.7z", "/tmp/b.zip"};
  settings.preset = 2;
  settings.format = "zip";
  settings.threads = 3;
  settings.verify = false;
  settings.open_folder_after = false;
  return settings;
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string random_bytes(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

}  // namespace

// Several of the files hold "dark":false, which differs from the default. Equality with Settings{}
// therefore shows that nothing was taken over from a file that is bad elsewhere.
TEST(Settings, BadFilesGiveTheDefaults) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& file);
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}},
      {"empty", [](const fs::path& file) { write_text(file, ""); }},
      {"binary garbage", [](const fs::path& file) { write_text(file, random_bytes(4096)); }},
      {"10 MB long",
       [](const fs::path& file) {
         // 10 << 20 is 10485760 letters inside otherwise valid JSON with an unknown member. The
         // defaults must come from the refusal of its length, since the parser would skip "x" and
         // accept "dark".
         write_text(file, R"({"dark":false,"x":")" + std::string(10 << 20, 'a') + "\"}");
       }},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
      {"a link to an endless device",
       [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
      {"cut short", [](const fs::path& file) { write_text(file, R"({"dark":false,"lang":"E)"); }},
      {"one bad member", [](const fs::path& file) { write_text(file, R"({"dark":false,"lang":"De"})"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so that no file, link or folder from the one before is in the
    // way.
    ScratchDir dir;
    const auto file = dir / "settings.json";
    c.make(file);
    EXPECT_EQ(load_settings(file), Settings{});
  }
}

TEST(Settings, SaveThenLoadRoundTripsAndCreatesFolders) {
  ScratchDir dir;
  // Neither "a" nor "b" exists yet; the save has to create both.
  const auto file = dir / "a" / "b" / "settings.json";
  const Settings settings = changed_settings();
  ASSERT_TRUE(save_settings(settings, file));
  EXPECT_EQ(load_settings(file), settings);
  ASSERT_TRUE(save_settings(Settings{}, file));
  EXPECT_EQ(load_settings(file), Settings{});
  // The second save is shorter than the first, so the exact text also shows that no tail of the
  // old content remains. An empty name_encodings is not written.
  EXPECT_EQ(read_text(file),
            R"({"dark":true,"lang":"Pt","history":[],"preset":1,"format":"7z","threads":0,)"
            R"("verify":true,"open_folder_after":true})");
}

TEST(Settings, FailedSaveKeepsTheOldFileAndSaysWhy) {
  ScratchDir dir;
  const auto file = dir / "settings.json";
  ASSERT_TRUE(save_settings(changed_settings(), file));
  // A file where the settings folder should be.
  write_text(dir / "blocked", "");
  // "blocked" is a regular file, so no folder of that name can be made and the save must fail.
  const auto result = save_settings(Settings{}, dir / "blocked" / "settings.json");
  ASSERT_FALSE(result);
  // The message has to contain the path that stood in the way.
  EXPECT_NE(result.error().find((dir / "blocked").string()), std::string::npos) << result.error();
  EXPECT_EQ(load_settings(file), changed_settings());
}

TEST(Settings, DefaultLocationFollowsXdgConfigHome) {
  ScratchDir dir;
  // Set before the calls without a path, which take their location from this variable.
  ScopedEnv config_env("XDG_CONFIG_HOME", dir.path().string());
  const auto file = dir / "ulmora-zip" / "0.2" / "settings.json";
  EXPECT_EQ(settings_file(), file);
  EXPECT_EQ(load_settings(), Settings{});

  ASSERT_TRUE(save_settings(changed_settings()));
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(load_settings(), changed_settings());

  Settings settings;
  add_to_history(settings, "/x/new.7z");
  // add_to_history writes to the default file at once. It stores the object it was given, so the
  // two paths saved above are gone and only the new one is left.
  EXPECT_EQ(load_settings().history, std::vector<std::string>{"/x/new.7z"});
}

// An encoding is kept only as long as its archive is in the history.
TEST(Settings, NameEncodingsLeaveWithTheirArchiveAndSurviveASave) {
  Settings settings;
  // Fills the list to its limit of 20, newest first: /a/20.zip at the front and /a/1.zip last, the
  // next to drop out.
  for (int i = 20; i >= 1; --i) settings.history.push_back("/a/" + std::to_string(i) + ".zip");
  settings.name_encodings = {{"/a/1.zip", "CP866"}, {"/a/20.zip", "CP932"}};
  push_history(settings, "/new.zip");  // pushes /a/1.zip out
  EXPECT_EQ(settings.name_encodings, (std::map<std::string, std::string>{{"/a/20.zip", "CP932"}}));

  const ScratchDir dir;
  ASSERT_TRUE(save_settings(settings, dir.path() / "settings.json"));
  EXPECT_EQ(load_settings(dir.path() / "settings.json").name_encodings, settings.name_encodings);
}

// One row of the table; both lists run from newest to oldest. GoogleTest finds PrintTo by argument
// lookup and prints the label rather than the raw bytes of the struct.
struct HistoryCase {
  const char* what;
  std::vector<std::string> before;
  const char* opened;
  std::vector<std::string> after;
  friend void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.what; }
};

class SettingsHistory : public testing::TestWithParam<HistoryCase> {};

TEST_P(SettingsHistory, PushFollowsTheRules) {
  Settings settings;
  settings.history = GetParam().before;
  push_history(settings, GetParam().opened);
  EXPECT_EQ(settings.history, GetParam().after);
}

// Counts down and includes both ends: numbered(20, 1) gives 20 paths, numbered(20, 2) gives 19 and
// so lacks the oldest.
std::vector<std::string> numbered(int first, int last) {
  std::vector<std::string> paths;
  for (int i = first; i >= last; --i) paths.push_back("/a/" + std::to_string(i) + ".7z");
  return paths;
}

std::vector<std::string> joined(std::vector<std::string> front, const std::vector<std::string>& rest) {
  front.insert(front.end(), rest.begin(), rest.end());
  return front;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsHistory,
    testing::Values(
        HistoryCase{"first entry", {}, "/a.7z", {"/a.7z"}},
        HistoryCase{"newest goes first", {"/a.7z"}, "/b.7z", {"/b.7z", "/a.7z"}},
        HistoryCase{"reopening moves to the front",
                    {"/a.7z", "/b.7z", "/c.7z"}, "/c.7z", {"/c.7z", "/a.7z", "/b.7z"}},
        HistoryCase{"every copy goes", {"/a.7z", "/b.7z", "/a.7z"}, "/a.7z", {"/a.7z", "/b.7z"}},
        HistoryCase{"case matters on Linux", {"/x/A.7z"}, "/x/a.7z", {"/x/a.7z", "/x/A.7z"}},
        HistoryCase{"prefix is not equal", {"/a.7z.001"}, "/a.7z", {"/a.7z", "/a.7z.001"}},
        HistoryCase{"21st pushes out the oldest", numbered(20, 1), "/new.7z",
                    joined({"/new.7z"}, numbered(20, 2))},
        HistoryCase{"reopening within a full list keeps 20", numbered(20, 1), "/a/1.7z",
                    joined({"/a/1.7z"}, numbered(20, 2))}),
    [](const testing::TestParamInfo<HistoryCase>& param) {
      // GoogleTest takes only letters, digits and underscores in these names and wants them
      // unique, so two labels may not differ in punctuation alone. "every copy goes" becomes
      // every_copy_goes.
      std::string name = param.param.what;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });
