#include "engine/estimate.h"

#include <gtest/gtest.h>

#include "engine/compress_archive.h"
#include "engine/compress_test_support.h"

namespace fs = std::filesystem;

namespace {

UpdateItem file_item(std::uint64_t size, fs::path path = "/nowhere/f") {
  UpdateItem item;
  item.name = path.filename().string();
  item.source = std::move(path);
  item.size = size;
  return item;
}

UpdateItem folder_item() {
  UpdateItem item;
  item.name = "d";
  item.is_dir = true;
  return item;
}

// 80 MiB: one 40 MiB file and 4096 files of 10 KiB. Each half gives half of
// an 8 MiB sample: the large file its first 4 MiB, the small files one in ten.
TEST(PlanSample, WeighsSmallAndLargeFilesByTheirBytes) {
  std::vector<UpdateItem> items{file_item(40u << 20), folder_item()};
  for (int i = 0; i < 4096; ++i) items.push_back(file_item(10240));
  const auto plan = plan_sample(items, 8u << 20);

  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan[0], (SampleChunk{0, 4u << 20}));
  std::uint64_t small = 0;
  for (std::size_t i = 1; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].length, 10240u);
    EXPECT_NE(plan[i].item, 1u);
    small += plan[i].length;
  }
  EXPECT_NEAR(static_cast<double>(small), 4194304.0, 10240.0);
  // Spread over the whole list, not only its start.
  EXPECT_GT(plan.back().item, 4000u);
}

TEST(PlanSample, TakesEverythingWhenTheInputIsSmallAndSkipsWhatHasNoBytes) {
  UpdateItem in_memory = file_item(100);
  in_memory.source = std::make_shared<const std::vector<std::uint8_t>>(100);
  const std::vector<UpdateItem> items{file_item(50000), folder_item(), file_item(0), in_memory, file_item(700)};
  EXPECT_EQ(plan_sample(items, 8u << 20), (std::vector<SampleChunk>{{0, 50000}, {4, 700}}));
  EXPECT_TRUE(plan_sample({folder_item(), file_item(0)}, 8u << 20).empty());
}

CompressOptions options(std::string format, std::uint32_t level) {
  CompressOptions o;
  o.format = std::move(format);
  o.level = level;
  o.threads = 2;
  return o;
}

TEST(EstimateSize, HandlesInputsWithoutAnythingToSample) {
  const std::vector<UpdateItem> missing{file_item(1000, "/nowhere/a"), file_item(3000, "/nowhere/b"), folder_item()};
  // Storing formats are computed without reading anything.
  EXPECT_EQ(estimate_size(missing, options("tar", 5)), (SizeEstimate{4000 + 3 * 512, 1.0}));
  EXPECT_EQ(estimate_size(missing, options("wim", 9)), (SizeEstimate{4000 + 3 * 512, 1.0}));
  EXPECT_EQ(estimate_size({folder_item(), file_item(0)}, options("7z", 5)), (SizeEstimate{0, 1.0}));
  EXPECT_EQ(estimate_size({}, options("zip", 5)), (SizeEstimate{0, 1.0}));
  EXPECT_EQ(estimate_size(missing, options("7z", 5)), std::nullopt);
}

class EstimateAgainstArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    std::uint32_t state = 99;
    std::string noise(400000, '\0');
    for (auto& c : noise) {
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      c = static_cast<char>(state);
    }
    dir.write("in/noise.bin", noise);
    for (int i = 0; i < 300; ++i) {
      std::string text;
      for (int line = 0; line < 40 + i % 50; ++line)
        text += "registro " + std::to_string(i * 7 + line) + " valor " + std::to_string(line * 31 % 97) + "\n";
      dir.write("in/texts/t" + std::to_string(i) + ".txt", text);
    }
    items = collect_update_items({dir / "in"}).items;
  }
  compress_test::TempFolder dir;
  std::vector<UpdateItem> items;
};

TEST_F(EstimateAgainstArchive, LandsNearTheRealSize) {
  for (const auto& [format, level] : {std::pair{"7z", 5u}, {"zip", 5u}, {"7z", 1u}, {"zip", 9u}}) {
    const auto estimate = estimate_size(items, options(format, level));
    ASSERT_TRUE(estimate.has_value()) << format;
    const auto made = create_archive(items, dir / (std::string{"real."} + format), options(format, level), nullptr,
                                     /*replace=*/true);
    ASSERT_FALSE(made.error.has_value());
    const auto real = static_cast<double>(fs::file_size(made.parts[0]));
    EXPECT_NEAR(static_cast<double>(estimate->size) / real, 1.0, 0.15) << format << " " << level;
  }
}

TEST_F(EstimateAgainstArchive, NeverRatesAboveTheCap) {
  const auto estimate = estimate_size(collect_update_items({dir / "in/noise.bin"}).items, options("7z", 9));
  ASSERT_TRUE(estimate.has_value());
  EXPECT_GT(estimate->ratio, 0.95);
  EXPECT_LE(estimate->ratio, 1.05);
  // A password changes nothing.
  auto with_password = options("7z", 9);
  with_password.password = "segredo";
  with_password.encrypt_names = true;
  EXPECT_EQ(estimate_size(collect_update_items({dir / "in/noise.bin"}).items, with_password)->ratio, estimate->ratio);
}

}  // namespace
