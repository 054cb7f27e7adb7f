// A disk that fills up in the middle of writing: the user gets a clear line
// naming the file and the reason, the file that was there before is intact,
// and no temporary is left behind.
#include <gtest/gtest.h>

#include <random>

#include "engine/archive_fixture.h"
#include "engine/extract.h"
#include "fault_fixture.h"
#include "settings/settings.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

using fault::noise;

namespace {

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class FullDisk : public ::testing::Test {
 protected:
  fixture::TempDir dir;
  fault::Tmpfs disk{1 << 20};
};

TEST_F(FullDisk, ExtractionReplacingAFileKeepsTheOldOne) {
  SKIP_UNLESS_MOUNTED(disk);
  // Incompressible, so the archive is small enough to hold but the item is not.
  fixture::write_file(dir / "src/big.bin", noise(3 << 20, 1));
  fixture::write_file(dir / "src/small.txt", "small");
  fixture::seven_zip(dir / "src", dir / "a.7z", "big.bin small.txt", "-mx=0");
  const std::string old_content = noise(200 << 10, 2);
  fixture::write_file(disk / "out/big.bin", old_content);

  auto archive = open_archive(dir / "a.7z", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  auto outcome = run_extract(*archive, std::nullopt, disk / "out", false, std::nullopt, Overwrite::Replace,
                             std::make_shared<JobControl>());

  EXPECT_TRUE(mentions(pt_lines(outcome.errors), (disk / "out/big.bin").string() + ": não foi possível gravar: No space left on device"))
      << (outcome.errors.empty() ? "no error line" : pt_lines(outcome.errors)[0]);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(fixture::read_file(disk / "out/big.bin"), old_content);
  EXPECT_TRUE(fault::temporaries(disk.path()).empty()) << fault::temporaries(disk.path())[0];
}

TEST_F(FullDisk, ExtractionOfANewFileSaysWhyItStopped) {
  SKIP_UNLESS_MOUNTED(disk);
  fixture::write_file(dir / "src/big.bin", noise(3 << 20, 3));
  fixture::seven_zip(dir / "src", dir / "a.zip", "big.bin", "-tzip -mx=0");
  auto archive = open_archive(dir / "a.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  auto outcome = run_extract(*archive, std::nullopt, disk / "out", false, std::nullopt, Overwrite::Replace,
                             std::make_shared<JobControl>());
  EXPECT_TRUE(mentions(pt_lines(outcome.errors), "big.bin: não foi possível gravar: No space left on device"))
      << (outcome.errors.empty() ? "no error line" : pt_lines(outcome.errors)[0]);
  EXPECT_EQ(outcome.files_ok, 0u);
  EXPECT_TRUE(fault::temporaries(disk.path()).empty());
  EXPECT_FALSE(fs::exists(disk / "out/big.bin")) << "a partial file was left";
}

// A size the listing does not announce: a gzip whose size field says 10
// bytes for 100 MiB of zeros. Writing stops as a full disk while the margin
// is still free, and the cut file is removed.
TEST(FullDiskMargin, ASizeFieldThatLiesStopsWhileRoomIsLeft) {
  fault::Tmpfs disk(std::size_t{72} << 20);
  SKIP_UNLESS_MOUNTED(disk);
  fixture::TempDir dir;
  fixture::python(dir.path(), R"(
import gzip, struct
with gzip.open('zeros.gz', 'wb') as z:
    for _ in range(100):
        z.write(bytes(1 << 20))
data = bytearray(open('zeros.gz', 'rb').read())
data[-4:] = struct.pack('<I', 10)
open('zeros.gz', 'wb').write(data)
)");
  auto archive = open_archive(dir / "zeros.gz", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  ASSERT_EQ(archive->items.size(), 1u);
  EXPECT_EQ(archive->items[0].size, 10u);
  auto outcome = run_extract(*archive, std::nullopt, disk / "out", false, std::nullopt, Overwrite::Replace,
                             std::make_shared<JobControl>());
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.files_ok, 0u);
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_TRUE(mentions(pt_lines(outcome.errors), "No space left on device")) << pt_lines(outcome.errors)[0];
  EXPECT_FALSE(fs::exists(disk / "out/zeros"));
  EXPECT_TRUE(fault::temporaries(disk.path()).empty());
  // The disk was never filled: the margin (64 MiB here) stayed free.
  EXPECT_GE(fs::space(disk.path()).available, std::uintmax_t{60} << 20);
}

TEST_F(FullDisk, SavingSettingsKeepsTheEarlierFile) {
  SKIP_UNLESS_MOUNTED(disk);
  const fs::path file = disk / "config/settings.json";
  Settings earlier;
  earlier.dark = false;
  earlier.history = {"/home/u/a.7z"};
  ASSERT_TRUE(save_settings(earlier, file).has_value());
  disk.fill();

  Settings later = earlier;
  for (int i = 0; i < 20; ++i) later.history.push_back("/home/u/" + std::string(200, 'x') + std::to_string(i));
  const auto saved = save_settings(later, file);
  ASSERT_FALSE(saved.has_value());
  EXPECT_NE(saved.error().find("No space left on device"), std::string::npos) << saved.error();
  EXPECT_EQ(load_settings(file), earlier);
  EXPECT_TRUE(fault::temporaries(disk.path()).empty()) << fault::temporaries(disk.path())[0];
}

// A disk that fills up stops the run at once (a failed write or a file that
// cannot be created makes every later one fail alike), with one line saying
// how many files were not written; it is a failure, not a cancel. Several
// workers fill it together: which files made it is theirs to race for, but
// the report has the same shape (one line for the file that found the disk
// full, one for the rest) and nothing half-written is left.
TEST_F(FullDisk, ExtractionStopsAtOnceAndSaysHowManyFilesWereNotWritten) {
  struct Case {
    const char* what;
    std::size_t inodes;      // 0: as many as the space allows
    std::size_t file_size;   // each of the incompressible files
    std::uint64_t written;   // with one worker
  };
  for (const std::uint32_t workers : {1u, 4u}) {
    for (const Case& c : {Case{"a write fails: three files of 300 KiB fit 1 MiB", 0, 300 << 10, 3},
                          Case{"a creation fails: room for the folders and two files", 4, 5, 2}}) {
      SCOPED_TRACE(std::string(c.what) + ", workers " + std::to_string(workers));
      fault::Tmpfs tiny(1 << 20, c.inodes);
      SKIP_UNLESS_MOUNTED(tiny);
      fixture::TempDir source;
      std::string names;
      // Small files are not worth a worker each: many of them make the run parallel.
      const unsigned count = workers > 1 && c.file_size < 1000 ? 200 : 5;
      for (unsigned i = 0; i < count; ++i) {
        fixture::write_file(source / "src" / ("f" + std::to_string(i) + ".dat"), noise(c.file_size, 10 + i));
        names += " f" + std::to_string(i) + ".dat";
      }
      fixture::seven_zip(source / "src", source / "a.zip", names, "-tzip -mx=0");
      auto archive = open_archive(source / "a.zip", std::nullopt);
      ASSERT_TRUE(archive.has_value());
      auto outcome = run_extract(*archive, std::nullopt, tiny / "out", false, std::nullopt, Overwrite::Replace,
                                 std::make_shared<JobControl>(), false, workers);

      EXPECT_FALSE(outcome.cancelled);
      ASSERT_EQ(outcome.errors.size(), 2u) << pt_lines(outcome.errors)[0];
      const auto lines = pt_lines(outcome.errors);
      std::size_t on_disk = 0;
      for (unsigned i = 0; i < count; ++i) on_disk += fs::exists(tiny / "out" / ("f" + std::to_string(i) + ".dat"));
      EXPECT_EQ(on_disk, outcome.files_ok);
      EXPECT_TRUE(fault::temporaries(tiny.path()).empty()) << fault::temporaries(tiny.path())[0];
      EXPECT_EQ(lines[1], (tiny / "out").string() + ": disco cheio; " + std::to_string(count - outcome.files_ok) +
                              " itens não gravados");
      if (workers == 1) {
        EXPECT_EQ(outcome.files_ok, c.written);
        const std::string failed = "f" + std::to_string(c.written) + ".dat";
        EXPECT_EQ(lines[0], (tiny / "out" / failed).string() + ": não foi possível gravar: No space left on device");
      } else {
        EXPECT_NE(lines[0].find(": não foi possível gravar: No space left on device"), std::string::npos) << lines[0];
      }
    }
  }
}

}  // namespace
