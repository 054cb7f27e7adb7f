#include "engine/destination_tree.h"

#include <algorithm>
#include <cerrno>

#include "platform/path_text.h"

DestinationTree::DestinationTree(platform::IoResult<platform::File> root) {
  if (root) {
    root_ = std::make_shared<platform::File>(std::move(*root));
  } else {
    root_error_ = root.error();
  }
}

DestinationTree::DestinationTree(platform::IoResult<std::shared_ptr<platform::File>> root) {
  if (root && *root) {
    root_ = std::move(*root);
  } else {
    root_error_ = root ? std::make_error_code(std::errc::bad_file_descriptor) : root.error();
  }
}

platform::IoResult<std::shared_ptr<platform::File>> DestinationTree::folder(
    const std::vector<std::string>& components, std::size_t count, bool create) {
  if (!root_) return std::unexpected(root_error_);
  const auto end = components.begin() + static_cast<long>(count);
  // Items of one folder come together: most calls end here, without copying.
  if (cached_ && std::equal(components.begin(), end, cached_path_.begin(), cached_path_.end())) return cached_;
  std::shared_ptr<platform::File> at = root_;
  for (auto name = components.begin(); name != end; ++name) {
    auto next = platform::open_subdirectory(*at, *name, create);
    if (!next) {
      // A file or a link where a folder should be.
      if (next.error().value() == ENOTDIR && platform::entry_kind_in(*at, *name) == platform::EntryKind::Symlink) {
        return std::unexpected(std::error_code(ELOOP, std::system_category()));
      }
      return std::unexpected(next.error());
    }
    at = std::make_shared<platform::File>(std::move(*next));
  }
  cached_ = at;
  cached_path_.assign(components.begin(), end);
  return at;
}

platform::IoResult<platform::File> open_destination_root(const std::filesystem::path& destination, bool no_follow) {
  if (!no_follow) return platform::open_directory(destination, true);
  std::filesystem::path folder = destination.lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::string name = platform::path_to_utf8(folder.filename());
  if (name.empty() || name == "." || name == "..") return platform::open_directory(destination, true);
  auto parent = platform::open_directory(folder.has_parent_path() ? folder.parent_path() : ".", true);
  if (!parent) return parent;
  auto root = platform::open_subdirectory(*parent, name, true);
  if (!root && root.error().value() == ENOTDIR &&
      platform::entry_kind_in(*parent, name) == platform::EntryKind::Symlink) {
    return std::unexpected(std::error_code(ELOOP, std::system_category()));
  }
  return root;
}
