#include "engine/update_items.h"

#include <algorithm>
#include <system_error>

#include "platform/file_status.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view NOT_REGULAR = "ignorado: não é um arquivo comum nem uma pasta";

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
  std::string name = named.filename().string();
  return name.empty() ? "item" : name;
}

void walk_folder(const fs::path& folder, const std::string& prefix, CollectedItems& out) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it{folder, ec}, end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  std::ranges::stable_sort(entries, [](const fs::path& a, const fs::path& b) {
    return a.filename().native() < b.filename().native();
  });

  for (const auto& entry : entries) {
    const auto status = platform::file_status(entry, /*follow_links=*/false);
    if (!status || status->kind == platform::FileKind::Symlink) continue;
    if (status->kind == platform::FileKind::Other) {
      out.warnings.push_back(entry.string() + ": " + std::string{NOT_REGULAR});
      continue;
    }
    std::string name = prefix + "/" + entry.filename().string();
    out.items.push_back(make_item(name, entry, *status));
    if (status->kind == platform::FileKind::Directory) walk_folder(entry, name, out);
  }
}

}  // namespace

CollectedItems collect_update_items(const std::vector<fs::path>& sources) {
  CollectedItems out;
  for (const auto& given : sources) {
    fs::path source = given;
    while (source.has_relative_path() && !source.has_filename()) source = source.parent_path();

    const auto status = platform::file_status(source, /*follow_links=*/true);
    if (!status) continue;
    if (status->kind == platform::FileKind::Other) {
      out.warnings.push_back(source.string() + ": " + std::string{NOT_REGULAR});
      continue;
    }
    std::string name = item_name(source);
    out.items.push_back(make_item(name, source, *status));
    if (status->kind == platform::FileKind::Directory) walk_folder(source, name, out);
  }
  return out;
}
