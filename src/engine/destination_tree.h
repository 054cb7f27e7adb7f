#pragma once
// The destination as descriptors: folders are opened one component at a time
// without following links, so no link (planted before the run or made by it)
// can lead a write outside.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_io.h"

class DestinationTree {
 public:
  explicit DestinationTree(platform::IoResult<platform::File> root);
  // Over a root opened once for several trees (the workers of one run).
  explicit DestinationTree(platform::IoResult<std::shared_ptr<platform::File>> root);

  // The folder made of the first `count` components, created as needed. A
  // link in the way fails with ELOOP.
  platform::IoResult<std::shared_ptr<platform::File>> folder(const std::vector<std::string>& components,
                                                             std::size_t count, bool create = true);

 private:
  std::shared_ptr<platform::File> root_;
  std::error_code root_error_;
  std::shared_ptr<platform::File> cached_;
  std::vector<std::string> cached_path_;
};

// The destination folder, made when missing. One the program picked
// (`no_follow`) is opened from its parent without following a link, so a
// link planted at that name after the pick leads nowhere.
platform::IoResult<platform::File> open_destination_root(const std::filesystem::path& destination, bool no_follow);
