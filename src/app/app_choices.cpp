// What the views are given, and what App does with what the user chose in
// them. Every choice waits for nothing else to be asked: no clicks count
// while a job runs or a window is open.
#include "app/app.h"
#include "app/column_widths.h"
#include "platform/path_text.h"

void App::act_on(const HomeChoice& choice) {
  if (busy()) return;
  switch (choice.card) {
    case HomeChoice::Card::None: break;
    case HomeChoice::Card::Compress: choose_files_to_compress(); break;
    case HomeChoice::Card::Extract: choose_archive(true); break;
    case HomeChoice::Card::Open: choose_archive(false); break;
  }
  if (choice.clear_history) preferences.clear_history();
  if (choice.open_recent) open_recent(*choice.open_recent);
}

HeaderBarShown App::header_bar_shown() const {
  return HeaderBarShown{look(), screen == Screen::Home, busy(), engine.version, screen == Screen::Browser};
}

void App::act_on(const HeaderChoice& choice) {
  if (busy()) return;
  if (choice.go_back) go_back();
  if (choice.go_home) go_home();
  if (choice.language) preferences.set_language(*choice.language);
  if (choice.switch_theme) preferences.set_dark(!settings.dark);
  if (choice.open_settings) preferences.open_window();
  if (choice.open_about) open_about_window();
}

CompressScreenShown App::compress_screen_shown() const {
  return CompressScreenShown{look(), compress_flow.offered_formats(), compress_flow.can_start(), logical_processors,
                             compress_flow.start_blocker()};
}

void App::act_on(const CompressChoice& choice) {
  if (busy()) return;
  if (choice.browse_destination) compress_flow.browse_destination();
  if (choice.preset) compress.set_preset(*choice.preset);
  if (choice.remove_input) compress.remove_input(*choice.remove_input);
  if (choice.add_files) compress_flow.pick_files();
  if (choice.add_folder) compress_flow.pick_folders();
  if (choice.start) compress_flow.start();
}

BrowserScreenShown App::browser_screen_shown() const {
  BrowserScreenShown shown{look(), edit.editable(), archives.outer(), std::nullopt,
                           column_widths_from(settings.browser_columns)};
  if (archive && !archive->stored_names.empty()) {
    const bool is_automatic = !settings.name_encodings.contains(platform::path_to_utf8(archive->path));
    shown.name_encoding = NameEncodingShown{automatic_name_encoding(), archive->name_encoding, is_automatic, busy()};
  }
  return shown;
}

void App::draw_browser_screen() {
  if (!archive) return;
  const RowMenuStep menu = act_on(draw_browser_view(*archive, browser_screen_shown()));
  if (menu == RowMenuStep::Hidden || !archive) return;
  act_on(draw_row_menu(archive->browser, edit.editable(), settings.lang, menu == RowMenuStep::Opened));
}

App::RowMenuStep App::act_on(const BrowserChoice& choice) {
  if (busy() || !archive) return RowMenuStep::Hidden;
  BrowserState& browser = archive->browser;
  if (choice.path) {
    // Backing out replaces the archive on screen: nothing below may use it.
    if (choice.path->up) {
      archives.go_up();
      return RowMenuStep::Hidden;
    }
    if (choice.path->outer_level) {
      archives.return_to(*choice.path->outer_level, choice.path->folder);
      return RowMenuStep::Hidden;
    }
    browser.open_folder(choice.path->folder);
  }
  if (choice.sort) browser.sort_by(*choice.sort);
  if (choice.columns) {
    settings.browser_columns = stored_column_widths(*choice.columns);
    // Saved once the drag ends, not every frame of it.
    if (choice.columns_settled) preferences.save();
  }
  if (choice.clicked) browser.click(*choice.clicked, choice.click_how);
  if (choice.opened) open_entry(*choice.opened);
  if (choice.drag_press) drag_out.start(archive->browser, *choice.drag_press);
  RowMenuStep menu = RowMenuStep::Drawn;
  if (choice.menu) {
    // The menu acts on the selection; a row outside it becomes the selection.
    if (browser.is_selected(*choice.menu))
      browser.set_cursor(*choice.menu);
    else
      browser.click(*choice.menu, SelectHow::Plain);
    menu = RowMenuStep::Opened;
  }
  using Action = BrowserChoice::Action;
  switch (choice.action) {
    case Action::ExtractAll: extract_flow.open_form(std::nullopt); break;
    case Action::ExtractSelected: extract_selected(); break;
    case Action::Test: start_test(); break;
    case Action::Close: close_archive(); return RowMenuStep::Hidden;
    case Action::AddFiles: edit.add_files(); break;
    case Action::AddFolder: edit.add_folders(); break;
    case Action::NewFolder: edit.new_folder(); break;
    case Action::None: break;
  }
  // Reads the listing again: after everything that points into the old one.
  if (choice.name_encoding) set_name_encoding(*choice.name_encoding);
  return archive ? menu : RowMenuStep::Hidden;
}

void App::act_on(const RowMenuChoice& choice) {
  if (busy() || !archive) return;
  using Item = RowMenuChoice::Item;
  switch (choice.item) {
    case Item::None: break;
    case Item::Open:
      if (choice.entry) open_entry(*choice.entry);
      break;
    case Item::OpenWithDefaultApp: open_item_with_default_app(choice.archive_item); break;
    case Item::Extract: extract_selected(); break;
    case Item::ExtractHere: extract_selected_here(); break;
    case Item::CopyPaths: copy_selected_paths(); break;
    case Item::Rename:
      if (choice.entry && edit.editable()) edit.rename_entry(*choice.entry);
      break;
    case Item::Delete:
      if (edit.editable()) edit.delete_selected();
      break;
    case Item::Properties:
      if (choice.entry) show_properties(*choice.entry);
      break;
  }
}
