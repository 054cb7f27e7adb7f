// From an extraction request to a running extraction: the form, the safety
// warning, the overwrite question and the password prompt.
#include <algorithm>
#include <set>

#include "app/app.h"
#include "app/extract_paths.h"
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

void App::open_extract_options(std::optional<std::vector<std::uint32_t>> selection) {
  if (!archive) return;
  ExtractForm form;
  const std::filesystem::path folder = proposed_folder(*archive);
  form.destination = platform::path_to_utf8(folder);
  if (folder != archive->path.parent_path()) form.proposed = form.destination;
  form.password = archive->password.value_or("");
  form.password_wrong = archive->password_wrong;
  form.selected_count = selection ? selection->size() : 0;
  form.selection = std::move(selection);
  form.overwrite = OverwriteChoice::Ask;
  form.open_folder_after = settings.open_folder_after;
  extract_form = std::move(form);
}

void App::confirm_extract_form() {
  if (!extract_form_ready()) return;
  ExtractForm form = std::move(*extract_form);
  extract_form.reset();
  settings.open_folder_after = form.open_folder_after;
  save_settings_now();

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
  confirm_extract(std::move(request));
}

void App::cancel_extract_form() { extract_form.reset(); }

void App::confirm_extract(ExtractOptions request) {
  if (!archive) return;
  auto flagged = find_suspicious(archive->items(), request.selection);
  auto space = space_shortfall(archive->items(), request.selection, request.destination);
  if (!flagged.empty() || space) {
    pending_warning = PendingWarning{std::move(request), std::move(flagged), space};
    return;
  }
  continue_extract(std::move(request));
}

void App::continue_extract(ExtractOptions request) {
  if (!archive) return;
  if (request.ask_overwrite) {
    const auto existing = count_existing(archive->items(), request.selection, request.destination,
                                         input_identities(archive->path));
    if (existing > 0) {
      pending_overwrite = PendingOverwrite{std::move(request), existing};
      return;
    }
  }
  start_extract(std::move(request));
}

void App::warning_extract_safe() {
  if (!pending_warning) return;
  PendingWarning pending = std::move(*pending_warning);
  pending_warning.reset();
  if (!archive) return;
  std::set<std::uint32_t> flagged;
  for (const SuspiciousItem& item : pending.flagged) flagged.insert(item.index);
  std::vector<std::uint32_t> kept;
  if (pending.request.selection) {
    for (std::uint32_t index : *pending.request.selection) {
      if (!flagged.contains(index)) kept.push_back(index);
    }
  } else {
    for (const ArchiveItem& item : archive->items()) {
      if (!flagged.contains(item.index)) kept.push_back(item.index);
    }
  }
  pending.request.selection = std::move(kept);
  continue_extract(std::move(pending.request));
}

void App::warning_extract_anyway() {
  if (!pending_warning) return;
  ExtractOptions request = std::move(pending_warning->request);
  pending_warning.reset();
  continue_extract(std::move(request));
}

void App::warning_cancel() {
  pending_warning.reset();
  opening_item.reset();
}

void App::answer_overwrite(Overwrite policy) {
  if (!pending_overwrite) return;
  ExtractOptions request = std::move(pending_overwrite->request);
  pending_overwrite.reset();
  request.overwrite = policy;
  start_extract(std::move(request));
}

void App::overwrite_cancel() { pending_overwrite.reset(); }

void App::confirm_password() {
  if (!password_prompt || password_prompt->text.empty()) return;
  PasswordPrompt prompt = std::move(*password_prompt);
  password_prompt.reset();
  if (prompt.after == PasswordPurpose::Test) {
    if (!archive) return;
    archive->password = std::move(prompt.text);
    start_test();
  } else if (prompt.after == PasswordPurpose::Edit) {
    if (!archive || !pending_edit) return;
    archive->password = std::move(prompt.text);
    EditRequest request = std::move(*pending_edit);
    pending_edit.reset();
    start_edit(std::move(request));
  } else if (prompt.after == PasswordPurpose::OpenItem) {
    if (!archive || !opening_item) return;
    archive->password = std::move(prompt.text);
    const OpeningItem opening = *opening_item;
    opening_item.reset();
    start_opening_item(opening.index, opening.with_default_app);
  } else {
    start_open_job(prompt.archive, prompt.follow_up, std::move(prompt.text));
  }
}

void App::cancel_password() {
  password_prompt.reset();
  opening_item.reset();
  pending_edit.reset();
}

void App::close_archive() {
  if (!outer_archives.empty()) {
    archive = std::move(outer_archives.back());
    outer_archives.pop_back();
    return;
  }
  archive.reset();
  screen = Screen::Home;
}

void App::browser_go_up() {
  if (archive && !archive->browser.go_up() && !outer_archives.empty()) close_archive();
}

void App::return_to_outer(std::size_t level, std::uint32_t folder) {
  if (level >= outer_archives.size()) return;
  while (outer_archives.size() > level) close_archive();
  archive->browser.open_folder(folder);
}
