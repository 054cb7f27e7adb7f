#include "engine/extract_folder_times.h"

#include <algorithm>

#include "platform/file_io.h"

void ExtractFolderTimes::remember(std::vector<std::string> components, std::uint64_t modified,
                                  std::optional<std::uint32_t> permissions) {
  if (modified == 0 && !permissions) return;
  std::lock_guard lock(lock_);
  folders_.push_back({std::move(components), modified, permissions});
}

void ExtractFolderTimes::restore(DestinationTree& tree) {
  std::lock_guard lock(lock_);
  std::stable_sort(folders_.begin(), folders_.end(),
                   [](const Folder& a, const Folder& b) { return a.components.size() > b.components.size(); });
  for (const Folder& done : folders_) {
    auto folder = tree.folder(done.components, done.components.size(), false);
    if (!folder) continue;
    if (done.modified != 0) (void)platform::set_modified_time(**folder, done.modified);
    if (done.permissions) (void)platform::set_permissions(**folder, *done.permissions & 0777u & ~umask_);
  }
}
