#pragma once
// Whether what an extraction will write fits where it goes, asked before the
// job starts so that a small archive that unpacks to gigabytes does not fill
// the disk unannounced.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/open_archive.h"
#include "engine/safety.h"

struct SpaceShortfall {
  std::uint64_t needed = 0;     // unpacked bytes of the files to write
  std::uint64_t available = 0;  // free bytes at the destination
  bool operator==(const SpaceShortfall&) const = default;
};

// The unpacked size of the selected files (folders take no room worth
// counting) against the space free to this user where the destination is or
// would be created. None when it fits, or when the free space cannot be read
// (the run then finds out by itself).
std::optional<SpaceShortfall> space_shortfall(const Listing& items, const Selection& selection,
                                              const std::filesystem::path& destination);
