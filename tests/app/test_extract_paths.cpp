#include "app/extract_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
                                           FolderCase{"/dl/.zip", "/dl/.zip"},
                                           FolderCase{"/dl/DATA.ZIP", "/dl/DATA"},
                                           FolderCase{"/dl/notes.txt", "/dl/notes.txt"},
                                           FolderCase{"/dl/v.12", "/dl/v.12"},
                                           FolderCase{"/dl/", "/dl/extraido"}));

ArchiveItem item(std::string path) {
  ArchiveItem entry;
  entry.path = std::move(path);
  return entry;
}

TEST(ExtractHereDestination, NamesAFolderAfterTheArchive) {
  EXPECT_EQ(extract_here_destination("/dl/report.tar.gz", {item("a.txt"), item("report/b.txt")}),
            std::filesystem::path("/dl/report.tar"));
}

TEST(ExtractHereDestination, DoesNotNestTheArchivesOwnTopFolderTwice) {
  EXPECT_EQ(extract_here_destination("/dl/Project.zip", {item("project/a.txt"), item("PROJECT\\b\\c.txt"),
                                                         item("Project")}),
            std::filesystem::path("/dl"));
}

}  // namespace
