#pragma once
// How the items of one run are shared out between workers that each read
// the archive on their own: whole solid blocks (which only decode from their
// start), and every item written to one name on one worker (so the order
// they take it in is the archive's, as with one worker), the biggest first
// to the least loaded worker. Small items go in runs of neighbours, so that
// workers mostly write into different folders (creating files in one folder
// is one at a time for the file system).
#include <cstdint>
#include <optional>
#include <vector>

struct ShareItem {
  std::uint32_t index = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t size = 0;
  // Kept as it is (no method): only checked and copied, far cheaper per byte.
  bool stored = false;
  // The solid block the item's data is in; none for an item on its own.
  std::optional<std::uint64_t> block;
  // Where it is written, folded so that names a file system may take for
  // one stay together, as a hash (two names that share one only weigh on
  // the balance); 0 when it matters to nobody.
  std::uint64_t name_key = 0;
};

// What an item costs besides its bytes (the file it makes), in bytes of data.
inline constexpr std::uint64_t kShareItemCost = 16384;

// The work an item is, in bytes: decoding reads the packed bytes and writes
// the unpacked ones; a stored item's bytes are only checked and copied.
std::uint64_t share_weight(const ShareItem& item);

// At most `workers` shares, none empty, each in ascending index order, the
// shares ordered by their first index. Fewer units than workers give one
// share per unit.
std::vector<std::vector<std::uint32_t>> plan_shares(const std::vector<ShareItem>& items, std::uint32_t workers);
