#pragma once
// From an extraction request to a running extraction: the form (with the
// password), the safety warning, the overwrite question, then the job. Each
// step is a window on the stack; what the user chose goes on to the next.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/archive_on_screen.h"
#include "app/job_kind.h"
#include "app/windows/extract_options_window.h"
#include "app/windows/modal_stack.h"
#include "app/windows/warning_window.h"
#include "engine/extract.h"
#include "engine/job_event.h"
#include "engine/tarball_one_pass.h"

class ExtractFlow {
 public:
  struct Hooks {
    // The folder chooser; none when cancelled.
    std::function<std::optional<std::string>()> pick_folder;
    // The form's "open the folder afterwards", as the user left it last.
    std::function<bool()> open_folder_after;
    std::function<void(bool)> remember_open_folder_after;
    // Runs the checked request as a job of `kind`.
    std::function<void(ExtractOptions, JobKind)> start;
    // Opens the archive the usual way (reading its listing), then `follow_up`.
    std::function<void(std::filesystem::path, OpenFollowUp)> open;
    // Reads a tarball once into a staging folder made in `beside` (the
    // job's end comes back to staged()).
    std::function<void(std::filesystem::path archive, std::filesystem::path beside)> stage;
    // Moves what was staged into the checked request's destination.
    std::function<void(std::shared_ptr<StagedTarball>, ExtractOptions)> place;
    // An archive read once goes into the history as one opened would.
    std::function<void(const std::filesystem::path&)> remember;
  };

  // `archive` is the archive on screen; the flow acts on it while it is there.
  ExtractFlow(ModalStack& modals, const std::optional<OpenArchive>& archive, Hooks hooks)
      : modals_(modals), archive_(archive), hooks_(std::move(hooks)) {}

  // Opens the form for the archive on screen: every item, or the given indices.
  void open_form(std::optional<std::vector<std::uint32_t>> selection);
  // The checks before an extraction: risky items and room, then files that
  // exist. An extraction for an item being opened carries that as its kind.
  void check(ExtractOptions request, JobKind kind = job_kind::Extract{});

  // Started from the file itself (the file manager's "Extract here", the
  // command line, the home screen's Extract): a tarball is read once,
  // staged, checked on its listing and moved into place; anything else is
  // opened first as usual.
  void extract_here(const std::filesystem::path& archive);
  void open_form_for_file(const std::filesystem::path& archive);
  // The end of the staging job.
  void staged(const job_event::Staged& event);
  // The listing of `archive` arrived for the form: true when the form was
  // filled already (a tarball that could not be read once) and its request
  // goes on to the usual checks.
  bool resume_after_listing(const std::filesystem::path& archive);

 private:
  // What a staging job is for: extract here, or the request the form made.
  struct StagingPlan {
    std::filesystem::path archive;
    std::optional<ExtractOptions> request;
  };
  ExtractOptions request_from(ExtractForm form);
  void check_staged(std::shared_ptr<StagedTarball> staged, ExtractOptions request);
  void ask_overwrite_staged(std::shared_ptr<StagedTarball> staged, ExtractOptions request);

  void extract_with_form(ExtractForm form);
  void after_warning(WarningOutcome outcome, PendingWarning pending, JobKind kind);
  void ask_overwrite(ExtractOptions request, JobKind kind);

  ModalStack& modals_;
  const std::optional<OpenArchive>& archive_;
  Hooks hooks_;
  std::optional<StagingPlan> plan_;
  // The form's request, waiting for the usual listing.
  std::optional<StagingPlan> after_listing_;
};
