#pragma once
// The files of an extraction that already exist at the destination, with
// the first few of them named, so the question about them can say which.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listing.h"
#include "engine/safety.h"
#include "platform/file_status.h"

struct ExistingFile {
  // In the archive; below the base folder when the run has one, as the
  // user saw it.
  std::string item_path;
  std::uint64_t archive_size = 0;
  std::uint64_t archive_modified = 0;  // FILETIME units, 0 when unknown
  std::uint64_t disk_size = 0;
  std::uint64_t disk_modified = 0;
  bool operator==(const ExistingFile&) const = default;
};

struct ExistingFiles {
  std::uint64_t count = 0;
  // The first `named` of them, in item order.
  std::vector<ExistingFile> first;
};

// What count_existing counts (anything but a folder at a file's place, the
// run's own inputs left out), naming the first `named`; with `base_folder`,
// by the paths below it.
ExistingFiles find_existing(const Listing& items, const Selection& selection,
                            const std::filesystem::path& destination,
                            std::span<const platform::FileIdentity> inputs, std::size_t named,
                            std::string_view base_folder = {});
