// Before an extraction writes anything, a destination that cannot be written
// refuses the whole run with one line, and nothing is made.
#include "engine/destination_check.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;
using fixture::TempDir;

namespace {

// Two tests look at the destination check from both ends: one calls destination_refusal on paths
// in a temporary folder, the other goes through run_extract and expects the refusal to come back
// as the run's single error. In both, the line names the path that stands in the way, even when
// the destination asked for lies deeper. Both also show that a test run is let through on a
// destination an extraction could not use.
TEST(DestinationCheck, OnlyWhatCannotBeMadeOrWrittenIsRefused) {
  TempDir dir;
  fixture::write_file(dir / "a file", "kept");
  fs::create_directories(dir / "folder");
  const struct {
    const char* destination;
    const char* refused_at;  // "": none
  } cases[] = {
      {"folder", ""},
      {"folder/new/deeper", ""},  // made by the run
      {"a file", "a file"},
      {"a file/below/it", "a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    const auto refusal = destination_refusal(dir / c.destination);
    ASSERT_EQ(refusal.has_value(), *c.refused_at != '\0');
    if (!refusal) continue;
    EXPECT_EQ(refusal->code, EngineErrc::destination_unwritable);
    EXPECT_EQ(pt_lines({*refusal})[0], "Não é possível gravar em " + (dir / c.refused_at).string() + ": Not a directory");
  }
  // The two refused cases point at or below this file, so its content shows the check did not open
  // it for writing.
  EXPECT_EQ(fixture::read_file(dir / "a file"), "kept");
  EXPECT_FALSE(refuse_destination(dir / "a file", true)) << "a test writes nothing";
}

// Root writes anywhere its permissions are asked: only a read-only mount
// shows the refusal. Skipped where mounting is not allowed.
TEST(DestinationCheck, AReadOnlyFileSystemRefusesTheRunWithOneLine) {
  TempDir dir;
  fs::create_directories(dir / "cd");
  if (!fixture::run("mount -t tmpfs -o ro,size=1m tmpfs " + fixture::quote((dir / "cd").string()))) {
    GTEST_SKIP() << "mount is not allowed here";
  }
  // Declared after dir, so it is destroyed first and the mount is gone before the temporary folder
  // is. Being a destructor, it also runs when an ASSERT leaves the test early.
  struct Unmount {
    fs::path at;
    ~Unmount() { fixture::run("umount " + fixture::quote(at.string())); }
  } unmount{dir / "cd"};

  // The sources and the archive lie beside the mount point, since nothing can be written below it.
  fixture::write_file(dir / "src/a.txt", "alpha");
  fixture::write_file(dir / "src/sub/b.txt", "beta");
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");
  auto archive = open_archive(dir / "t.7z", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  // The second destination does not exist and cannot be made, so its refusal falls back to the
  // mount point and both rounds expect the same path.
  for (const char* destination : {"cd", "cd/t"}) {
    SCOPED_TRACE(destination);
    const auto outcome = run_extract(*archive, std::nullopt, dir / destination, false, std::nullopt,
                                     Overwrite::Replace, std::make_shared<JobControl>());
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(pt_lines(outcome.errors)[0], "Não é possível gravar em " + (dir / "cd").string() + ": Read-only file system");
    EXPECT_EQ(outcome.files_ok, 0u);
    EXPECT_FALSE(outcome.cancelled);
  }
  EXPECT_FALSE(fs::exists(dir / "cd/t"));
  const auto tested = run_extract(*archive, std::nullopt, dir / "cd", true, std::nullopt, Overwrite::Replace,
                                  std::make_shared<JobControl>());
  EXPECT_TRUE(tested.errors.empty()) << "a test reads only";
}

}  // namespace
