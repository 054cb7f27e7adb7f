#include "engine/extract.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"

using fixture::TempDir;
namespace fs = std::filesystem;

class Extract : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "src/a.txt", "alpha");
    fixture::write_file(dir / "src/sub/b.txt", std::string(5000, 'b'));
  }
  OpenedArchive open(const fs::path& archive, std::optional<std::string> password = std::nullopt) {
    auto opened = open_archive(archive, password);
    EXPECT_TRUE(opened.has_value());
    return std::move(*opened);
  }
  TempDir dir;
};

TEST_F(Extract, WritesEveryItemWithItsContent) {
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");
  auto archive = open(dir / "t.7z");
  auto job = std::make_shared<JobControl>();
  auto outcome = run_extract(archive, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace, job);
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors[0];
  EXPECT_EQ(outcome.files_ok, 2u);
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "alpha");
  EXPECT_EQ(fixture::read_file(dir / "out/sub/b.txt"), std::string(5000, 'b'));
  EXPECT_EQ(job->files_done.load(), 2u);
  EXPECT_EQ(outcome.total_bytes, job->total.load());
}
