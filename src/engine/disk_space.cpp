#include "engine/disk_space.h"

#include <cstdint>
#include <algorithm>
#include <unordered_set>

#include "platform/file_placement.h"

namespace {

// The destination, or the closest folder above it that exists.
std::optional<std::filesystem::path> existing_folder(std::filesystem::path path) {
  path = std::filesystem::absolute(path).lexically_normal();
  for (;;) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path;
    if (!path.has_relative_path()) return std::nullopt;
    path = path.parent_path();
  }
}

}  // namespace

std::optional<SpaceShortfall> space_shortfall(const Listing& items, const Selection& selection,
                                              const std::filesystem::path& destination) {
  std::unordered_set<std::uint32_t> selected;
  if (selection) selected.insert(selection->begin(), selection->end());
  std::uint64_t needed = 0;
  for (const ArchiveItem& item : items) {
    if (item.is_dir || (selection && !selected.contains(item.index))) continue;
    // Sizes come from the archive: a hostile one must not wrap the sum.
    needed = item.size > UINT64_MAX - needed ? UINT64_MAX : needed + item.size;
  }
  if (needed == 0) return std::nullopt;
  const auto folder = existing_folder(destination);
  if (!folder) return std::nullopt;
  std::error_code ec;
  const auto space = std::filesystem::space(*folder, ec);
  if (ec || space.available == static_cast<std::uintmax_t>(-1)) return std::nullopt;
  if (needed <= space.available) return std::nullopt;
  return SpaceShortfall{needed, static_cast<std::uint64_t>(space.available)};
}

std::uint64_t space_margin(std::uint64_t capacity) {
  constexpr std::uint64_t kFloor = std::uint64_t{64} << 20;
  return std::max(capacity / 100, kFloor);
}

bool fits_with_margin(const platform::File& folder, std::uint64_t more) {
  const auto space = platform::space_of(folder);
  if (!space) return true;
  const std::uint64_t margin = space_margin(space->capacity);
  return space->available >= margin && space->available - margin >= more;
}
