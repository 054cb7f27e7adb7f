// Sets the engine reads part by part through our volume callback: split zips
// made by Info-ZIP (`zip -s`), opened from any of their parts.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/open_archive.h"
#include "engine/error_lines.h"

using fixture::TempDir;
namespace fs = std::filesystem;

class Multipart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string big;
    // The fixed seed gives the same bytes on every run, and random bytes hardly compress. The
    // 300,000 bytes therefore still need three parts of 100 KiB: s.z01, s.z02 and the closing
    // s.zip.
    std::mt19937 random(7);
    for (int i = 0; i < 300000; ++i) big += static_cast<char>(random());
    fixture::write_file(dir / "src/big.bin", big);
    fixture::write_file(dir / "src/a.txt", "alpha");
    ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && zip -q -s 100k ../s.zip big.bin a.txt"));
    // Stops early if the set came out with fewer parts, since both tests rely on s.z02.
    ASSERT_TRUE(fs::exists(dir / "s.z02"));
  }
  ExtractOutcome run(OpenedArchive& archive, bool test) {
    return run_extract(archive, std::nullopt, dir / "out", test, std::nullopt, Overwrite::Replace,
                       std::make_shared<JobControl>());
  }
  TempDir dir;
};

TEST_F(Multipart, SplitZipOpensFromAnyPartAndExtractsWhole) {
  // A zip keeps its directory at the end of the set, so an open that starts at s.z01 or s.z02 has
  // to find the other parts itself.
  for (const char* part : {"s.z01", "s.z02", "s.zip"}) {
    auto opened = open_archive(dir / part, std::nullopt);
    ASSERT_TRUE(opened.has_value()) << part << ": " << to_text(opened.error());
    EXPECT_EQ(opened->format, "zip");
    EXPECT_EQ(opened->items.size(), 2u);
    EXPECT_TRUE(opened->problems.empty()) << opened->problems.front();
    auto tested = run(*opened, true);
    EXPECT_TRUE(tested.errors.empty()) << part << ": " << pt_lines(tested.errors).front();
    EXPECT_EQ(tested.files_ok, 2u);
  }
  auto opened = open_archive(dir / "s.z01", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  auto outcome = run(*opened, false);
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(fixture::read_file(dir / "out/big.bin"), fixture::read_file(dir / "src/big.bin"));
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "alpha");
}

TEST_F(Multipart, AMissingPartIsNamed) {
  fs::remove(dir / "s.z02");
  const std::string missing = (dir / "s.z02").string();
  auto opened = open_archive(dir / "s.z01", std::nullopt);
  // The gap may show at either stage: the open fails with volume_missing and the full path of the
  // part, or it succeeds and the test run has to report that same error among its others.
  if (!opened) {
    EXPECT_EQ(opened.error(), (ArchiveError{EngineErrc::volume_missing, missing}));
    return;
  }
  auto outcome = run(*opened, true);
  ASSERT_FALSE(outcome.errors.empty());
  EXPECT_NE(std::ranges::find(outcome.errors, EngineError{EngineErrc::volume_missing, missing}), outcome.errors.end());
}
