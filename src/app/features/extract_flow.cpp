#include "app/features/extract_flow.h"

#include <algorithm>
#include <set>

#include "app/extract_paths.h"
#include "app/windows/overwrite_window.h"
#include "base/text.h"
#include "platform/path_text.h"

namespace {

// The extract-here rule for the proposed folder: when every item already sits
// under a top folder of that name, extract beside it, not into proj/proj.
std::filesystem::path proposed_folder(const OpenArchive& open) {
  std::filesystem::path folder = default_extract_folder(open.path);
  const std::string name = platform::path_to_utf8(folder.filename());
  const auto& items = open.items();
  const bool nested = !items.empty() && std::all_of(items.begin(), items.end(), [&](const ArchiveItem& item) {
    return base::ascii_iequals(std::string_view(item.path).substr(0, item.path.find_first_of("/\\")), name);
  });
  return nested ? folder.parent_path() : folder;
}

}  // namespace

void ExtractFlow::open_form(std::optional<std::vector<std::uint32_t>> selection) {
  if (!archive_) return;
  const OpenArchive& archive = *archive_;
  ExtractForm form;
  const std::filesystem::path folder = proposed_folder(archive);
  form.destination = platform::path_to_utf8(folder);
  if (folder != archive.path.parent_path()) form.proposed = form.destination;
  form.password = archive.password.value_or("");
  form.password_wrong = archive.password_wrong;
  form.needs_password = archive.any_encrypted;
  form.selected_count = selection ? selection->size() : 0;
  form.selection = std::move(selection);
  form.overwrite = OverwriteChoice::Ask;
  form.open_folder_after = !hooks_.open_folder_after || hooks_.open_folder_after();
  ExtractOptionsWindow::Actions actions;
  actions.pick_folder = hooks_.pick_folder;
  actions.extract = [this](ExtractForm filled) { extract_with_form(std::move(filled)); };
  modals_.open<ExtractOptionsWindow>(std::move(form), std::move(actions));
}

// Extract: keeps the open-folder choice and checks the request.
void ExtractFlow::extract_with_form(ExtractForm form) {
  if (hooks_.remember_open_folder_after) hooks_.remember_open_folder_after(form.open_folder_after);

  ExtractOptions request;
  request.destination = platform::path_from_utf8(base::trim(form.destination));
  request.destination_picked = !form.proposed.empty() && request.destination == platform::path_from_utf8(form.proposed);
  request.selection = std::move(form.selection);
  if (!form.password.empty()) request.password = form.password;
  request.open_folder_after = form.open_folder_after;
  switch (form.overwrite) {
    case OverwriteChoice::Ask:
      request.ask_overwrite = true;
      request.overwrite = Overwrite::Replace;
      break;
    case OverwriteChoice::Replace:
      request.overwrite = Overwrite::Replace;
      break;
    case OverwriteChoice::Skip:
      request.overwrite = Overwrite::Skip;
      break;
    case OverwriteChoice::Rename:
      request.overwrite = Overwrite::Rename;
      break;
  }
  check(std::move(request));
}

void ExtractFlow::check(ExtractOptions request, JobKind kind) {
  if (!archive_) return;
  const OpenArchive& archive = *archive_;
  auto flagged = find_suspicious(archive.items(), request.selection);
  auto space = space_shortfall(archive.items(), request.selection, request.destination);
  if (!flagged.empty() || space) {
    modals_.open<WarningWindow>(PendingWarning{std::move(request), std::move(flagged), space},
                               [this, kind](WarningOutcome outcome, PendingWarning pending) {
                                 after_warning(outcome, std::move(pending), kind);
                               });
    return;
  }
  ask_overwrite(std::move(request), std::move(kind));
}

void ExtractFlow::ask_overwrite(ExtractOptions request, JobKind kind) {
  if (!archive_) return;
  const OpenArchive& archive = *archive_;
  if (request.ask_overwrite) {
    auto existing = find_existing(archive.items(), request.selection, request.destination,
                                  input_identities(archive.path), kOverwriteNamed);
    if (existing.count > 0) {
      modals_.open<OverwriteWindow>(PendingOverwrite{std::move(request), existing.count, std::move(existing.first)},
                                   [this, kind](ExtractOptions chosen) { hooks_.start(std::move(chosen), kind); });
      return;
    }
  }
  hooks_.start(std::move(request), std::move(kind));
}

void ExtractFlow::after_warning(WarningOutcome outcome, PendingWarning pending, JobKind kind) {
  if (outcome == WarningOutcome::Cancel || !archive_) return;
  const OpenArchive& archive = *archive_;
  if (outcome == WarningOutcome::LeaveFlaggedOut) {
    std::set<std::uint32_t> flagged;
    for (const SuspiciousItem& item : pending.flagged) flagged.insert(item.index);
    std::vector<std::uint32_t> kept;
    if (pending.request.selection) {
      for (std::uint32_t index : *pending.request.selection) {
        if (!flagged.contains(index)) kept.push_back(index);
      }
    } else {
      for (const ArchiveItem& item : archive.items()) {
        if (!flagged.contains(item.index)) kept.push_back(item.index);
      }
    }
    pending.request.selection = std::move(kept);
  }
  ask_overwrite(std::move(pending.request), std::move(kind));
}
