// Changing the open archive in place: delete, rename, add, new folder. Each
// ends in start_edit(), which runs the change as one job.
#include <algorithm>

#include "app/app.h"
#include "base/text.h"
#include "i18n/messages.h"

namespace {

// The entry's whole path in the archive: a folder's from the tree (it may
// have no item of its own), an item's as the listing gives it.
std::string entry_path(const BrowserState& browser, BrowserEntry entry) {
  if (const auto folder = browser.folder_to_open(entry)) return browser.tree().path(*folder);
  if (const std::optional<ArchiveItem> item = browser.entry_item(entry)) return std::string(item->path);
  return {};
}

std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

bool App::archive_is_editable() const {
  return archive && archive->editable && !archives.inside() && !running;
}

void App::delete_selected() {
  if (!archive_is_editable()) return;
  std::vector<std::string> paths;
  for (const BrowserEntry entry : archive->browser.selected_entries()) {
    if (auto path = entry_path(archive->browser, entry); !path.empty()) paths.push_back(std::move(path));
  }
  if (paths.empty()) return;
  modals.open<ConfirmDeleteWindow>(std::move(paths), [this](std::vector<std::string> chosen) {
    start_edit(edit::Delete{std::move(chosen)});
  });
}

void App::rename_item(std::uint32_t index) {
  if (!archive_is_editable()) return;
  const auto& items = archive->items();
  const auto item = std::ranges::find(items, index, &ArchiveItem::index);
  if (item != items.end()) rename_path(std::string(item->path));
}

void App::rename_entry(BrowserEntry entry) {
  if (!archive_is_editable()) return;
  rename_path(entry_path(archive->browser, entry));
}

void App::rename_path(std::string path) {
  if (!archive_is_editable()) return;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty()) return;
  NameEntry entry;
  entry.purpose = NameEntry::Purpose::Rename;
  entry.folder = parent_of(path);
  entry.text = path.substr(entry.folder.empty() ? 0 : entry.folder.size() + 1);
  entry.from = std::move(path);
  open_name_entry(std::move(entry));
}

void App::new_folder() {
  if (!archive_is_editable()) return;
  NameEntry entry;
  entry.purpose = NameEntry::Purpose::NewFolder;
  entry.folder = archive->browser.tree().path(archive->browser.current_folder());
  entry.text = tr(settings.lang, "new_folder");
  open_name_entry(std::move(entry));
}

void App::open_name_entry(NameEntry entry) {
  modals.open<NameEntryWindow>(std::move(entry), [this](const NameEntry& given, std::string name) {
    finish_name_entry(given, std::move(name));
  });
}

void App::finish_name_entry(const NameEntry& entry, std::string name) {
  if (entry.purpose == NameEntry::Purpose::Rename) {
    if (joined(entry.folder, name) == entry.from) return;  // unchanged
    start_edit(edit::Rename{entry.from, joined(entry.folder, name)});
  } else {
    start_edit(edit::NewFolder{joined(entry.folder, name)});
  }
}

void App::add_to_archive() {
  if (!archive_is_editable() || !pickers()) return;
  add_paths_to_archive(pickers()->pick_files(std::string(tr(settings.lang, "add_files")), {}));
}

void App::add_paths_to_archive(std::vector<std::filesystem::path> paths) {
  if (paths.empty() || !archive_is_editable()) return;
  std::string into = archive->browser.tree().path(archive->browser.current_folder());
  start_edit(edit::Add{std::move(paths), std::move(into), false});
}
