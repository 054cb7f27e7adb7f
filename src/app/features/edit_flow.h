#pragma once
// Changing the archive on screen in place: delete (asked first), rename and
// new folder (the name window), add, and putting a changed copy back. Each
// runs as one edit job; an encrypted archive asks for its password first and
// again when it was wrong. The job's end reads the listing again, or says why
// the archive could not change.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/features/archive_on_screen.h"
#include "app/features/archive_stack.h"
#include "app/windows/edit_windows.h"
#include "app/windows/modal_stack.h"
#include "app/windows/result_window.h"
#include "engine/archive_edit.h"
#include "engine/job_event.h"
#include "i18n/messages.h"

class EditFlow {
 public:
  struct Hooks {
    // A job runs: nothing starts.
    std::function<bool()> job_running;
    // Runs the edit job on the archive at the path.
    std::function<void(const std::filesystem::path&, EditRequest, EditOptions)> run;
    // Reads the archive at the path again, into the browser.
    std::function<void(const std::filesystem::path&, std::optional<std::string> password)> read_again;
    // The files chooser for Add; empty when cancelled.
    std::function<std::vector<std::filesystem::path>()> pick_files;
    // The folders chooser for Add; empty when cancelled.
    std::function<std::vector<std::filesystem::path>()> pick_folders;
    std::function<void(ResultSummary)> show_result;
    std::function<Lang()> lang;
    // Worker threads for the engine.
    std::function<std::uint32_t()> threads;
  };

  EditFlow(ModalStack& modals, std::optional<OpenArchive>& archive, const ArchiveStack& archives, Hooks hooks)
      : modals_(modals), archive_(archive), archives_(archives), hooks_(std::move(hooks)) {}

  // Rename, Delete, Add and New folder are offered only while this holds: an
  // archive the engine writes, not one opened from inside another, no job.
  bool editable() const;

  // The selected rows, after the delete question.
  void delete_selected();
  // `index` is an ArchiveItem::index.
  void rename_item(std::uint32_t index);
  // A row's Rename: a folder goes by its path, as one only implied by deeper
  // paths has no item.
  void rename_entry(BrowserEntry entry);
  // The name window for the item or folder at `path` in the archive.
  void rename_path(std::string path);
  // The name window for a new folder in the folder on screen.
  void new_folder();
  // The files chooser, then the picked files into the folder on screen.
  void add_files();
  // The folders chooser, then the picked folders, with all they hold.
  void add_folders();
  // Files dropped on the browser go into the folder on screen.
  void add_paths(std::vector<std::filesystem::path> paths);
  // Changes the archive on screen; asks for the password first when it has
  // encrypted items and none is known.
  void start(EditRequest request);
  // Adds to an archive that is not on screen (the compress form's "add to
  // the existing archive"); it is shown once changed.
  void start_on(const std::filesystem::path& archive, EditRequest request, EditOptions options);
  // The edit job's end.
  void finished(const job_event::Edited& event);

  // The edit running or waiting for its password.
  const std::optional<EditRequest>& pending() const { return pending_; }

 private:
  void open_name_entry(NameEntry entry);
  void finish_name_entry(const NameEntry& entry, std::string name);
  void ask_password();

  ModalStack& modals_;
  std::optional<OpenArchive>& archive_;
  const ArchiveStack& archives_;
  Hooks hooks_;
  std::optional<EditRequest> pending_;
};
