#include "engine/disk_space.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "archive_fixture.h"

namespace {

ItemFields sized(std::uint32_t index, std::uint64_t size, bool is_dir = false) {
  ItemFields item;
  item.path = "f" + std::to_string(index);
  item.index = index;
  item.size = size;
  item.is_dir = is_dir;
  return item;
}

TEST(DiskSpace, CountsOnlySelectedFilesAgainstTheFreeSpaceOfTheNearestExistingFolder) {
  fixture::TempDir dir;
  const auto free = std::filesystem::space(dir.path()).available;
  const std::uint64_t half = UINT64_MAX / 2;
  // Sizes come from the archive, so a sum that would wrap around counts as too much.
  const std::vector<ItemFields> items{sized(0, 10), sized(1, half), sized(2, half), sized(3, half),
                                       sized(4, UINT64_MAX, true)};
  const auto destination = dir / "not/yet/there";

  EXPECT_EQ(space_shortfall(items, std::vector<std::uint32_t>{0}, destination), std::nullopt);
  EXPECT_EQ(space_shortfall(items, std::vector<std::uint32_t>{0, 4}, destination), std::nullopt)
      << "folders take no room worth counting";
  const auto shortfall = space_shortfall(items, std::nullopt, destination);
  ASSERT_TRUE(shortfall);
  EXPECT_EQ(shortfall->needed, UINT64_MAX);
  EXPECT_NEAR(static_cast<double>(shortfall->available), static_cast<double>(free), 64.0 * 1024 * 1024);
  EXPECT_FALSE(std::filesystem::exists(dir / "not")) << "asking creates nothing";

  const auto one = space_shortfall(items, std::vector<std::uint32_t>{1}, dir.path());
  ASSERT_TRUE(one);
  EXPECT_EQ(one->needed, half);
  EXPECT_EQ(space_shortfall(items, std::vector<std::uint32_t>{}, dir.path()), std::nullopt);
}

}  // namespace
