#pragma once
// The entries handed to the engine when an archive is written.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/engine_error.h"
#include "platform/file_status.h"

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
  // The file the walk saw, so that reading it later can tell it was swapped
  // (zero when unknown). A source the user named may be a link, which is
  // followed; anything met inside a folder is read without following links.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool follow_link = false;
};

// The items of a compression and the inputs that were left out of it.
struct CollectedItems {
  std::vector<UpdateItem> items;
  // "<path>: <reason>" for each input left out: neither a regular file nor a
  // folder (FIFOs, sockets, devices), or a link not stored; and for each
  // folder that could not be listed (stored empty), and each file or folder
  // left out because it was swapped while the walk went on, or is the file
  // being written.
  std::vector<EngineError> warnings;
};

// The items for a list of sources, in order: each source (links followed),
// and for a folder its contents, walked in byte order of the names with each
// folder before its contents. Links inside folders are never followed: with
// `store_links` each becomes an item whose data is its target and whose mode
// says link (as the 7z tool's -snl stores them), otherwise it is left out
// with a warning. Folders are walked through open folders, each checked to be
// the folder that was listed, so one swapped for a link is never followed.
// Files that are one of `excluded` (the archive being written) are left out
// with a warning. Sources that cannot be examined are left out with a warning.
CollectedItems collect_update_items(const std::vector<std::filesystem::path>& sources, bool store_links = false,
                                    const std::vector<platform::FileIdentity>& excluded = {});

