#include "engine/update_items.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/folder_walk.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

UpdateItem make_item(std::string name, const fs::path& path, const platform::FileStatus& status) {
  UpdateItem item;
  item.name = std::move(name);
  item.source = path;
  item.is_dir = status.kind == platform::FileKind::Directory;
  item.size = item.is_dir ? 0 : status.size;
  item.modified = status.modified;
  item.created = status.created;
  item.accessed = status.accessed;
  item.attributes = platform::archive_attributes(status);
  item.device = status.identity.device;
  item.inode = status.identity.inode;
  return item;
}

// The link's target, as written, is the item's data; it is never followed.
UpdateItem make_link_item(std::string name, const fs::path& path, const platform::FileStatus& status,
                          const std::string& target) {
  UpdateItem item = make_item(std::move(name), path, status);
  item.source = std::make_shared<const std::vector<std::uint8_t>>(target.begin(), target.end());
  item.size = target.size();
  return item;
}

// "." or "dir/.." as a source is named after the folder it stands for.
std::string item_name(const fs::path& source) {
  fs::path named = source;
  if (named.filename() == "." || named.filename() == "..") {
    std::error_code ec;
    named = fs::absolute(source, ec).lexically_normal();
    while (named.has_relative_path() && !named.has_filename()) named = named.parent_path();
  }
  std::string name = platform::path_to_utf8(named.filename());
  return name.empty() ? "item" : name;
}

bool was_swapped(const std::error_code& error) {
  return error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory;
}

class Walk {
 public:
  Walk(bool store_links, const std::vector<platform::FileIdentity>& excluded, CollectedItems& out)
      : store_links_(store_links), excluded_(excluded), out_(out) {}

  void source(const fs::path& source) {
    const auto status = platform::file_status(source, /*follow_links=*/true);
    if (!status) return warn(source, EngineErrc::cannot_open, status.error());
    if (!accepted(source, *status)) return;
    const std::string name = item_name(source);
    out_.items.push_back(make_item(name, source, *status));
    out_.items.back().follow_link = true;
    if (status->kind != platform::FileKind::Directory) return;
    auto folder = platform::open_walk_root(source, status->identity);
    if (!folder) return left_out_folder(source, folder.error());
    folder_contents(*folder, source, name);
  }

 private:
  void warn(const fs::path& path, EngineErrc reason, std::string system_text = {}) {
    out_.warnings.push_back({reason, platform::path_to_utf8(path), {}, std::move(system_text)});
  }

  bool accepted(const fs::path& path, const platform::FileStatus& status) {
    if (status.kind == platform::FileKind::Other) {
      warn(path, EngineErrc::not_regular);
      return false;
    }
    if (status.kind != platform::FileKind::Directory && std::ranges::find(excluded_, status.identity) != excluded_.end()) {
      warn(path, EngineErrc::is_output);
      return false;
    }
    return true;
  }

  void left_out_folder(const fs::path& path, const std::error_code& error) {
    // Swapped for a link or another folder since it was listed: what is
    // there now was never chosen, so nothing of it is stored.
    if (was_swapped(error)) {
      out_.items.pop_back();
      return warn(path, EngineErrc::swapped);
    }
    warn(path, EngineErrc::folder_unlisted, error.message());
  }

  // The folder's entries in byte order of their names, each folder before
  // its contents; links never followed.
  void folder_contents(const platform::File& folder, const fs::path& folder_path, const std::string& prefix) {
    auto entries = platform::list_folder(folder);
    if (!entries) return warn(folder_path, EngineErrc::folder_unlisted, entries.error().message());
    std::ranges::sort(*entries, {}, &platform::FolderEntry::name);

    for (const auto& entry : *entries) {
      const fs::path path = folder_path / platform::path_from_utf8(entry.name);
      if (!accepted(path, entry.status)) continue;
      std::string name = prefix + "/" + entry.name;
      if (entry.status.kind == platform::FileKind::Symlink) {
        const auto target = store_links_ ? platform::link_target_in(folder, entry.name)
                                         : std::expected<std::string, std::string>{std::unexpect};
        if (target) out_.items.push_back(make_link_item(std::move(name), path, entry.status, *target));
        else warn(path, EngineErrc::link_left_out);
        continue;
      }
      out_.items.push_back(make_item(name, path, entry.status));
      if (entry.status.kind != platform::FileKind::Directory) continue;
      auto sub = platform::open_walk_folder(folder, entry.name, entry.status.identity);
      if (!sub) {
        left_out_folder(path, sub.error());
        continue;
      }
      folder_contents(*sub, path, name);
    }
  }

  bool store_links_;
  const std::vector<platform::FileIdentity>& excluded_;
  CollectedItems& out_;
};

}  // namespace

CollectedItems collect_update_items(const std::vector<fs::path>& sources, bool store_links,
                                    const std::vector<platform::FileIdentity>& excluded) {
  CollectedItems out;
  Walk walk(store_links, excluded, out);
  for (const auto& given : sources) {
    fs::path source = given;
    while (source.has_relative_path() && !source.has_filename()) source = source.parent_path();
    walk.source(source);
  }
  return out;
}
