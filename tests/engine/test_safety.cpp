#include "engine/safety.h"

#include <gtest/gtest.h>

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
};

ArchiveItem item(std::string path, std::uint32_t index, bool is_dir = false) {
  ArchiveItem i;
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
  EXPECT_EQ(escapes_destination(c.path, NameRules::Posix), c.traversal);
  EXPECT_EQ(safe_relative_path(c.path, NameRules::Windows).generic_string(), c.cleaned);
  EXPECT_EQ(safe_relative_path(c.path, NameRules::Posix).generic_string(), c.posix.value_or(c.cleaned));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ItemPathRules,
    ::testing::Values(PathCase{"../../Windows/x.exe", true, true, "Windows/x.exe"},
                      PathCase{"C:\\Temp\\a.txt", false, true, "Temp/a.txt"},
                      PathCase{"\\server\\share\\f", false, true, "server/share/f"},
                      PathCase{"/etc/passwd", false, true, "etc/passwd"},
                      PathCase{" ..\\a", false, true, "a"},
                      PathCase{"a/..b/c", false, false, "a/..b/c"},
                      PathCase{"dir/file.", false, false, "dir/file", "dir/file."},
                      PathCase{"dir/ . /x", false, false, "dir/x"},
                      PathCase{"a/.../b", false, false, "a/b", "a/.../b"},
                      PathCase{"what?.txt", false, false, "what_.txt", "what?.txt"},
                      PathCase{"aux:1", false, false, "aux_1", "aux:1"},
                      PathCase{"tab\there\x01.txt", false, false, "tab_here_.txt"},
                      PathCase{"x.exe. ", true, false, "x.exe", "x.exe. "},
                      PathCase{"C:/a/D:/b", false, true, "a/b", "a/D:/b"},
                      PathCase{"README.EXE", true, false, "README.EXE"},
                      PathCase{".exe", true, false, ".exe"},
                      PathCase{"archive.exe.txt", false, false, "archive.exe.txt"},
                      PathCase{"exe", false, false, "exe"},
                      PathCase{"run.PS1", true, false, "run.PS1"},
                      PathCase{"../..", false, true, ""},
                      PathCase{"caf\xc3\xa9/\xef\xbf\xbd.txt", false, false, "caf\xc3\xa9/\xef\xbf\xbd.txt"}));

TEST(Safety, FindSuspiciousHonoursTheSelectionAndSkipsRiskyFolders) {
  std::vector<ArchiveItem> items(4);
  items[0] = item("tools.exe", 0, true);
  items[1] = item("setup.exe", 1);
  items[2] = item("../up.txt", 2);
  items[3] = item("fine.txt", 3);
  EXPECT_EQ(find_suspicious(items, std::nullopt),
            (std::vector<SuspiciousItem>{{"setup.exe", 1, true, false}, {"../up.txt", 2, false, true}}));
  EXPECT_EQ(find_suspicious(items, std::vector<std::uint32_t>{2, 3}),
            (std::vector<SuspiciousItem>{{"../up.txt", 2, false, true}}));
}

TEST(Safety, UniquePathCountsUpFromOne) {
  fixture::TempDir dir;
  fixture::write_file(dir / "report.pdf", "");
  fixture::write_file(dir / "report_1.pdf", "");
  EXPECT_EQ(unique_path(dir / "report.pdf"), dir / "report_2.pdf");
  EXPECT_EQ(unique_path(dir / ".env"), dir / ".env_1");
  EXPECT_EQ(unique_path(dir / "Makefile"), dir / "Makefile_1");
  EXPECT_EQ(unique_path(dir / "archive.tar.gz"), dir / "archive.tar_1.gz");
}

TEST(Safety, CountExistingCountsOnlyFilesThatWouldBeOverwritten) {
  fixture::TempDir dir;
  fixture::write_file(dir / "a.txt", "");
  fixture::write_file(dir / "sub/b.txt", "");
  std::filesystem::create_directories(dir / "c.txt");
  std::vector<ArchiveItem> items(5);
  items[0] = item("a.txt", 0);
  items[1] = item("../sub/b.txt", 1);
  items[2] = item("c.txt", 2);
  items[3] = item("sub", 3, true);
  items[4] = item("new.txt", 4);
  EXPECT_EQ(count_existing(items, std::nullopt, dir.path()), 2u);
  EXPECT_EQ(count_existing(items, std::vector<std::uint32_t>{0, 4}, dir.path()), 1u);
}
