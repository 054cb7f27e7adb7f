// Compressed streams that store no name and hold no tar are named
// and dated after the archive, as the 7z tool does.
#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/open_archive.h"

using fixture::TempDir;
namespace fs = std::filesystem;

namespace {

// 2020-01-02 03:04:05 UTC in FILETIME units.
constexpr std::uint64_t kArchiveTime = 132224078450000000ull;

void set_archive_time(const fs::path& path) {
  ASSERT_TRUE(fixture::run("touch -d '2020-01-02 03:04:05 UTC' " + fixture::quote(path.string())));
}

}  // namespace

TEST(SingleStream, NamelessStreamsTakeTheArchivesNameAndTime) {
  TempDir dir;
  fixture::write_file(dir / "d/a.txt", "alpha");
  fixture::write_file(dir / "notes.txt", "some notes\n");
  struct Case {
    const char* archive;
    const char* command;
    const char* item;
  } cases[] = {
      {"x.tar.gz", "cat notes.txt | gzip > x.tar.gz", "x.tar"},
      {"y.tgz", "cat notes.txt | gzip > y.tgz", "y.tar"},
      {"notes.txt.xz", "xz -c notes.txt > notes.txt.xz", "notes.txt"},
      {"notes.txt.bz2", "bzip2 -c notes.txt > notes.txt.bz2", "notes.txt"},
      {"notes.txt.zst", "zstd -q --no-check -c notes.txt > notes.txt.zst", "notes.txt"},
      {"notes.txt.lzma", "lzma -c notes.txt > notes.txt.lzma", "notes.txt"},
      {"stdin.gz", "cat notes.txt | gzip > stdin.gz", "stdin"},
      {"noext", "xz -c notes.txt > noext", "noext~"},
  };
  for (const auto& c : cases) {
    // In parentheses: run() sends the whole command's output to /dev/null.
    ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && (" + c.command + ")")) << c.command;
    set_archive_time(dir / c.archive);
    auto opened = open_archive(dir / c.archive, std::nullopt);
    ASSERT_TRUE(opened.has_value()) << c.archive << ": " << to_text(opened.error());
    ASSERT_EQ(opened->items.size(), 1u) << c.archive;
    EXPECT_EQ(opened->items[0].path, c.item) << c.archive;
    EXPECT_EQ(opened->items[0].modified, kArchiveTime) << c.archive;
  }
}

TEST(SingleStream, AStoredNameAndTimeWin) {
  TempDir dir;
  fixture::write_file(dir / "notes.txt", "some notes\n");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) +
                           " && touch -d '2011-11-11 11:11:11 UTC' notes.txt && gzip -N notes.txt && mv notes.txt.gz other.gz"));
  auto opened = open_archive(dir / "other.gz", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->items[0].path, "notes.txt");
  EXPECT_EQ(opened->items[0].modified, 129654834710000000ull);
}

TEST(SingleStream, TwoStreamsExtractSideBySideWithTheArchivesTime) {
  TempDir dir;
  fixture::write_file(dir / "a.txt", "one");
  fixture::write_file(dir / "b.txt", "two");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && (cat a.txt | gzip > one.gz; cat b.txt | gzip > two.gz)"));
  for (const char* name : {"one.gz", "two.gz"}) {
    set_archive_time(dir / name);
    auto opened = open_archive(dir / name, std::nullopt);
    ASSERT_TRUE(opened.has_value());
    auto job = std::make_shared<JobControl>();
    auto outcome = run_extract(*opened, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace, job);
    EXPECT_TRUE(outcome.errors.empty()) << name;
  }
  EXPECT_EQ(fixture::read_file(dir / "out/one"), "one");
  EXPECT_EQ(fixture::read_file(dir / "out/two"), "two");
  EXPECT_FALSE(fs::exists(dir / "out/[0]"));
  EXPECT_TRUE(fixture::run("test \"$(date -u -r " + fixture::quote((dir / "out/one").string()) +
                           " +%Y%m%d%H%M%S)\" = 20200102030405"));
}
