#pragma once
// Folders get their time and mode at the end of an extraction: writing the
// files inside changed the time, and a read-only folder must not block its
// own contents. The workers of one run share one list.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/destination_tree.h"

class ExtractFolderTimes {
 public:
  explicit ExtractFolderTimes(std::uint32_t umask) : umask_(umask) {}

  void remember(std::vector<std::string> components, std::uint64_t modified, std::optional<std::uint32_t> permissions);

  // The deepest go first, so a parent is never closed before its children.
  void restore(DestinationTree& tree);

 private:
  struct Folder {
    std::vector<std::string> components;
    std::uint64_t modified = 0;
    std::optional<std::uint32_t> permissions;
  };

  std::uint32_t umask_;
  std::mutex lock_;
  std::vector<Folder> folders_;
};
