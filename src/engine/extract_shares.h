#pragma once
// How the items of one run are shared out between workers that each read
// the archive on their own: whole solid blocks (which only decode from their
// start), and every item written to one name on one worker (so the order
// they take it in is the archive's, as with one worker), the biggest first
// to the least loaded worker.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ShareItem {
  std::uint32_t index = 0;
  std::uint64_t packed_size = 0;
  // The solid block the item's data is in; none for an item on its own.
  std::optional<std::uint64_t> block;
  // Where it is written, folded so that names a file system may take for
  // one stay together; empty when it matters to nobody.
  std::string name_key;
};

// What an item costs besides its bytes (the file it makes), in packed bytes.
inline constexpr std::uint64_t kShareItemCost = 8192;

// At most `workers` shares, none empty, each in ascending index order, the
// shares ordered by their first index. Fewer units than workers give one
// share per unit.
std::vector<std::vector<std::uint32_t>> plan_shares(const std::vector<ShareItem>& items, std::uint32_t workers);
