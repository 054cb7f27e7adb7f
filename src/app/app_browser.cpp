// The browser's actions that reach beyond the listing.
#include "app/app.h"
#include "app/windows/properties_window.h"
#include "app/extract_paths.h"

void App::extract_selected() {
  if (!archive || archive->browser.selected_count() == 0) return;
  extract_flow.open_form(archive->browser.selected_items());
}

void App::extract_selected_here() {
  if (!archive || archive->browser.selected_count() == 0) return;
  std::vector<std::uint32_t> selection = archive->browser.selected_items();
  // The password is asked for in the options window.
  if (archive->any_encrypted && !archive->password) {
    extract_flow.open_form(std::move(selection));
    return;
  }
  ExtractOptions request;
  request.destination = extract_here_destination(archive->path, archive->items());
  request.destination_picked = request.destination != archive->path.parent_path();
  request.selection = std::move(selection);
  request.password = archive->password;
  request.open_folder_after = settings.open_folder_after;
  request.ask_overwrite = true;
  extract_flow.check(std::move(request));
}

void App::open_entry(BrowserEntry entry) {
  if (!archive) return;
  BrowserState& browser = archive->browser;
  if (const auto folder = browser.folder_to_open(entry)) {
    // From the filter's matches the user goes to where the match lives.
    browser.set_filter({});
    browser.open_folder(*folder);
  } else if (const auto item = browser.entry_item(entry)) {
    open_item(item->index);
  }
}

void App::copy_selected_paths() {
  if (!archive || !services_.set_clipboard) return;
  const BrowserState& browser = archive->browser;
  std::string lines;
  for (BrowserEntry entry : browser.selected_entries()) {
    if (!lines.empty()) lines += '\n';
    if (is_folder_entry(entry))
      lines += browser.tree().path(entry_id(entry));
    else
      lines += browser.items().path(entry_id(entry));
  }
  if (!lines.empty()) services_.set_clipboard(lines);
}

void App::show_properties(BrowserEntry entry) {
  if (!archive) return;
  // A row of a larger selection stands for all of it.
  const BrowserState& browser = archive->browser;
  std::vector<BrowserEntry> entries{entry};
  if (browser.is_selected(entry) && browser.selected_count() > 1) entries = browser.selected_entries();
  modals.open<PropertiesWindow>([this]() -> const BrowserState* { return archive ? &archive->browser : nullptr; },
                                std::move(entries), !archive->packed_as_one);
}
