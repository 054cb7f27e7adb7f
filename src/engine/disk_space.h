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
#include "platform/file_io.h"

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

// What an extraction keeps free once the sizes an archive announced turn out
// to be short (a size field that lies, a hard link that has to be copied):
// the larger of 1 % of the file system and 64 MiB.
std::uint64_t space_margin(std::uint64_t capacity);

// Whether `more` bytes still fit on the file system of `folder` with that
// margin left; true when its room cannot be read.
bool fits_with_margin(const platform::File& folder, std::uint64_t more);
