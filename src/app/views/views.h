#pragma once
// The screens and the bars around them. Each draws the part it is given and
// returns what the user chose this frame; App acts on the choices, and only
// while nothing else is asked (no job runs, no window is open). A view keeps
// no state of its own; one that edits a form field in place takes the form.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/browser/browser_state.h"
#include "app/features/archive_on_screen.h"
#include "app/views/browser_layout.h"
#include "i18n/messages.h"

struct Settings;
struct EngineStatus;
class CompressForm;

// The language and theme every view is drawn in.
struct ViewLook {
  Lang lang = Lang::En;
  bool dark = true;
};

// What the user chose on the home screen this frame; App acts on it.
struct HomeChoice {
  enum class Card : std::uint8_t { None, Compress, Extract, Open };
  Card card = Card::None;
  bool clear_history = false;
  std::optional<std::string> open_recent;
};

HomeChoice draw_home_view(const Settings& settings);

// The bar above every screen. `greyed`: its buttons are drawn disabled
// while a job runs or a window is open.
struct HeaderBarShown {
  ViewLook look;
  bool on_home = true;
  bool greyed = false;
  std::string engine_version;
  // In the browser, Back goes to the folder before and Home beside it home.
  bool in_browser = false;
};
struct HeaderChoice {
  bool go_back = false;
  bool go_home = false;
  std::optional<Lang> language;
  bool switch_theme = false;
  bool open_settings = false;
  bool open_about = false;
};
HeaderChoice draw_header_bar(const HeaderBarShown& shown);

void draw_status_bar(const EngineStatus& engine, std::uint32_t logical_processors, const ViewLook& look);

// The drop target shown while files are dragged over the window.
void draw_drop_overlay(const ViewLook& look);

// The compress screen over its form: the form's fields are edited in place,
// the rest is reported.
struct CompressScreenShown {
  ViewLook look;
  std::vector<std::string> offered_formats;
  bool can_start = false;
  std::uint32_t logical_processors = 1;
  // The message key of why the start button is greyed; none when it is not.
  std::optional<std::string_view> start_blocked_why;
};
struct CompressChoice {
  bool add_files = false;
  bool add_folder = false;
  std::optional<std::size_t> remove_input;
  bool browse_destination = false;
  std::optional<std::size_t> preset;
  bool start = false;
};
CompressChoice draw_compress_view(CompressForm& form, const CompressScreenShown& shown);

// Beside the browser's header: the code page of a zip's undeclared names.
struct NameEncodingShown {
  std::string automatic;  // the guessed code page
  std::string current;    // the one the names are read in
  bool is_automatic = true;
  bool greyed = false;
};
// The code page picked ("" = the automatic guess); none when nothing was.
std::optional<std::string> draw_name_encoding_choice(const NameEncodingShown& shown, const ViewLook& look);

// The archive browser over the archive on screen (its view state, the
// filter and the scroll, is edited in place) and the ones it was opened from.
struct BrowserScreenShown {
  ViewLook look;
  bool editable = false;
  std::span<const OpenArchive> outer;
  // None when the archive says how its names are written.
  std::optional<NameEncodingShown> name_encoding;
  BrowserColumnWidths columns;
};
struct BrowserChoice {
  enum class Action : std::uint8_t { None, ExtractAll, ExtractSelected, Test, Close, AddFiles, AddFolder, NewFolder };
  // A part of the path bar: a folder of this archive, of one it was opened
  // from (`outer_level`), or one level up.
  struct PathClick {
    std::optional<std::size_t> outer_level;
    std::uint32_t folder = 0;
    bool up = false;
  };
  Action action = Action::None;
  std::optional<PathClick> path;
  std::optional<SortColumn> sort;
  std::optional<BrowserEntry> clicked;
  SelectHow click_how = SelectHow::Plain;
  std::optional<BrowserEntry> opened;  // double click
  std::optional<BrowserEntry> menu;    // right click
  // Selected rows dragged out; the press it began with, to tell presses apart.
  std::optional<double> drag_press;
  std::optional<std::string> name_encoding;
  // A column edge dragged: the widths now, and whether the drag has ended.
  std::optional<BrowserColumnWidths> columns;
  bool columns_settled = false;
};
BrowserChoice draw_browser_view(OpenArchive& open, const BrowserScreenShown& shown);

// The rows' right-click menu, opened this frame when `open_now`.
struct RowMenuChoice {
  enum class Item : std::uint8_t {
    None, Open, OpenWithDefaultApp, Extract, ExtractHere, CopyPaths, Rename, Delete, Properties
  };
  Item item = Item::None;
  std::optional<BrowserEntry> entry;  // the row under the menu
  std::uint32_t archive_item = 0;     // its item, for OpenWithDefaultApp
};
RowMenuChoice draw_row_menu(const BrowserState& browser, bool editable, Lang lang, bool open_now);
