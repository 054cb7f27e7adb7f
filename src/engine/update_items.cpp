#include "engine/update_items.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/file_status.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view NOT_REGULAR = "ignorado: não é um arquivo comum nem uma pasta";
constexpr std::string_view LINK_LEFT_OUT = "ignorado: ligação simbólica";
constexpr std::string_view FOLDER_UNLISTED = "pasta guardada vazia";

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
std::optional<UpdateItem> make_link_item(std::string name, const fs::path& path, const platform::FileStatus& status) {
  const auto target = platform::link_target(path);
  if (!target) return std::nullopt;
  const std::string& bytes = *target;
  UpdateItem item = make_item(std::move(name), path, status);
  item.source = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  item.size = bytes.size();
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

void walk_folder(const fs::path& folder, const std::string& prefix, bool store_links, CollectedItems& out) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it{folder, ec}, end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  if (ec) out.warnings.push_back(platform::path_to_utf8(folder) + ": " + std::string{FOLDER_UNLISTED} + " (" + ec.message() + ")");
  std::ranges::stable_sort(entries, [](const fs::path& a, const fs::path& b) {
    return a.filename().native() < b.filename().native();
  });

  for (const auto& entry : entries) {
    const auto status = platform::file_status(entry, /*follow_links=*/false);
    if (!status) continue;
    if (status->kind == platform::FileKind::Other) {
      out.warnings.push_back(platform::path_to_utf8(entry) + ": " + std::string{NOT_REGULAR});
      continue;
    }
    std::string name = prefix + "/" + platform::path_to_utf8(entry.filename());
    if (status->kind == platform::FileKind::Symlink) {
      auto link = store_links ? make_link_item(std::move(name), entry, *status) : std::nullopt;
      if (link) out.items.push_back(std::move(*link));
      else out.warnings.push_back(platform::path_to_utf8(entry) + ": " + std::string{LINK_LEFT_OUT});
      continue;
    }
    out.items.push_back(make_item(name, entry, *status));
    if (status->kind == platform::FileKind::Directory) walk_folder(entry, name, store_links, out);
  }
}

}  // namespace

CollectedItems collect_update_items(const std::vector<fs::path>& sources, bool store_links) {
  CollectedItems out;
  for (const auto& given : sources) {
    fs::path source = given;
    while (source.has_relative_path() && !source.has_filename()) source = source.parent_path();

    const auto status = platform::file_status(source, /*follow_links=*/true);
    if (!status) continue;
    if (status->kind == platform::FileKind::Other) {
      out.warnings.push_back(platform::path_to_utf8(source) + ": " + std::string{NOT_REGULAR});
      continue;
    }
    std::string name = item_name(source);
    out.items.push_back(make_item(name, source, *status));
    out.items.back().follow_link = true;
    if (status->kind == platform::FileKind::Directory) walk_folder(source, name, store_links, out);
  }
  return out;
}
