#pragma once
// The screens and the bars around them. Each draws from App and hands the
// user's choice to an App method; none holds state of its own.
#include <cstdint>
#include <optional>
#include <string>

class App;
struct Settings;

// What the user chose on the home screen this frame; App acts on it.
struct HomeChoice {
  enum class Card : std::uint8_t { None, Compress, Extract, Open };
  Card card = Card::None;
  bool clear_history = false;
  std::optional<std::string> open_recent;
};

void draw_header_bar(App& app);
void draw_status_bar(App& app);
HomeChoice draw_home_view(const Settings& settings);

// The drop target shown while files are dragged over the window.
void draw_drop_overlay(App& app);

// The compress screen and the archive browser.
void draw_compress_view(App& app);
void draw_browser_view(App& app);
// Beside the browser's header: the code page of a zip's undeclared names.
void draw_name_encoding_choice(App& app);
