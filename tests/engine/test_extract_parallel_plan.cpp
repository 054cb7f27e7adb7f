// How a run's items are shared out between workers, and how many workers an
// archive's memory allows: pure rules, no engine.
#include <gtest/gtest.h>

#include <vector>

#include "engine/extract_memory.h"
#include "engine/extract_shares.h"

namespace {

using Shares = std::vector<std::vector<std::uint32_t>>;

ShareItem compressed(std::uint32_t index, std::uint64_t packed, std::uint64_t size) {
  return ShareItem{index, packed, size, false, std::nullopt, 0};
}

ShareItem in_block(std::uint32_t index, std::uint64_t block) {
  ShareItem item = compressed(index, 1 << 20, 1 << 20);
  item.block = block;
  return item;
}

ShareItem named(std::uint32_t index, std::uint64_t name) {
  ShareItem item = compressed(index, 1 << 20, 1 << 20);
  item.name_key = name;
  return item;
}

TEST(ShareRules, WholeUnitsGoToTheLeastLoadedWorker) {
  struct Case {
    const char* what;
    std::vector<ShareItem> items;
    std::uint32_t workers;
    Shares expected;
  };
  const Case cases[] = {
      {"nothing to share", {}, 4, {}},
      {"equal items alternate",
       {compressed(0, 1 << 20, 1 << 20), compressed(1, 1 << 20, 1 << 20), compressed(2, 1 << 20, 1 << 20),
        compressed(3, 1 << 20, 1 << 20)},
       2,
       {{0, 2}, {1, 3}}},
      {"a solid block stays whole",
       {in_block(0, 7), in_block(1, 7), in_block(2, 7), in_block(3, 8), in_block(4, 8), in_block(5, 9)},
       3,
       {{0, 1, 2}, {3, 4}, {5}}},
      {"fewer items than workers", {compressed(0, 10, 10), compressed(1, 10, 10)}, 8, {{0}, {1}}},
      {"one huge item has a worker to itself",
       {compressed(0, 100 << 20, 100 << 20), compressed(1, 1000, 1000), compressed(2, 1000, 1000),
        compressed(3, 1000, 1000), compressed(4, 1000, 1000), compressed(5, 1000, 1000), compressed(6, 1000, 1000)},
       2,
       {{0}, {1, 2, 3, 4, 5, 6}}},
      {"one name, one worker, in the archive's order",
       {named(0, 42), named(1, 5), named(2, 6), named(3, 42)},
       2,
       {{0, 3}, {1, 2}}},
      // By packed size alone the stored file would weigh as much as both
      // Deflate ones and the two would share a worker.
      {"stored bytes weigh less than compressed ones",
       {ShareItem{0, 40 << 20, 40 << 20, true, std::nullopt, 0}, compressed(1, 8 << 20, 32 << 20),
        compressed(2, 8 << 20, 32 << 20)},
       2,
       {{0, 1}, {2}}},
      {"one worker takes everything", {compressed(0, 5, 5), in_block(1, 3), compressed(2, 5, 5)}, 1, {{0, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(plan_shares(c.items, c.workers), c.expected);
  }
}

// Small items go in runs of neighbours (which sit in the same folders), not
// one by one to alternate workers.
TEST(ShareRules, SmallNeighboursStayTogether) {
  std::vector<ShareItem> items;
  for (std::uint32_t i = 0; i < 400; ++i) items.push_back(compressed(i, 1000, 3000));
  const Shares shares = plan_shares(items, 2);
  ASSERT_EQ(shares.size(), 2u);
  std::size_t total = 0;
  for (const auto& share : shares) {
    total += share.size();
    std::size_t breaks = 0;
    for (std::size_t i = 1; i < share.size(); ++i) breaks += share[i] != share[i - 1] + 1;
    EXPECT_LE(breaks, 8u);
    EXPECT_NEAR(static_cast<double>(share.size()), 200.0, 30.0);
  }
  EXPECT_EQ(total, items.size());
}

TEST(ShareMemory, DecoderNeedsAsTheEngineNamesTheMethods) {
  struct Case {
    const char* method;
    std::uint64_t bytes;
  };
  for (const Case& c : {Case{"LZMA2:24", 16u << 20}, Case{"BCJ LZMA:3m", 3u << 20}, Case{"PPMD:o6:mem24", 16u << 20},
                        Case{"7zAES:19 LZMA2:1536k", 1536u << 10}, Case{"LZMA:20:lc8", 1u << 20},
                        Case{"BZip2", 8u << 20}, Case{"Deflate", 0}, Case{"Copy", 0}, Case{"", 0},
                        Case{"LZMA2:x", 0}, Case{"LZMA2:99", 0}}) {
    EXPECT_EQ(decoder_memory(c.method), c.bytes) << c.method;
  }
  EXPECT_EQ(block_memory("LZMA2:16", 300u << 20), 32u << 20) << "the engine's buffers stop growing";
  EXPECT_EQ(block_memory("LZMA2:26", 1u << 20), 64u << 20);
}

TEST(ShareMemory, WorkersStayWithinTheRunsMemory) {
  // Three blocks of 16 MiB: two decode together within half the biggest
  // again and some room, a third would not.
  EXPECT_EQ(workers_within_memory({{0, 16u << 20}, {1, 16u << 20}, {2, 16u << 20}}), 2u);
  EXPECT_GT(workers_within_memory({{0, 1u << 16}, {1, 1u << 16}, {2, 1u << 16}}), 64u);
  // Extra workers take at most half a one-worker run, or 16 MiB: each costs
  // 4.5 MiB and 256 bytes an item.
  struct Case {
    std::uint64_t items;
    std::uint64_t decoder;
    std::uint32_t workers;
  };
  for (const Case& c : {
           Case{100, 0, 4},             // 16 MiB pays for three small ones
           Case{20000, 0, 2},           // the bench zip: 9.6 MB a worker, within 16 MiB once
           Case{20000, 16u << 20, 2},   // the run's decoder is not each worker's
           Case{60000, 0, 1},           // 20 MB a worker is more than 16 MiB
           Case{200000, 0, 1},          // 56 MB a worker, half the run is 46 MB
           Case{1000000, 0, 1},         // the engine's directory alone is 256 MB a worker
           Case{1000000, 1u << 30, 3},  // a run with a 1 GiB decoder pays for two more
       }) {
    EXPECT_EQ(workers_for_archive_memory(c.items, c.decoder), c.workers) << c.items << " items";
  }
}

}  // namespace
