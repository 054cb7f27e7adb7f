// Editing an archive on a disk that fills up: a failure that names the full
// disk (never "cancelled"), the archive byte for byte, nothing staged left.
#include <gtest/gtest.h>

#include "engine/archive_edit.h"
#include "engine/archive_fixture.h"
#include "engine/compress_archive.h"
#include "engine/compress_test_support.h"
#include "fault_fixture.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

using compress_test::noise;

// Each parameter is a format name, used both as the format option and to pick the archive's
// extension.
class EditFullDisk : public ::testing::TestWithParam<const char*> {};

TEST_P(EditFullDisk, SaysTheDiskIsFullAndKeepsTheArchive) {
  // The limit is 1048576 bytes. The first archive holds about 300000 bytes of noise and fits;
  // adding 800000 more needs about 1100000, so the edit must run out of space in every format, as
  // noise does not compress.
  fault::Tmpfs disk(1 << 20);
  SKIP_UNLESS_MOUNTED(disk);
  fixture::TempDir dir;
  fixture::write_file(dir / "src/first.bin", noise(300000, 1));
  // The sources stay in a folder off the small disk, so only the archive and what the edit stages
  // use its space.
  fixture::write_file(dir / "big.bin", noise(800000, 2));
  const std::string format = GetParam();
  CompressOptions options;
  options.format = format;
  options.level = 1;
  const fs::path archive = disk / ("x." + std::string(archive_extension(format)));
  ASSERT_FALSE(create_archive(collect_update_items({dir / "src"}).items, archive, options, nullptr).error);
  const std::string before = fixture::read_file(archive);

  const EditOutcome outcome = edit_archive(archive, edit::Add{{dir / "big.bin"}, "", false}, EditOptions{});
  EXPECT_FALSE(outcome.cancelled);
  // This must stop the test on a mismatch, because the next line dereferences the error.
  ASSERT_EQ(outcome.failure, EditFailure::Failed);
  EXPECT_NE(pt_line(*outcome.error).find("No space left on device"), std::string::npos) << pt_line(*outcome.error);
  EXPECT_EQ(fixture::read_file(archive), before);
  EXPECT_TRUE(fault::temporaries(disk.path()).empty()) << fault::temporaries(disk.path())[0];
}

INSTANTIATE_TEST_SUITE_P(Formats, EditFullDisk, ::testing::Values("7z", "zip", "tar", "tar.gz", "tar.xz", "tar.bz2"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                           // Test names allow no dots, so tar.gz becomes tar_gz.
                           std::string name = test.param;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

}  // namespace
