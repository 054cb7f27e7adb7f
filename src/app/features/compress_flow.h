#pragma once
// The compress screen's decisions over its form: the files and folders
// choosers, the destination chooser, the formats on offer, whether it can
// start, and starting, with the "already exists" question in between
// (another name, replace, add to the existing archive, or nothing).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "app/compress/compress_form.h"
#include "app/features/edit_flow.h"
#include "app/file_pickers.h"
#include "app/windows/compress_exists_window.h"
#include "app/windows/modal_stack.h"
#include "i18n/messages.h"

class CompressFlow {
 public:
  struct Hooks {
    std::function<bool()> engine_loaded;
    std::function<bool()> job_running;
    // The desktop's choosers; none without them.
    std::function<FilePickers*()> pickers;
    std::function<Lang()> lang;
    // Picked paths go to the form (and the form is shown).
    std::function<void(const std::vector<std::filesystem::path>&)> add_inputs;
    // The format and preset of a started form, as the next defaults.
    std::function<void(const std::string& format, std::size_t preset)> remember_defaults;
    // Runs the compress job.
    std::function<void(std::vector<CompressTarget>, CompressOptions, bool verify)> start;
  };

  CompressFlow(CompressForm& form, ModalStack& modals, EditFlow& edit, Hooks hooks)
      : form_(form), modals_(modals), edit_(edit), hooks_(std::move(hooks)) {}

  // Picked paths go through add_inputs; a cancel changes nothing.
  void pick_files();
  void pick_folders();
  // The folder chooser for separate archives, otherwise the save dialog.
  void browse_destination();
  // The formats the drop-down offers: the ones the engine can write.
  std::vector<std::string> offered_formats() const;
  // The form is complete, the engine is there and no job runs.
  bool can_start() const;
  // The message key of the first reason it cannot; none when it can, or
  // when only a running job stops it (the screen is greyed then anyway).
  std::optional<std::string_view> start_blocker() const;
  // The start button: the form's options and targets, its format and preset
  // kept as the new defaults; asks first when a destination exists.
  void start();

 private:
  void answer_exists(ExistingAnswer answer, PendingCompressExists question);
  // An archive of `format` at `existing` that an update run can add to.
  bool can_add_to(const std::filesystem::path& existing, const std::string& format) const;

  CompressForm& form_;
  ModalStack& modals_;
  EditFlow& edit_;
  Hooks hooks_;
};
