#pragma once
// The application state: everything the window shows and every question the
// user has not answered yet. The frame loop owns it; screens and windows draw
// from it and write the user's choices back; state changes are methods here,
// so tests drive them without a window.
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
#include "app/file_pickers.h"
#include "app/running_job.h"
#include "app/screenshot.h"
#include "app/window_host.h"
#include "app/windows/window_answer.h"
#include "app/windows/window_kind.h"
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

// What the status bar and the About window say about the engine library.
struct EngineStatus {
  bool loaded = false;
  std::string version;  // "26.02"; empty when the library does not say
  std::size_t format_count = 0;
  std::filesystem::path library_path;
  std::string library_date;  // the library file's date, "2024-05-31"; empty when unknown
  std::string error;  // why loading failed
  std::vector<std::string> passed_over;  // libraries found first and not used, "path: reason"
};

// A file taken out of the archive and opened, as it was when last looked at.
struct OpenedCopy {
  std::string item_path;  // where it lives in the archive
  std::filesystem::path file;
  std::filesystem::file_time_type modified{};
  std::uintmax_t size = 0;
};

// The archive on screen in the browser.
struct OpenArchive {
  std::filesystem::path path;
  std::string format;
  // The interface's own copy of the listing with the filter and the
  // selection, read every frame without a lock.
  BrowserState browser;
  // The engine's archive, shared with the test and extract jobs.
  std::shared_ptr<SharedArchive> shared;
  std::optional<std::string> password;
  // The last test or extraction failed as a wrong password would: the next
  // password question says so.
  bool password_wrong = false;
  bool any_encrypted = false;
  // The row whose Properties window is open.
  std::optional<BrowserEntry> properties;
  // It can be changed in place (add, delete, rename, new folder): a format
  // the engine writes, not a volume set, not a copy taken out of another archive.
  bool editable = false;
  // Otherwise the message key of why not, shown beside the actions.
  std::string_view read_only_why;
  // A zip whose names are not UTF-8: their bytes, and the code page they are
  // read in now. Empty for every other archive.
  StoredNames stored_names;
  std::string name_encoding;
  // Where items opened from this archive are taken out to; removed with it.
  std::optional<platform::PrivateFolder> private_folder;
  // Files opened from it, watched for changes to offer putting them back.
  std::vector<OpenedCopy> opened_copies;

  const Listing& items() const { return browser.items(); }
};

// The extract options window's form.
enum class OverwriteChoice : std::uint8_t { Ask = 0, Replace = 1, Skip = 2, Rename = 3 };

struct ExtractForm {
  std::string destination;
  // The folder named after the archive the program proposed: kept as it
  // stands, the run never reaches it through a link.
  std::string proposed;
  std::string password;
  std::optional<std::vector<std::uint32_t>> selection;  // none: every item
  std::size_t selected_count = 0;
  OverwriteChoice overwrite = OverwriteChoice::Ask;
  bool open_folder_after = true;
  bool password_wrong = false;  // the last password tried was wrong
};

// Flagged items, or files that do not fit, waiting for the pre-extraction
// warning's answer.
struct PendingWarning {
  ExtractOptions request;
  std::vector<SuspiciousItem> flagged;
  std::optional<SpaceShortfall> space;
};

// Files that already exist, waiting for the overwrite question's answer.
struct PendingOverwrite {
  ExtractOptions request;
  std::uint64_t existing = 0;
};

enum class PasswordPurpose : std::uint8_t { Open, Test, OpenItem, Edit };

struct PasswordPrompt {
  std::filesystem::path archive;
  std::string text;
  bool wrong = false;  // the last try was wrong
  PasswordPurpose after = PasswordPurpose::Open;
  OpenFollowUp follow_up = OpenFollowUp::Browse;  // for an open
};

enum class ResultState : std::uint8_t { Done, Problems, Cancelled };

// What the result window shows when a job has ended.
struct ResultSummary {
  ResultState state = ResultState::Done;
  std::vector<std::string> lines;
  struct Digest {
    std::string file_name;
    std::string sha256;
  };
  std::vector<Digest> digests;
  // Worded in the interface's language when drawn.
  std::vector<EngineError> errors;
  std::vector<EngineError> warnings;
  std::optional<std::filesystem::path> folder;  // what "Open folder" opens
};

// Items waiting for "Delete" to be confirmed, by path in the archive.
struct PendingDelete {
  std::vector<std::string> paths;
};

// The name window of Rename and New folder.
struct NameEntry {
  enum class Purpose : std::uint8_t { Rename, NewFolder };
  Purpose purpose = Purpose::Rename;
  std::string from;    // Rename: the item's whole path
  std::string folder;  // the folder the name goes in ("" is the top)
  std::string text;
  bool invalid = false;  // the last name tried cannot be used
};

// An item being taken out of the archive to be opened.
struct OpeningItem {
  std::uint32_t index = 0;
  bool with_default_app = false;  // false: an archive opens in the browser
  std::filesystem::path folder;   // the private folder it goes to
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
  // Hands a file to the desktop's default application.
  std::function<void(const std::filesystem::path&)> open_file;
  // The file-manager menu entries: whether they are installed, and adding or
  // removing them (the error is the reason shown to the user).
  std::function<bool()> context_menu_installed;
  std::function<std::expected<void, std::string>(Lang)> install_context_menu;
  std::function<std::expected<void, std::string>()> uninstall_context_menu;
  // Puts text on the clipboard.
  std::function<void(const std::string&)> set_clipboard;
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
  // Enter, Escape and the shortcuts of this frame (reads the toolkit's keys).
  void handle_keys(Clock::time_point now);
  // Keeps frames coming while a window that opened or changed settles.
  void settle_windows();

  // --- the windows ------------------------------------------------------------
  // The open windows, bottom to top; the last one has the keyboard.
  std::vector<WindowKind> open_windows() const;
  // Enter presses the top window's default button; Escape cancels or closes it.
  void press_enter(Clock::time_point now);
  void press_escape(Clock::time_point now);
  // Acts on what the user did in `window`: its buttons, Enter and Escape.
  void answer(WindowKind window, WindowAnswer answer, Clock::time_point now);
  enum class Shortcut : std::uint8_t { Open, Compress, CloseArchive, Quit, About };
  // Ctrl+O, Ctrl+N, Ctrl+W, Ctrl+Q, F1; nothing while a window is open.
  void use_shortcut(Shortcut shortcut);

  // --- job starters -----------------------------------------------------------
  void start_open_job(const std::filesystem::path& path, OpenFollowUp follow_up,
                      std::optional<std::string> password);
  // Asks for the password first when the archive has encrypted items and none is known.
  void start_test();
  // The checks before an extraction: risky items, then files that exist.
  void confirm_extract(ExtractOptions request);
  void start_extract(ExtractOptions request);
  void start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify);
  // The compress screen's start button: the form's options and targets, its
  // format and preset saved as the new defaults.
  void start_compress_from_form();
  // The answer to "already exists": the next free name, replace, add the
  // inputs to the existing archive, or nothing.
  enum class ExistingAnswer : std::uint8_t { KeepBoth, Replace, AddTo, Cancel };
  void answer_compress_exists(ExistingAnswer answer);
  // The window's close button, Alt+F4 or Ctrl+Q: closes at once unless a job
  // runs, and then asks first.
  bool may_close() override;
  void request_close();
  // "Stop and close": cancels the job and closes once it has ended (a
  // cancelled compression removes its partial archive).
  void stop_job_and_close(Clock::time_point now);
  // Changes the open archive in place (add, delete, rename, new folder) on a
  // worker with the progress window; asks for the password first when the
  // archive has encrypted items and none is known; reads the listing again
  // once it has changed.
  void start_edit(EditRequest request);
  bool job_running() const { return running.has_value(); }

  // --- the progress window ------------------------------------------------------
  void toggle_pause(Clock::time_point now);
  void cancel_job(Clock::time_point now);

  // --- extract options window ---------------------------------------------------
  // Opens the form for the open archive: every item, or the given indices.
  void open_extract_options(std::optional<std::vector<std::uint32_t>> selection);
  // Extract: saves the open-folder choice, closes the form and checks the request.
  void confirm_extract_form();
  void cancel_extract_form();

  // --- pre-extraction warning, overwrite question, password prompt ------------
  void warning_extract_safe();
  void warning_extract_anyway();
  void warning_cancel();
  void answer_overwrite(Overwrite policy);
  void overwrite_cancel();
  // OK with an empty entry does nothing.
  void confirm_password();
  void cancel_password();

  // --- the desktop's choosers, for the screens ------------------------------------
  // Empty when cancelled.
  FilePickers* pickers() { return services_.pickers.get(); }

  // --- result window ----------------------------------------------------------------
  // Shows a folder in the file manager.
  void show_folder(const std::filesystem::path& folder);

  // --- browser --------------------------------------------------------------------
  // Drops the open archive and shows the one it was opened from, else the
  // home screen.
  void close_archive();
  // Up one folder; at the top of an archive opened inside another, back out
  // to the outer one.
  void browser_go_up();
  // Back out to the archive `level` steps from the outermost (0) and into
  // one of its folders: a click on an outer part of the path bar.
  void return_to_outer(std::size_t level, std::uint32_t folder);
  // Takes one file item out to a private folder (only what it needs) and
  // opens it: an archive in the browser, one level deeper, anything else (or
  // with `with_default_app`) with the desktop's default application. A risky
  // item is warned about first; an encrypted one asks for the password.
  void open_item(std::uint32_t index);
  void open_item_with_default_app(std::uint32_t index);
  // Looks, once a second, whether a file opened from an editable archive has
  // changed, and asks whether it goes back in (app_put_back.cpp).
  void check_opened_copies(Clock::time_point now);
  void put_back_changed_copy();
  void keep_changed_copy_out();

  // Reads the open zip's undeclared names in `code_page` ("" = the automatic
  // guess) and remembers the choice for this archive. Not while a job runs.
  void set_name_encoding(const std::string& code_page);
  // The code page guessed for undeclared names: the one Windows uses for the
  // interface language.
  std::string automatic_name_encoding() const;

  // --- archive browser and its windows (app_browser.cpp, app_windows.cpp) -----
  // The extract options for the selected items, hidden ones included; a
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
  // The keys the browser takes while no window is open (app_keys.cpp).
  void handle_browser_keys();

  // --- editing the archive (app_edit.cpp) -----------------------------------
  // `index` is an ArchiveItem::index. Rename, Delete, Add and New folder are
  // offered only while archive_is_editable().
  bool archive_is_editable() const;
  void delete_selected();
  void rename_item(std::uint32_t index);
  // A row's Rename: a folder goes by its path, as one only implied by
  // deeper paths has no item.
  void rename_entry(BrowserEntry entry);
  // The name window for the item or folder at `path` in the archive.
  void rename_path(std::string path);
  void add_to_archive();
  void new_folder();
  // Files dropped on the browser of an editable archive go into the folder on screen.
  void add_paths_to_archive(std::vector<std::filesystem::path> paths);
  // The delete question's and the name window's buttons.
  void confirm_delete();
  void cancel_delete();
  void confirm_name_entry();
  void cancel_name_entry();
  // The extract options can be confirmed: a destination that is not blank,
  // and a password when the archive has encrypted items.
  bool extract_form_ready() const;
  // The folder chooser; a picked folder replaces the destination.
  void browse_extract_destination();
  // "Copy" of a digest row: "digest  name", as checksum files write it.
  void copy_digest(std::size_t row);
  // "Copy all": one "digest  name" line per part.
  void copy_all_digests();
  void close_result();
  void close_error_notice();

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
  // Turns the file-manager menu on or off; a failure becomes the error
  // notice. The state is read again either way.
  void set_context_menu(bool on);
  void open_about_window();
  void go_home();
  // A row of the recent list: browse that archive.
  void open_recent(const std::string& path);
  void save_settings_now();

  // --- settings window (app_settings.cpp) -------------------------------------
  // 1..logical_processors; all of them is stored as 0.
  void set_default_threads(std::uint32_t threads);
  void set_default_verify(bool verify);
  void set_open_folder_after(bool open);

  // --- compress screen and options panel (app_compress.cpp) -----------------
  // Picked paths go through add_inputs; a cancel changes nothing.
  void pick_files_to_add();
  void pick_folders_to_add();
  // The folder picker for separate archives, otherwise the save dialog.
  void browse_destination();
  // The formats the drop-down offers: the ones the engine can write.
  std::vector<std::string> offered_formats() const;
  // The form is complete, the engine is there and no job runs.
  bool can_start_compress() const;

  // Lower-case extensions of every catalogue format, plus "001".
  const std::set<std::string>& known_extensions() const { return known_extensions_; }
  bool is_known_archive(const std::filesystem::path& path) const;

  // --- state ----------------------------------------------------------------
  std::shared_ptr<JobChannel> channel;
  std::optional<RunningJob> running;
  Settings settings;
  Screen screen = Screen::Home;
  CompressForm compress;
  EngineStatus engine;
  bool context_menu_installed = false;
  std::optional<OpenArchive> archive;
  // The archives an inner archive was opened from, outermost first.
  std::vector<OpenArchive> outer_archives;
  std::optional<OpeningItem> opening_item;
  // An opened file that changed, waiting for "put it back?" to be answered.
  std::optional<OpenedCopy> changed_copy;
  Clock::time_point next_copy_check_{};  // when opened copies are looked at next
  std::optional<ExtractForm> extract_form;
  std::optional<PendingWarning> pending_warning;
  std::optional<PendingOverwrite> pending_overwrite;
  // The edit running or waiting for its password.
  std::optional<EditRequest> pending_edit;
  std::optional<PendingDelete> pending_delete;
  std::optional<NameEntry> name_entry;
  std::optional<PasswordPrompt> password_prompt;
  std::optional<ResultSummary> result;
  std::optional<std::string> error_notice;
  // Compress was pressed while a destination already exists.
  struct PendingCompressExists {
    std::vector<CompressTarget> targets;
    CompressOptions options;
    bool verify = true;
    std::string name;  // the first destination taken, as shown
    bool can_add = false;  // one archive of the chosen format that can be updated
  };
  std::optional<PendingCompressExists> compress_exists;
  bool close_question = false;
  bool close_when_job_ends = false;
  bool about_open = false;
  bool settings_open = false;
  std::optional<ScreenshotState> screenshot;
  // Processors the system reports, at least 1.
  std::uint32_t logical_processors = 1;
  // Files are being dragged over the window. GLFW 3.3 reports only the drop
  // itself, so the window cannot set this yet.
  bool drag_hovering = false;

 private:
  void load_engine_status();
  void draw();
  void draw_windows();
  void handle_screenshot();
  void answer_settings(WindowAnswer answer);
  void continue_extract(ExtractOptions request);  // the overwrite step onwards
  void handle_opened(job_event::Opened& event);
  void start_opening_item(std::uint32_t index, bool with_default_app);
  void finish_opening_item(job_event::Extracted& event);
  void remember_opened_copy(const std::string& item_path, const std::filesystem::path& file);
  void handle_extracted(job_event::Extracted& event);
  void handle_tested(job_event::Tested& event);
  void handle_edited(job_event::Edited& event);
  void handle_compressed(const std::vector<CompressResult>& results);
  void handle_estimated(std::optional<SizeEstimate> estimate, std::uint64_t request,
                        std::uint64_t input_bytes, std::uint64_t input_count);
  void launch_estimate();
  // An archive of `format` at `existing` that an update run can add to.
  bool can_add_to(const std::filesystem::path& existing, const std::string& format) const;

  AppServices services_;
  std::optional<StartMode> pending_start_;
  // "Extract here" archives waiting for the one before them to be done.
  std::deque<std::filesystem::path> queued_extract_here_;
  std::set<std::string> known_extensions_;
  std::vector<WindowKind> drawn_windows_;
  int settle_frames_ = 0;
  bool events_handled_ = false;
  bool list_was_open_ = false;
};
