#include "app/extract_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/scratch_dir.h"

namespace {

ItemFields item(std::string path) {
  ItemFields entry;
  entry.path = std::move(path);
  return entry;
}

struct FolderCase {
  const char* archive;
  const char* folder;
};

class DefaultExtractFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultExtractFolder, StripsUpToThreeArchiveExtensions) {
  EXPECT_EQ(default_extract_folder(GetParam().archive), std::filesystem::path(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(Names, DefaultExtractFolder,
                         ::testing::Values(FolderCase{"/dl/backup.tar.gz", "/dl/backup"},
                                           FolderCase{"/dl/photos.zip.001", "/dl/photos"},
                                           FolderCase{"/dl/a.b.c.7z", "/dl/a.b.c"},
                                           FolderCase{"/dl/x.tar.gz.001", "/dl/x"},
                                           FolderCase{"/dl/y.tar.tar.tar.tar", "/dl/y.tar"},
                                           FolderCase{"/dl/.zip", "/dl/extraido"},
                                           FolderCase{"/dl/..zip", "/dl/extraido"},
                                           FolderCase{"/dl/...zip", "/dl/extraido"},
                                           FolderCase{"/dl/. ..tar.gz", "/dl/extraido"},
                                           FolderCase{"/dl/.hidden.7z", "/dl/.hidden"},
                                           FolderCase{"/dl/DATA.ZIP", "/dl/DATA"},
                                           FolderCase{"/dl/notes.txt", "/dl/notes.txt"},
                                           FolderCase{"/dl/v.12", "/dl/v.12"},
                                           FolderCase{"/dl/", "/dl/extraido"}));

class ExtractHereFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ExtractHereFolder, NeverNamesTheArchivesFolderOrItsParent) {
  EXPECT_EQ(extract_here_destination(GetParam().archive, {item("a.txt")}), std::filesystem::path(GetParam().folder));
}

INSTANTIATE_TEST_SUITE_P(Names, ExtractHereFolder,
                         ::testing::Values(FolderCase{"/dl/a.zip", "/dl/a"}, FolderCase{"/dl/.zip", "/dl/extraido"},
                                           FolderCase{"/dl/..zip", "/dl/extraido"},
                                           FolderCase{"/dl/...zip", "/dl/extraido"},
                                           FolderCase{"/dl/ . .rar", "/dl/extraido"},
                                           FolderCase{"/dl/.x.zip", "/dl/.x"}));


TEST(ExtractHereDestination, NamesAFolderAfterTheArchiveWithoutItsArchiveExtensions) {
  EXPECT_EQ(extract_here_destination("/dl/report.tar.gz", {item("a.txt"), item("report/b.txt")}),
            std::filesystem::path("/dl/report"));
  EXPECT_EQ(extract_here_destination("/dl/report.2024.tbz2", {item("a.txt")}), std::filesystem::path("/dl/report.2024"));
  EXPECT_EQ(extract_here_destination("/dl/site.tar.gz.001", {item("a.txt")}), std::filesystem::path("/dl/site"));
  // A tarball of one top folder named like it extracts beside it, as `tar xf` would.
  EXPECT_EQ(extract_here_destination("/dl/proj-1.2.tar.xz", {item("proj-1.2"), item("proj-1.2/src/a.c")}),
            std::filesystem::path("/dl"));
}

TEST(ExtractHereDestination, DoesNotNestTheArchivesOwnTopFolderTwice) {
  EXPECT_EQ(extract_here_destination("/dl/Project.zip", {item("project/a.txt"), item("PROJECT\\b\\c.txt"),
                                                         item("Project")}),
            std::filesystem::path("/dl"));
  // Items under "." or ".." are no top folder of the archive's.
  EXPECT_EQ(extract_here_destination("/dl/..zip", {item("./a.txt")}), std::filesystem::path("/dl/extraido"));
  EXPECT_EQ(extract_here_destination("/dl/...zip", {item("../a.txt")}), std::filesystem::path("/dl/extraido"));
}

// What already sits at the name the program picks, and where the extraction goes.
struct TakenCase {
  const char* what;
  std::function<void(const std::filesystem::path& dl)> make;
  const char* folder;  // relative to the archive's folder
};

void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.what; }

class ProgramPickedFolder : public ::testing::TestWithParam<TakenCase> {};

TEST_P(ProgramPickedFolder, IsNeverReachedThroughALink) {
  ScratchDir dir;
  const auto dl = dir / "dl";
  std::filesystem::create_directories(dl / "elsewhere");
  std::ofstream(dl / "photos.zip") << "archive";
  try {
    GetParam().make(dl);
  } catch (const std::filesystem::filesystem_error& error) {
    // MinGW's std::filesystem makes no links at all.
    if (error.code() == std::errc::function_not_supported) GTEST_SKIP() << "no symbolic links here";
    throw;
  }
  EXPECT_EQ(default_extract_folder(dl / "photos.zip"), dl / GetParam().folder);
  EXPECT_EQ(extract_here_destination(dl / "photos.zip", {item("a.jpg")}), dl / GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramPickedFolder,
    ::testing::Values(
        TakenCase{"nothing there", [](const auto&) {}, "photos"},
        TakenCase{"a real folder is used", [](const auto& dl) { std::filesystem::create_directory(dl / "photos"); },
                  "photos"},
        TakenCase{"a link to a folder",
                  [](const auto& dl) { std::filesystem::create_directory_symlink(dl / "elsewhere", dl / "photos"); },
                  "photos_1"},
        TakenCase{"a dangling link",
                  [](const auto& dl) { std::filesystem::create_symlink(dl / "gone", dl / "photos"); }, "photos_1"},
        TakenCase{"a file, and a link at the next name",
                  [](const auto& dl) {
                    std::ofstream(dl / "photos") << "x";
                    std::filesystem::create_directory_symlink(dl / "elsewhere", dl / "photos_1");
                  },
                  "photos_2"}));

TEST(ProgramPickedFolderName, ANameThatIsTheArchiveItselfMovesAside) {
  ScratchDir dir;
  std::ofstream(dir / "notes") << "an archive without an extension";
  EXPECT_EQ(extract_here_destination(dir / "notes", {item("a.txt")}), dir / "notes_1");
  EXPECT_EQ(default_extract_folder(dir / "notes"), dir / "notes_1");
}

}  // namespace
