#include "engine/safety.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include <optional>

#include "archive_fixture.h"

struct PathCase {
  std::string path;
  bool risky;
  bool traversal;
  std::string cleaned;  // written on Windows
  // Written on Linux, where < > : " | ? * and trailing dots and blanks are
  // ordinary characters; absent when the same.
  std::optional<std::string> posix = std::nullopt;
  // On Linux a backslash is part of a name, so it cannot climb out.
  std::optional<bool> posix_traversal = std::nullopt;
};

ItemFields item(std::string path, std::uint32_t index, bool is_dir = false) {
  ItemFields i;
  i.path = std::move(path);
  i.index = index;
  i.is_dir = is_dir;
  return i;
}

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

class ItemPathRules : public ::testing::TestWithParam<PathCase> {};

TEST_P(ItemPathRules, FlagAndCleanTheName) {
  const auto& c = GetParam();
  EXPECT_EQ(is_risky_name(c.path), c.risky);
  EXPECT_EQ(escapes_destination(c.path, NameRules::Windows), c.traversal);
  EXPECT_EQ(escapes_destination(c.path, NameRules::Posix), c.posix_traversal.value_or(c.traversal));
  EXPECT_EQ(safe_relative_path(c.path, NameRules::Windows).generic_string(), c.cleaned);
  EXPECT_EQ(safe_relative_path(c.path, NameRules::Posix).generic_string(), c.posix.value_or(c.cleaned));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ItemPathRules,
    ::testing::Values(PathCase{"../../Windows/x.exe", true, true, "Windows/x.exe"},
                      PathCase{"C:\\Temp\\a.txt", false, true, "Temp/a.txt", "C:\\Temp\\a.txt", false},
                      PathCase{"\\server\\share\\f", false, true, "server/share/f", "\\server\\share\\f", false},
                      PathCase{"/etc/passwd", false, true, "etc/passwd"},
                      PathCase{" ..\\a", false, true, "a", " ..\\a", false},
                      PathCase{"a/..b/c", false, false, "a/..b/c"},
                      PathCase{"dir/file.", false, false, "dir/file", "dir/file."},
                      PathCase{"dir/ . /x", false, false, "dir/x"},
                      PathCase{"a/.../b", false, false, "a/b", "a/.../b"},
                      PathCase{"what?.txt", false, false, "what_.txt", "what?.txt"},
                      PathCase{"aux:1", false, false, "aux_1", "aux:1"},
                      PathCase{"tab\there\x01.txt", false, false, "tab_here_.txt"},
                      PathCase{"x.exe. ", true, false, "x.exe", "x.exe. "},
                      PathCase{"C:/a/D:/b", false, true, "a/b", "a/D:/b"},
                      PathCase{"\v:/a", false, false, "_/a", "a"},
                      PathCase{"  \v:/a", false, false, "_/a", "a"},
                      PathCase{"C:/D:/b", false, true, "b"},
                      PathCase{"README.EXE", true, false, "README.EXE"},
                      PathCase{".exe", true, false, ".exe"},
                      PathCase{"archive.exe.txt", false, false, "archive.exe.txt"},
                      PathCase{"exe", false, false, "exe"},
                      PathCase{"run.PS1", true, false, "run.PS1"},
                      PathCase{"../..", false, true, ""},
                      PathCase{"install.sh", true, false, "install.sh"},
                      PathCase{"x/build.BASH", true, false, "x/build.BASH"},
                      PathCase{"driver.run", true, false, "driver.run"},
                      PathCase{".config/autostart/x.desktop", true, false, ".config/autostart/x.desktop"},
                      PathCase{"Tool-x86_64.AppImage", true, false, "Tool-x86_64.AppImage"},
                      PathCase{"firmware.bin", true, false, "firmware.bin"},
                      PathCase{"script.sh.txt", false, false, "script.sh.txt"},
                      PathCase{"bash", false, false, "bash"},
                      PathCase{"caf\xc3\xa9/\xef\xbf\xbd.txt", false, false, "caf\xc3\xa9/\xef\xbf\xbd.txt"}));

TEST(Safety, FindSuspiciousHonoursTheSelectionAndSkipsRiskyFolders) {
  std::vector<ItemFields> items(4);
  items[0] = item("tools.exe", 0, true);
  items[1] = item("setup.exe", 1);
  items[2] = item("../up.txt", 2);
  items[3] = item("fine.txt", 3);
  EXPECT_EQ(find_suspicious(items, std::nullopt),
            (std::vector<SuspiciousItem>{{"setup.exe", 1, true, false}, {"../up.txt", 2, false, true}}));
  EXPECT_EQ(find_suspicious(items, std::vector<std::uint32_t>{2, 3}),
            (std::vector<SuspiciousItem>{{"../up.txt", 2, false, true}}));
}

TEST(Safety, AnExecutableBitMakesAFileRisky) {
  struct Case {
    const char* path;
    std::optional<std::uint32_t> permissions;
    bool is_dir;
    bool risky;
  };
  for (const Case& c : {Case{"tool", 0755u, false, true}, Case{"tool", 0100u, false, true},
                        Case{"tool", 0001u, false, true}, Case{"notes", 0644u, false, false},
                        Case{"notes", std::nullopt, false, false}, Case{"bin", 0755u, true, false},
                        Case{"run.sh", 0644u, false, true}, Case{"setup.exe", std::nullopt, false, true}}) {
    ItemFields i = item(c.path, 0, c.is_dir);
    i.permissions = c.permissions;
    const Listing listing{i};
    EXPECT_EQ(is_risky_item(listing[0]), c.risky) << c.path << " " << c.permissions.value_or(0);
  }
}

// The executable bit as tar, Info-ZIP's zip and the 7z tool store it, read
// back through the engine.
TEST(Safety, FindSuspiciousSeesTheExecutableBitOfEveryFormat) {
  fixture::TempDir dir;
  fixture::write_file(dir / "src/run", "#!/bin/sh\n");
  fixture::write_file(dir / "src/notes.txt", "text");
  fixture::write_file(dir / "src/Tool.AppImage", "ELF");
  std::filesystem::permissions(dir / "src/run", std::filesystem::perms(0755));
  std::filesystem::permissions(dir / "src/notes.txt", std::filesystem::perms(0644));
  std::filesystem::permissions(dir / "src/Tool.AppImage", std::filesystem::perms(0644));
  const std::string inputs = "run notes.txt Tool.AppImage";
  const std::string in_src = "cd " + fixture::quote((dir / "src").string()) + " && ";
  for (const auto& [archive, command] : std::vector<std::pair<std::string, std::string>>{
           {"t.tar", "tar cf ../t.tar " + inputs},
           {"t.zip", "zip -q ../t.zip " + inputs},
           {"t.7z", "7z a -bd ../t.7z " + inputs}}) {
    ASSERT_TRUE(fixture::run(in_src + command)) << command;
    auto opened = open_archive(dir / archive, std::nullopt);
    ASSERT_TRUE(opened.has_value()) << archive;
    std::vector<std::string> flagged;
    for (const auto& found : find_suspicious(opened->items, std::nullopt)) flagged.push_back(found.path);
    std::sort(flagged.begin(), flagged.end());
    EXPECT_EQ(flagged, (std::vector<std::string>{"Tool.AppImage", "run"})) << archive;
  }
}

TEST(Safety, UniquePathCountsUpFromOne) {
  fixture::TempDir dir;
  fixture::write_file(dir / "report.pdf", "");
  fixture::write_file(dir / "report_1.pdf", "");
  EXPECT_EQ(unique_path(dir / "report.pdf"), dir / "report_2.pdf");
  EXPECT_EQ(unique_path(dir / ".env"), dir / ".env_1");
  EXPECT_EQ(unique_path(dir / "Makefile"), dir / "Makefile_1");
  EXPECT_EQ(unique_path(dir / "archive.tar.gz"), dir / "archive.tar_1.gz");
  // A link, even a dangling one, or a folder takes the name as much as a file.
  std::filesystem::create_symlink(dir / "nowhere", dir / "x_1.txt");
  std::filesystem::create_directory(dir / "x_2.txt");
  EXPECT_EQ(unique_path(dir / "x.txt"), dir / "x_3.txt");
}

TEST(Safety, FreeNamesGoOnFromTheLastNumberOfTheSameNameInTheSameFolder) {
  std::set<std::string> on_disk{"out/a_2.txt"};
  std::size_t looked_up = 0;
  FreeNames names;
  const auto take = [&](const std::string& folder, const std::string& name) {
    auto free = names.next(folder, name, [&](const std::string& candidate) {
      ++looked_up;
      return on_disk.contains(folder + "/" + candidate);
    });
    if (free) on_disk.insert(folder + "/" + *free);
    return free.value_or("(none)");
  };
  EXPECT_EQ(take("out", "a.txt"), "a_1.txt");
  EXPECT_EQ(take("out", "a.txt"), "a_3.txt");  // a_2.txt was already there
  EXPECT_EQ(take("out", "b.txt"), "b_1.txt");
  EXPECT_EQ(take("out/sub", "a.txt"), "a_1.txt");
  EXPECT_EQ(take("out", "a.txt"), "a_4.txt");

  // 8,000 items of one name: one look-up each, not one per earlier item.
  looked_up = 0;
  for (int i = 0; i < 8000; ++i) take("many", "x.bin");
  EXPECT_EQ(looked_up, 8000u);
  EXPECT_TRUE(on_disk.contains("many/x_8000.bin"));
}

TEST(Safety, NoFreeNameWhenEveryNumberIsTaken) {
  std::size_t looked_up = 0;
  const auto everything_taken = [&](const std::string&) {
    ++looked_up;
    return true;
  };
  FreeNames names;
  EXPECT_EQ(names.next("out", "a.txt", everything_taken), std::nullopt);
  EXPECT_EQ(looked_up, FreeNames::kLastNumber);
  EXPECT_EQ(names.next("out", "a.txt", everything_taken), std::nullopt);
  EXPECT_EQ(looked_up, FreeNames::kLastNumber) << "an exhausted name is not searched again";
  EXPECT_EQ(unique_name("a.txt", everything_taken), std::nullopt);
}

TEST(Safety, CountExistingCountsEverythingButFoldersAtAnItemsPath) {
  fixture::TempDir dir;
  fixture::write_file(dir / "a.txt", "");
  fixture::write_file(dir / "sub/b.txt", "");
  std::filesystem::create_directories(dir / "c.txt");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
  std::vector<ItemFields> items(7);
  items[0] = item("a.txt", 0);
  items[1] = item("../sub/b.txt", 1);
  items[2] = item("c.txt", 2);
  items[3] = item("sub", 3, true);
  items[4] = item("new.txt", 4);
  items[5] = item("pipe", 5);
  items[6] = item("dangling", 6);
  EXPECT_EQ(count_existing(items, std::nullopt, dir.path()), 4u);
  EXPECT_EQ(count_existing(items, std::vector<std::uint32_t>{0, 4}, dir.path()), 1u);
}
