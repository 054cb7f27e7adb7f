#include "app/features/edit_flow.h"

#include <algorithm>
#include <mutex>

#include "app/windows/error_notice.h"
#include "app/windows/password_prompt.h"
#include "engine/error_text.h"

namespace {

// The entry's whole path in the archive: a folder's from the tree (it may
// have no item of its own), an item's as the listing gives it.
std::string entry_path(const BrowserState& browser, BrowserEntry entry) {
  if (const auto folder = browser.folder_to_open(entry)) return browser.tree().path(*folder);
  if (const std::optional<ArchiveItem> item = browser.entry_item(entry)) return std::string(item->path);
  return {};
}

std::string parent_of(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

bool EditFlow::editable() const {
  return archive_ && archive_->editable && !archives_.inside() && !hooks_.job_running();
}

void EditFlow::delete_selected() {
  if (!editable()) return;
  std::vector<std::string> paths;
  for (const BrowserEntry entry : archive_->browser.selected_entries()) {
    if (auto path = entry_path(archive_->browser, entry); !path.empty()) paths.push_back(std::move(path));
  }
  if (paths.empty()) return;
  modals_.open<ConfirmDeleteWindow>(std::move(paths), [this](std::vector<std::string> chosen) {
    start(edit::Delete{std::move(chosen)});
  });
}

void EditFlow::rename_item(std::uint32_t index) {
  if (!editable()) return;
  const auto& items = archive_->items();
  const auto item = std::ranges::find(items, index, &ArchiveItem::index);
  if (item != items.end()) rename_path(std::string(item->path));
}

void EditFlow::rename_entry(BrowserEntry entry) {
  if (!editable()) return;
  rename_path(entry_path(archive_->browser, entry));
}

void EditFlow::rename_path(std::string path) {
  if (!editable()) return;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty()) return;
  NameEntry entry;
  entry.purpose = NameEntry::Purpose::Rename;
  entry.folder = parent_of(path);
  entry.text = path.substr(entry.folder.empty() ? 0 : entry.folder.size() + 1);
  entry.is_folder = archive_->browser.tree().find(path).has_value();
  entry.from = std::move(path);
  open_name_entry(std::move(entry));
}

void EditFlow::new_folder() {
  if (!editable()) return;
  NameEntry entry;
  entry.purpose = NameEntry::Purpose::NewFolder;
  entry.folder = archive_->browser.tree().path(archive_->browser.current_folder());
  entry.text = tr(hooks_.lang(), "new_folder");
  open_name_entry(std::move(entry));
}

void EditFlow::open_name_entry(NameEntry entry) {
  modals_.open<NameEntryWindow>(std::move(entry), [this](const NameEntry& given, std::string name) {
    finish_name_entry(given, std::move(name));
  });
}

void EditFlow::finish_name_entry(const NameEntry& entry, std::string name) {
  if (entry.purpose == NameEntry::Purpose::Rename) {
    if (joined(entry.folder, name) == entry.from) return;  // unchanged
    start(edit::Rename{entry.from, joined(entry.folder, name)});
  } else {
    start(edit::NewFolder{joined(entry.folder, name)});
  }
}

void EditFlow::add_files() {
  if (!editable() || !hooks_.pick_files) return;
  add_paths(hooks_.pick_files());
}

void EditFlow::add_folders() {
  if (!editable() || !hooks_.pick_folders) return;
  add_paths(hooks_.pick_folders());
}

void EditFlow::add_paths(std::vector<std::filesystem::path> paths) {
  if (paths.empty() || !editable()) return;
  std::string into = archive_->browser.tree().path(archive_->browser.current_folder());
  start(edit::Add{std::move(paths), std::move(into), false});
}

void EditFlow::start(EditRequest request) {
  if (!archive_ || hooks_.job_running()) return;
  // An archive opened from inside another is a private copy: changing it
  // would change nothing the user keeps.
  if (archives_.inside()) return;
  OpenArchive& archive = *archive_;
  if (archive.any_encrypted && !archive.password) {
    pending_ = std::move(request);
    ask_password();
    return;
  }
  EditOptions options;
  options.password = archive.password;
  // The request names items as the browser shows them.
  if (!archive.stored_names.empty()) options.name_encoding = archive.name_encoding;
  options.threads = hooks_.threads();
  // The listing on screen stays; the engine's handle on the old file goes, so
  // the new file can take its place. The listing is read again afterwards.
  options.release_old = [shared = archive.shared] {
    std::lock_guard lock(shared->lock);
    shared->archive = OpenedArchive{};
  };
  pending_ = request;
  hooks_.run(archive.path, std::move(request), std::move(options));
}

void EditFlow::start_on(const std::filesystem::path& archive, EditRequest request, EditOptions options) {
  if (hooks_.job_running()) return;
  pending_ = request;
  hooks_.run(archive, std::move(request), std::move(options));
}

// The edit waiting in pending_ runs once the password is entered.
void EditFlow::ask_password() {
  modals_.open<PasswordPrompt>(
      archive_->path, archive_->password_wrong,
      [this](std::string password) {
        if (!archive_ || !pending_) return;
        archive_->password = std::move(password);
        EditRequest request = std::move(*pending_);
        pending_.reset();
        start(std::move(request));
      },
      [this] { pending_.reset(); });
}

void EditFlow::finished(const job_event::Edited& event) {
  const EditOutcome& outcome = event.outcome;
  const Lang lang = hooks_.lang();
  const bool password_refused =
      outcome.failure == EditFailure::NeedPassword || outcome.failure == EditFailure::WrongPassword;
  if (password_refused && archive_ && pending_ && archive_->path == event.archive) {
    archive_->password.reset();
    archive_->password_wrong = outcome.failure == EditFailure::WrongPassword;
    ask_password();
    return;
  }
  pending_.reset();
  const bool released = archive_ && archive_->shared && !archive_->shared->archive.handle;
  if (outcome.cancelled || outcome.failure) {
    if (outcome.failure) {
      modals_.open<ErrorNotice>(std::string(tr(lang, "edit_failed")) + "\n" +
                                (outcome.error ? describe(*outcome.error, lang) : std::string()));
    }
    // The handle went for a replacement that then failed: the old archive
    // is still there, so the jobs get a handle on it again.
    if (released) hooks_.read_again(event.archive, archive_->password);
    return;
  }
  if (!outcome.warnings.empty()) {
    ResultSummary summary;
    summary.state = ResultState::Problems;
    summary.lines.push_back(std::string(tr(lang, "edit_done")));
    summary.warnings = outcome.warnings;
    hooks_.show_result(std::move(summary));
  }
  // The listing on screen is the old archive's: read the new one.
  hooks_.read_again(event.archive, archive_ ? archive_->password : std::nullopt);
}
