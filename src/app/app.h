#pragma once
// The application state: everything the window shows and every question the
// user has not answered yet. The frame loop owns it; screens and windows draw
// from it and write the user's choices back; state changes are methods here,
// so tests drive them without a window.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/file_pickers.h"
#include "app/screenshot.h"
#include "app/window_host.h"
#include "settings/settings.h"

enum class Screen : std::uint8_t { Home = 0, Compress = 1, Browser = 2 };

using Clock = std::chrono::steady_clock;

// What the status bar and the About window say about the engine library.
struct EngineStatus {
  bool loaded = false;
  std::string version;  // "26.02"; empty when the library does not say
  std::size_t format_count = 0;
  std::filesystem::path library_path;
  std::string error;  // why loading failed
};

// The compress form: lives as long as the application, so leaving the
// compress screen keeps what was chosen.
struct CompressForm {
  std::vector<std::filesystem::path> inputs;
  std::string destination;
  std::string format = "7z";
  std::string password;
  std::string password_repeat;
  std::string custom_volume_mb = "50";
  std::size_t preset = 1;  // row of the presets: fast, balanced, maximum
  std::size_t split = 0;   // row of the split choices
  std::uint32_t thread_count = 1;
  bool destination_edited = false;
  bool show_password = false;
  bool encrypt_file_names = false;
  bool zip_crypto = false;
  bool separate_archives = false;
  bool verify = true;

  // Last change that affects the estimate; none when no estimate is due.
  std::optional<Clock::time_point> last_change;
};

// What App needs from the outside world; tests replace each piece.
struct AppServices {
  WindowHost* host = nullptr;
  std::unique_ptr<FilePickers> pickers;
  // Where the settings live (the user's settings file by default).
  std::filesystem::path settings_file;
  // Fonts and both themes, before the first frame; then the theme switch.
  std::function<void(bool dark)> install_fonts_and_theme;
  std::function<void(bool dark)> use_theme;
  // Shows a folder in the file manager.
  std::function<void(const std::filesystem::path&)> open_folder;
  // Whether the file-manager menu entries are installed.
  std::function<bool()> context_menu_installed;
};

class MainWindow;

// The real services: GTK choosers, the user's settings file, the toolkit's
// fonts and themes, the desktop's file manager.
AppServices desktop_services(MainWindow& window);

class App final : public FrameClient {
 public:
  App(AppServices services, StartMode start, std::optional<std::filesystem::path> screenshot);

  // One frame, called by the window between the toolkit's NewFrame and Render.
  void frame() override;

  // --- the steps of a frame that hold decisions ---------------------------
  // Acts once on the command line's start mode.
  void apply_start_mode();
  // Files dropped on the window this frame.
  void handle_drop(const std::vector<std::filesystem::path>& paths);

  // --- what the screens and windows call -----------------------------------
  // A job is running or a window is open: screens ignore clicks.
  bool busy() const;
  // Adds paths not listed yet to the compress form and shows it.
  void add_inputs(const std::vector<std::filesystem::path>& paths);
  // The archive chooser; opens the pick for browsing or for extraction.
  void choose_archive(bool extract);
  // The compress card: pick files, or go back to a form that has some.
  void choose_files_to_compress();
  void set_dark(bool dark);
  void set_language(Lang lang);
  void clear_history();
  void open_settings_window();
  void open_about_window();
  void go_home();
  // A row of the recent list: browse that archive.
  void open_recent(const std::string& path);
  void save_settings_now();

  // Lower-case extensions of every catalogue format, plus "001".
  const std::set<std::string>& known_extensions() const { return known_extensions_; }
  bool is_known_archive(const std::filesystem::path& path) const;

  // --- state ----------------------------------------------------------------
  Settings settings;
  Screen screen = Screen::Home;
  CompressForm compress;
  EngineStatus engine;
  bool context_menu_installed = false;
  bool about_open = false;
  bool settings_open = false;
  std::optional<std::string> error_notice;
  std::optional<ScreenshotState> screenshot;
  // Processors the system reports, at least 1.
  std::uint32_t logical_processors = 1;
  // Files are being dragged over the window. GLFW 3.3 reports only the drop
  // itself, so the window cannot set this yet.
  bool drag_hovering = false;

 private:
  void load_engine_status();
  void draw();
  void handle_screenshot();

  AppServices services_;
  std::optional<StartMode> pending_start_;
  std::set<std::string> known_extensions_;
};
