#pragma once
// The entries handed to the engine when an archive is written.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct UpdateItem {
  // Path inside the archive, components joined with "/".
  std::string name;
  // A file on disk, or bytes in memory (the size estimate's sample).
  std::variant<std::filesystem::path, SharedBytes> source;
  // 0 for folders.
  std::uint64_t size = 0;
  // Times in FILETIME units (100 ns since 1601-01-01 UTC).
  std::uint64_t modified = 0;
  std::uint64_t created = 0;
  std::uint64_t accessed = 0;
  // Windows attribute bits, 0x8000 and the POSIX mode in the high 16 bits.
  std::uint32_t attributes = 0;
  bool is_dir = false;
};

// The items of a compression and the inputs that were left out of it.
struct CollectedItems {
  std::vector<UpdateItem> items;
  // "<path>: <reason>" for each input that is neither a regular file nor a
  // folder (FIFOs, sockets, devices), which would block or make no sense.
  std::vector<std::string> warnings;
};

// The items for a list of sources, in order: each source (links followed),
// and for a folder its contents, walked in byte order of the names with each
// folder before its contents. Links inside folders are left out; sources
// that cannot be examined are dropped.
CollectedItems collect_update_items(const std::vector<std::filesystem::path>& sources);
