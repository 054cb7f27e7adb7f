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
std::filesystem::path proposed_folder(const std::filesystem::path& archive, const Listing& items) {
  std::filesystem::path folder = default_extract_folder(archive);
  const std::string name = platform::path_to_utf8(folder.filename());
  const bool nested = !items.empty() && std::all_of(items.begin(), items.end(), [&](const ArchiveItem& item) {
    return base::ascii_iequals(std::string_view(item.path).substr(0, item.path.find_first_of("/\\")), name);
  });
  return nested ? folder.parent_path() : folder;
}

// The form's proposed folder, kept: with the listing known now, the same
// rule as the form's for a listed archive (its own top folder is not nested).
ExtractOptions keep_proposed_folder(ExtractOptions request, const std::filesystem::path& archive,
                                    const Listing& items) {
  if (request.destination_picked) {
    const std::filesystem::path proposed = proposed_folder(archive, items);
    if (proposed == archive.parent_path()) {
      request.destination = proposed;
      request.destination_picked = false;
    }
  }
  return request;
}

}  // namespace

bool ExtractFlow::resume_after_listing(const std::filesystem::path& archive) {
  if (!after_listing_ || after_listing_->archive != archive || !archive_) {
    after_listing_.reset();
    return false;
  }
  ExtractOptions request = keep_proposed_folder(std::move(*after_listing_->request), archive, archive_->items());
  after_listing_.reset();
  check(std::move(request));
  return true;
}

void ExtractFlow::open_form(std::optional<std::vector<std::uint32_t>> selection) {
  if (!archive_) return;
  const OpenArchive& archive = *archive_;
  ExtractForm form;
  const std::filesystem::path folder = proposed_folder(archive.path, archive.items());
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
void ExtractFlow::extract_with_form(ExtractForm form) { check(request_from(std::move(form))); }

ExtractOptions ExtractFlow::request_from(ExtractForm form) {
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
  return request;
}

void ExtractFlow::check(ExtractOptions request, JobKind kind) {
  if (!archive_) return;
  const OpenArchive& archive = *archive_;
  auto flagged = find_suspicious(archive.items(), request.selection, request.base_folder);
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
                                  input_identities(archive.path), kOverwriteNamed, request.base_folder);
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

// A tarball's listing is its whole stream: read once, its items staged as
// they come, instead of a pass to list and another to extract.
void ExtractFlow::extract_here(const std::filesystem::path& archive) {
  if (!named_like_tarball(archive) || !hooks_.stage) return hooks_.open(archive, OpenFollowUp::ExtractHere);
  plan_ = StagingPlan{archive, std::nullopt};
  // Both folders extract-here may choose sit in the archive's folder.
  hooks_.stage(archive, staging_parent_for(archive));
}

// The form before the listing: a tarball has no password to ask for.
void ExtractFlow::open_form_for_file(const std::filesystem::path& archive) {
  if (!named_like_tarball(archive) || !hooks_.stage) return hooks_.open(archive, OpenFollowUp::ExtractOptions);
  ExtractForm form;
  const std::filesystem::path folder = default_extract_folder(archive);
  form.destination = platform::path_to_utf8(folder);
  form.proposed = form.destination;
  form.overwrite = OverwriteChoice::Ask;
  form.open_folder_after = !hooks_.open_folder_after || hooks_.open_folder_after();
  ExtractOptionsWindow::Actions actions;
  actions.pick_folder = hooks_.pick_folder;
  actions.extract = [this, archive](ExtractForm filled) {
    ExtractOptions request = request_from(std::move(filled));
    const std::filesystem::path beside = staging_parent_for(request.destination);
    plan_ = StagingPlan{archive, std::move(request)};
    hooks_.stage(archive, beside);
  };
  modals_.open<ExtractOptionsWindow>(std::move(form), std::move(actions));
}

void ExtractFlow::staged(const job_event::Staged& event) {
  if (!plan_ || plan_->archive != event.archive) return;
  StagingPlan plan = std::move(*plan_);
  plan_.reset();
  if (!event.staged) {
    // Not a tarball read once (or too big for the room left): the usual way,
    // whose checks say what is wrong. The form was answered already.
    const OpenFollowUp follow_up = plan.request ? OpenFollowUp::ExtractOptions : OpenFollowUp::ExtractHere;
    if (plan.request) after_listing_ = std::move(plan);
    return hooks_.open(after_listing_ ? after_listing_->archive : plan.archive, follow_up);
  }
  if (hooks_.remember) hooks_.remember(plan.archive);
  ExtractOptions request;
  if (plan.request) {
    request = keep_proposed_folder(std::move(*plan.request), plan.archive, event.staged->items);
  } else {
    request.destination = extract_here_destination(plan.archive, event.staged->items);
    request.destination_picked = request.destination != plan.archive.parent_path();
    request.open_folder_after = true;
    request.ask_overwrite = true;
  }
  const StagedTarball& staged = *event.staged;
  // Cancelled or stopped by a full disk: nothing to ask, the run says so.
  if (staged.outcome.cancelled || staged.disk_full) return hooks_.place(event.staged, std::move(request));
  check_staged(event.staged, std::move(request));
}

// The same questions as before any extraction, on the listing the staging
// read. Room is not asked about: what was staged already takes it, and a
// tarball that would not fit was left to the usual run. Each window holds
// the staged tarball; a Cancel drops it, and its staging folder with it.
void ExtractFlow::check_staged(std::shared_ptr<StagedTarball> staged, ExtractOptions request) {
  auto flagged = find_suspicious(staged->items, request.selection);
  if (flagged.empty()) return ask_overwrite_staged(std::move(staged), std::move(request));
  modals_.open<WarningWindow>(
      PendingWarning{std::move(request), std::move(flagged), std::nullopt},
      [this, staged](WarningOutcome outcome, PendingWarning pending) mutable {
        if (outcome == WarningOutcome::Cancel) return;
        if (outcome == WarningOutcome::LeaveFlaggedOut) {
          std::set<std::uint32_t> left_out;
          for (const SuspiciousItem& item : pending.flagged) left_out.insert(item.index);
          std::vector<std::uint32_t> kept;
          for (const ArchiveItem& item : staged->items) {
            if (!left_out.contains(item.index)) kept.push_back(item.index);
          }
          pending.request.selection = std::move(kept);
        }
        ask_overwrite_staged(std::move(staged), std::move(pending.request));
      });
}

void ExtractFlow::ask_overwrite_staged(std::shared_ptr<StagedTarball> staged, ExtractOptions request) {
  if (request.ask_overwrite) {
    auto existing = find_existing(staged->items, request.selection, request.destination,
                                  input_identities(staged->archive()), kOverwriteNamed);
    if (existing.count > 0) {
      modals_.open<OverwriteWindow>(PendingOverwrite{std::move(request), existing.count, std::move(existing.first)},
                                   [this, staged](ExtractOptions chosen) { hooks_.place(staged, std::move(chosen)); });
      return;
    }
  }
  request.ask_overwrite = false;
  hooks_.place(std::move(staged), std::move(request));
}
