#pragma once
// Walking a folder tree through open folders, so that a folder swapped for a
// link while it is walked is never followed: each folder is opened from its
// parent without following links, checked to be the folder that was listed,
// and its entries are examined where they are.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/file_status.h"

namespace platform {

struct FolderEntry {
  std::string name;
  // The entry itself, a link never followed.
  FileStatus status;
};

// A folder the user named (a link to it is followed), only if it is still
// the folder `expected` names.
IoResult<File> open_walk_root(const std::filesystem::path& path, const FileIdentity& expected);

// The folder `name` below `parent`, never through a link (or, on Windows, any
// reparse point), only if it is still the folder `expected` names; held open,
// so that it stays where it is on Windows. A link there fails with ELOOP,
// anything but the folder that was listed with ENOTDIR.
IoResult<File> open_walk_folder(const File& parent, const std::string& name, const FileIdentity& expected);

// The entries of an open folder, "." and ".." left out, in no set order.
// Entries gone before they could be examined are left out.
IoResult<std::vector<FolderEntry>> list_folder(const File& folder);

// What the link `name` below `folder` holds, never followed (as link_target).
std::expected<std::string, std::string> link_target_in(const File& folder, const std::string& name);

}  // namespace platform
