#include "engine/update_items.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/compress_test_support.h"
#include "platform/file_status.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

bool make_fifo(const fs::path& path) {
  return std::system(("mkfifo '" + path.string() + "'").c_str()) == 0;
}

class CollectUpdateItems : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "tree/b dir/empty");
    temp.write("tree/b dir/inner.txt", "inner");
    temp.write("tree/a.txt", "hello");
    temp.write("tree/Z.txt", "zz");
    temp.write("outside.txt", "outside");
  }

  std::vector<std::string> names(const CollectedItems& collected) {
    std::vector<std::string> out;
    for (const auto& item : collected.items) out.push_back(item.name);
    return out;
  }

  compress_test::TempFolder temp;
  const fs::path dir = temp.path();
};

TEST_F(CollectUpdateItems, WalksFoldersInByteOrderEachFolderFirst) {
  const auto collected = collect_update_items({dir / "tree", dir / "outside.txt"});
  EXPECT_EQ(names(collected), (std::vector<std::string>{"tree", "tree/Z.txt", "tree/a.txt", "tree/b dir",
                                                         "tree/b dir/empty", "tree/b dir/inner.txt",
                                                         "outside.txt"}));
  EXPECT_TRUE(collected.warnings.empty());
  const auto& items = collected.items;
  EXPECT_TRUE(items[0].is_dir);
  EXPECT_EQ(items[0].size, 0u);
  EXPECT_EQ(items[2].size, 5u);
  EXPECT_EQ(std::get<fs::path>(items[2].source), dir / "tree/a.txt");
  EXPECT_TRUE(items[4].is_dir);
  // Directory bit, and the file type in the high half.
  EXPECT_EQ(items[0].attributes & 0x10u, 0x10u);
  EXPECT_EQ(items[0].attributes >> 28, 0x4u);
  EXPECT_EQ(items[2].attributes & 0x8030u, 0x8020u);
  EXPECT_EQ(items[2].attributes >> 28, 0x8u);
  // 2001-09-09 or later, in FILETIME units.
  EXPECT_GT(items[2].modified, 126000000000000000u);
  EXPECT_GT(items[2].accessed, 126000000000000000u);
  EXPECT_GT(items[2].created, 126000000000000000u);
}

TEST_F(CollectUpdateItems, LeavesOutLinksInsideFoldersWithAWarningButFollowsLinkSources) {
  fs::create_symlink(dir / "outside.txt", dir / "tree/link.txt");
  fs::create_directory_symlink(dir / "tree/b dir", dir / "tree/link dir");
  fs::create_symlink(dir / "outside.txt", dir / "given.txt");

  const auto collected = collect_update_items({dir / "tree", dir / "given.txt"});
  const auto got = names(collected);
  EXPECT_EQ(std::ranges::count(got, "tree/link.txt"), 0);
  EXPECT_EQ(std::ranges::count(got, "tree/link dir"), 0);
  ASSERT_EQ(got.back(), "given.txt");
  EXPECT_EQ(collected.items.back().size, 7u);
  EXPECT_FALSE(collected.items.back().is_dir);
  ASSERT_EQ(collected.warnings.size(), 2u);
  EXPECT_TRUE(pt_lines(collected.warnings)[0].starts_with((dir / "tree/link dir").string() + ": "));
  EXPECT_TRUE(pt_lines(collected.warnings)[1].starts_with((dir / "tree/link.txt").string() + ": "));
}

TEST_F(CollectUpdateItems, LeavesOutSpecialFilesMissingSourcesAndTheOutputWithAWarning) {
  ASSERT_TRUE(make_fifo(dir / "tree/pipe"));
  ASSERT_TRUE(make_fifo(dir / "pipe given"));
  const fs::path output = temp.write("tree/b dir/out.7z", "the archive being written");
  const auto output_status = platform::file_status(output, false);
  ASSERT_TRUE(output_status);

  const auto collected = collect_update_items({dir / "missing", dir / "tree", dir / "pipe given"}, false,
                                              {output_status->identity});
  const auto got = names(collected);
  EXPECT_EQ(std::ranges::count(got, "tree/pipe"), 0);
  EXPECT_EQ(std::ranges::count(got, "pipe given"), 0);
  EXPECT_EQ(std::ranges::count(got, "tree/b dir/out.7z"), 0);
  EXPECT_EQ(got.front(), "tree");
  ASSERT_EQ(collected.warnings.size(), 4u);
  EXPECT_TRUE(pt_lines(collected.warnings)[0].starts_with((dir / "missing").string() + ": "));
  EXPECT_TRUE(pt_lines(collected.warnings)[1].starts_with(output.string() + ": ignorado: "));
  EXPECT_TRUE(pt_lines(collected.warnings)[2].starts_with((dir / "tree/pipe").string() + ": "));
  EXPECT_TRUE(pt_lines(collected.warnings)[3].starts_with((dir / "pipe given").string() + ": "));
}

// A folder swapped for a link to somewhere else while the walk goes on
// (renameat2 with RENAME_EXCHANGE, over and over): nothing from outside the
// chosen folder is ever collected.
TEST_F(CollectUpdateItems, NeverFollowsAFolderSwappedForALinkDuringTheWalk) {
  fs::create_directories(dir / "secret");
  temp.write("secret/password.txt", "not to be archived");
  for (int i = 0; i < 40; ++i) temp.write("tree/sub/f" + std::to_string(i), "x");
  fs::create_directory_symlink(dir / "secret", dir / "tree/decoy");

  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string a = (dir / "tree/sub").string(), b = (dir / "tree/decoy").string();
    while (!stop.load()) ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  int leaks = 0;
  for (int round = 0; round < 300; ++round) {
    const auto collected = collect_update_items({dir / "tree"});
    for (const auto& item : collected.items)
      if (item.name.ends_with("password.txt")) ++leaks;
  }
  stop.store(true);
  swapper.join();
  EXPECT_EQ(leaks, 0);
}

TEST_F(CollectUpdateItems, NamesSourcesByTheirLastComponent) {
  const auto collected = collect_update_items({dir / "tree/", dir / "tree/b dir/.."});
  ASSERT_EQ(collected.items.size(), 12u);
  EXPECT_EQ(collected.items[0].name, "tree");
  EXPECT_EQ(collected.items[1].name, "tree/Z.txt");
  EXPECT_EQ(collected.items[6].name, "tree");
}

}  // namespace
