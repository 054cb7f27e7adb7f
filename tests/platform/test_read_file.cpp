/*
 * Reads files with a limit of 4 bytes: success must give the exact content, refusal an error text
 * that starts with the path.
 */
#include "platform/read_file.h"

#include <gtest/gtest.h>

#include "platform/file_text.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

TEST(ReadFile, ReadsRegularFilesUpToTheLimit) {
  ScratchDir dir;
  // The explicit length keeps the NUL inside the string; 4 bytes sit exactly on the limit and are
  // still accepted.
  const std::string bytes("a\0b\xff", 4);
  write_text(dir / "f", bytes);
  EXPECT_EQ(platform::read_regular_file(dir / "f", 4), bytes);
  write_text(dir / "empty", "");
  EXPECT_EQ(platform::read_regular_file(dir / "empty", 4), "");
  fs::create_symlink(dir / "f", dir / "link");
  EXPECT_EQ(platform::read_regular_file(dir / "link", 4), bytes);
}

TEST(ReadFile, RefusesWhatIsNotASmallRegularFile) {
  ScratchDir dir;
  write_text(dir / "big", std::string(5, 'x'));
  fs::create_directory(dir / "folder");
  // Reading this device until its end would not finish.
  fs::create_symlink("/dev/zero", dir / "endless");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  for (const char* name : {"big", "folder", "endless", "dangling", "missing"}) {
    SCOPED_TRACE(name);
    const auto result = platform::read_regular_file(dir / name, 4);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with((dir / name).string() + ": ")) << result.error();
  }
}
