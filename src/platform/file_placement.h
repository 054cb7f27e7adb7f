#pragma once
// What an extraction needs to put a finished file in place without ever
// replacing what it must not: a rename that refuses a taken name, which file
// sits at a name, and how much room is left where it writes.
#include <cstdint>
#include <string>

#include "platform/file_io.h"
#include "platform/file_status.h"

namespace platform {

// Renames `from` to `to` in one folder only when nothing is at `to` (on a
// file system that ignores case, nothing of that name in any case): fails
// with an error equal to std::errc::file_exists otherwise.
IoResult<void> rename_no_replace_in(const File& parent, const std::string& from, const std::string& to);

// Moves `from` below one folder to `to` below another on the same file
// system, only when nothing is at `to` (std::errc::file_exists otherwise).
// A link is moved as itself.
IoResult<void> move_between(const File& from_parent, const std::string& from, const File& to_parent,
                            const std::string& to);

// Which file an open file or folder is.
IoResult<FileIdentity> identity_of(const File& file);
// Which file is at `name` below `parent`, a final link not followed.
IoResult<FileIdentity> identity_in(const File& parent, const std::string& name);

struct SpaceInfo {
  std::uint64_t available = 0;  // free to this user
  std::uint64_t capacity = 0;   // the whole file system
};
// The room on the file system holding an open folder.
IoResult<SpaceInfo> space_of(const File& folder);

}  // namespace platform
