#pragma once
// The application: the frame, the job channel and the running job, the
// services, and the parts that hold the rest (the window stack, the
// extraction's steps, the archives on screen). The frame loop owns it; tests
// drive it and its parts without a window.
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/browser/browser_state.h"
#include "app/command_line.h"
#include "app/compress/compress_form.h"
#include "app/desktop_failures.h"
#include "app/engine_status.h"
#include "app/features/archive_on_screen.h"
#include "app/features/archive_stack.h"
#include "app/features/compress_flow.h"
#include "app/features/drag_out.h"
#include "app/features/edit_flow.h"
#include "app/features/extract_flow.h"
#include "app/features/opened_copies.h"
#include "app/file_pickers.h"
#include "app/preferences/preferences.h"
#include "app/running_job.h"
#include "app/screenshot.h"
#include "app/tab_order.h"
#include "app/views/views.h"
#include "hosts/window_host.h"
#include "app/opened_copy.h"
#include "app/windows/compress_exists_window.h"
#include "app/windows/edit_windows.h"
#include "app/windows/extract_options_window.h"
#include "app/windows/modal_stack.h"
#include "app/windows/result_window.h"
#include "app/windows/warning_window.h"
#include "engine/compress_options.h"
#include "engine/compress_result.h"
#include "engine/disk_space.h"
#include "engine/estimate.h"
#include "engine/extract.h"
#include "engine/job_channel.h"
#include "engine/job_event.h"
#include "engine/name_encoding.h"
#include "engine/open_archive.h"
#include "engine/password_rules.h"
#include "engine/safety.h"
#include "platform/private_folder.h"
#include "settings/settings.h"

enum class Screen : std::uint8_t { Home = 0, Compress = 1, Browser = 2 };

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
  // Hands a file to the desktop's default application.
  std::function<void(const std::filesystem::path&)> open_file;
  // Where the two above report what the desktop did not open.
  std::shared_ptr<DesktopFailures> desktop_failures;
  // The file-manager menu entries: whether they are installed, and adding or
  // removing them (the error is the reason shown to the user).
  std::function<bool()> context_menu_installed;
  std::function<std::expected<void, std::string>(Lang)> install_context_menu;
  std::function<std::expected<void, std::string>()> uninstall_context_menu;
  // Puts text on the clipboard.
  std::function<void(const std::string&)> set_clipboard;
  // Starts a drag of files out of the window (platform/file_drag.h); none
  // when the window system has none.
  std::function<std::unique_ptr<platform::FileDrag>(std::string save_name, platform::FileDragHandlers)>
      start_file_drag;
  // It needs the dragged files before the drop ends (platform/file_drag.h).
  bool files_at_drop = false;
  // The desktop's light or dark preference, for a first start; none when
  // it does not say.
  std::function<std::optional<bool>()> desktop_prefers_dark;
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

  ~App() override;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // --- the steps of a frame that hold decisions ---------------------------
  // Acts once on the command line's start mode.
  void apply_start_mode();
  // Starts the next archive handed over for "Extract here" once nothing runs
  // and no window is open (each frame).
  void start_next_extract_here();
  // Handles every job event that has arrived, in order, without waiting.
  void drain_job_events();
  void handle_event(JobEvent event);
  // Files dropped on the window this frame.
  void handle_drop(const std::vector<std::filesystem::path>& paths);
  // Starts the size estimate 450 ms after the compress form's last change.
  void schedule_estimate(Clock::time_point now);
  // Speed and fraction of the running job.
  void update_progress(Clock::time_point now);
  // Tab, Enter, Escape and the shortcuts of this frame (reads the toolkit's
  // keys), before the frame is drawn; end_keys() after it.
  void handle_keys(Clock::time_point now);
  void end_keys();
  // Keeps frames coming while a window that opened or changed settles.
  void settle_windows();

  // --- the windows ------------------------------------------------------------
  void show_error(std::string text);
  void show_result(ResultSummary summary);
  // Asks for the password of `archive`; `use` gets it once entered.
  void ask_password(const std::filesystem::path& archive, bool wrong, std::function<void(std::string)> use,
                    std::function<void()> cancelled = {});
  enum class Shortcut : std::uint8_t { Open, Compress, CloseArchive, Quit, About };
  // Ctrl+O, Ctrl+N, Ctrl+W, Ctrl+Q, F1; nothing while a window is open.
  void use_shortcut(Shortcut shortcut);

  // --- job starters -----------------------------------------------------------
  void start_open_job(const std::filesystem::path& path, OpenFollowUp follow_up,
                      std::optional<std::string> password);
  // Asks for the password first when the archive has encrypted items and none is known.
  void start_test();
  void start_extract(ExtractOptions request, JobKind kind);
  void start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify);
  // The window's close button, Alt+F4 or Ctrl+Q: closes at once unless a job
  // runs, and then asks first.
  bool may_close() override;
  void request_close();
  bool job_running() const { return running.has_value(); }
  // The one way every job starts and ends: the record of what it is for, its
  // JobControl and phase, in the slot of its kind. A foreground job is the
  // one the progress window shows; a background one (the size estimate)
  // neither shows nor makes the app busy, and a new one cancels and replaces
  // the one before it. end_job() gives back the kind of the job that ended
  // in that slot, none when none ran.
  RunningJob& begin_job(JobKind kind, Clock::time_point now);
  std::optional<JobKind> end_job(JobSlot slot = JobSlot::Foreground);


  // --- the desktop's choosers, for the screens ------------------------------------
  // Empty when cancelled.
  FilePickers* pickers() { return services_.pickers.get(); }

  // --- browser --------------------------------------------------------------------
  // Drops the open archive and shows the one it was opened from, else the
  // home screen.
  void close_archive();
  // Takes one file item out to a private folder (only what it needs) and
  // opens it: an archive in the browser, one level deeper, anything else (or
  // with `with_default_app`) with the desktop's default application. A risky
  // item is warned about first; an encrypted one asks for the password.
  void open_item(std::uint32_t index);
  void open_item_with_default_app(std::uint32_t index);
  // Says what the desktop did not open since the last frame (each frame).
  void show_desktop_failures();

  // Reads the open zip's undeclared names in `code_page` ("" = the automatic
  // guess) and remembers the choice for this archive. Not while a job runs.
  void set_name_encoding(const std::string& code_page);
  // The code page guessed for undeclared names: the one Windows uses for the
  // interface language.
  std::string automatic_name_encoding() const;

  // --- archive browser and its windows (app_browser.cpp, app_windows.cpp) -----
  // The extract options for the selected items (all of them in view); a
  // selected folder with everything under it.
  void extract_selected();
  // "Extract here" of the row menu: the selection, beside the archive.
  void extract_selected_here();
  // Enter or a double click on a row: a folder opens in the browser (a match
  // of the filter opens with the filter cleared), a file through open_item.
  void open_entry(BrowserEntry entry);
  // The selected rows' paths in the archive, one per line, on the clipboard.
  void copy_selected_paths();
  void show_properties(BrowserEntry entry);
  // The keys the browser's list takes while no window is open (app_keys.cpp).
  void handle_browser_keys(Clock::time_point now);
  // Back (the header's button, Alt+Left): the folder visited before, else
  // out of an inner archive, else the home screen. Forward (Alt+Right): the
  // folder left by Back, or from the home screen the archive still open.
  void go_back();
  void go_forward();

  // --- what the screens and windows call -----------------------------------
  // A job is running or a window is open: screens ignore clicks.
  bool busy() const;
  // What the user chose on a screen or bar this frame; nothing while busy().
  void act_on(const HomeChoice& choice);
  void act_on(const HeaderChoice& choice);
  void act_on(const CompressChoice& choice);
  // What follows for the rows' menu this frame: not drawn (the archive on
  // screen was replaced, or clicks are ignored), drawn if open, or opened.
  enum class RowMenuStep : std::uint8_t { Hidden, Drawn, Opened };
  RowMenuStep act_on(const BrowserChoice& choice);
  void act_on(const RowMenuChoice& choice);
  // What the views are given to draw.
  ViewLook look() const { return ViewLook{settings.lang, settings.dark}; }
  HeaderBarShown header_bar_shown() const;
  CompressScreenShown compress_screen_shown() const;
  BrowserScreenShown browser_screen_shown() const;
  // Adds paths not listed yet to the compress form and shows it.
  void add_inputs(const std::vector<std::filesystem::path>& paths);
  // The archive chooser; opens the pick for browsing or for extraction.
  void choose_archive(bool extract);
  // The compress card: pick files, or go back to a form that has some.
  void choose_files_to_compress();
  void open_about_window();
  void go_home();
  // A row of the recent list: browse that archive.
  void open_recent(const std::string& path);

  // Lower-case extensions of every catalogue format, plus "001".
  const std::set<std::string>& known_extensions() const { return known_extensions_; }
  bool is_known_archive(const std::filesystem::path& path) const;

  // --- state ----------------------------------------------------------------
  std::shared_ptr<JobChannel> channel;
  std::optional<RunningJob> running;
  // The background job (the size estimate), beside the one above.
  std::optional<RunningJob> background;
  Settings settings;
  Screen screen = Screen::Home;
  CompressForm compress;
  EngineStatus engine;
  std::optional<OpenArchive> archive;
  // The archive on screen and the ones it was opened from.
  ArchiveStack archives{archive};
  // The windows over the screens, bottom to top.
  ModalStack modals;
  // Form, warning, overwrite question, job: uses the two above.
  ExtractFlow extract_flow;
  // Add, delete, rename, new folder on the archive on screen.
  EditFlow edit;
  // Items taken out to be looked at, and offered back once changed.
  OpenedCopies opened_copies{modals, archive, edit};
  // Rows dragged out onto a file manager or the desktop.
  DragOut drag_out{archive, extract_flow, opened_copies, drag_hooks()};
  // The compress screen's choosers, formats and start, over the form.
  CompressFlow compress_flow;
  // Theme, language, defaults, history, the file-manager menu; saved at once.
  Preferences preferences;
  bool close_when_job_ends = false;
  std::optional<ScreenshotState> screenshot;
  // Processors the system reports, at least 1.
  std::uint32_t logical_processors = 1;
  // Files are being dragged over the window. GLFW 3.3 reports only the drop
  // itself, so the window cannot set this yet.
  bool drag_hovering = false;

 private:
  void load_engine_status();
  ExtractFlow::Hooks extract_hooks();
  EditFlow::Hooks edit_hooks();
  DragOut::Hooks drag_hooks();
  CompressFlow::Hooks compress_hooks();
  static Preferences::Hooks preference_hooks(const AppServices& services);
  void draw();
  // The browser and its rows' menu, with what was chosen in them acted on.
  void draw_browser_screen();
  void draw_windows();
  void handle_screenshot();
  // "Stop and close": cancels the job and closes once it has ended (a
  // cancelled compression removes its partial archive).
  void stop_job_and_close(Clock::time_point now);
  void handle_opened(job_event::Opened& event, OpenFollowUp follow_up);
  void start_opening_item(std::uint32_t index, bool with_default_app);
  void ask_for_item_password(std::uint32_t index, bool with_default_app, bool wrong);
  void finish_opening_item(job_event::Extracted& event, const job_kind::OpenItem& opening);
  void handle_extracted(job_event::Extracted& event);
  void handle_tested(job_event::Tested& event);
  void handle_compressed(const std::vector<CompressResult>& results);
  void handle_estimated(std::optional<SizeEstimate> estimate, std::uint64_t request,
                        std::uint64_t input_bytes, std::uint64_t input_count, std::uint64_t links_left_out = 0);
  void launch_estimate(Clock::time_point now);
  // Cancels the size estimate on its way, if any; its answer is dropped.
  void drop_estimate(Clock::time_point now);

  AppServices services_;
  std::optional<StartMode> pending_start_;
  // "Extract here" archives waiting for the one before them to be done.
  std::deque<std::filesystem::path> queued_extract_here_;
  std::set<std::string> known_extensions_;
  std::vector<std::string_view> drawn_windows_;
  int settle_frames_ = 0;
  bool events_handled_ = false;
  bool list_was_open_ = false;
  // What the keyboard was last on, to start afresh when it changes.
  TabOrder tab_order_;
  Screen keyed_screen_ = Screen::Home;
  const ModalWindow* keyed_window_ = nullptr;
};
