#include "app/features/drag_out.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/base_folder.h"
#include "engine/safety.h"
#include "platform/path_text.h"

namespace {

// Where the run writes a row's file or folder in `folder`.
std::filesystem::path written_path(const std::filesystem::path& folder, const std::string& row) {
  std::filesystem::path path = folder;
  for (const std::string& component : written_name(row, false).components) path /= platform::path_from_utf8(component);
  return path;
}

}  // namespace

DragOut::DragOut(std::optional<OpenArchive>& archive, ExtractFlow& flow, OpenedCopies& copies, Hooks hooks)
    : archive_(archive), flow_(flow), copies_(copies), hooks_(std::move(hooks)) {}

// The drag's thread reports into the inbox, which outlives this object.
DragOut::~DragOut() { drag_.reset(); }

void DragOut::start(const BrowserState& browser, double press) {
  if (drag_ || !archive_ || !hooks_.begin || last_press_ == press) return;
  last_press_ = press;
  const std::vector<BrowserEntry> entries = browser.selected_entries();
  if (entries.empty()) return;
  // The password is asked for before anything leaves: a target waits for
  // nobody. The user drags again once it is given.
  if (archive_->any_encrypted && !archive_->password) {
    if (hooks_.ask_password) hooks_.ask_password();
    return;
  }
  // The flat list and a filter's results show whole paths.
  base_folder_ = browser.rows_show_paths() ? std::string() : browser.tree().path(browser.current_folder());
  rows_.clear();
  for (BrowserEntry entry : entries) {
    const std::string row = is_folder_entry(entry) ? browser.tree().path(entry_id(entry))
                                                   : std::string(browser.items().path(entry_id(entry)));
    if (const auto below = below_base_folder(row, base_folder_)) rows_.emplace_back(*below);
  }
  if (rows_.empty()) return;
  items_ = browser.selected_items();
  dragged_from_ = archive_->shared;
  // A direct-save target proposes a file under this name; we keep only its folder.
  const std::string& first = rows_.front();
  const std::size_t slash = first.find_last_of('/');
  std::string save_name = rows_.size() == 1 ? first.substr(slash == std::string::npos ? 0 : slash + 1) : "";
  if (save_name.empty()) save_name = "Ulmora Zip";

  platform::FileDragHandlers handlers;
  if (!inbox_) inbox_ = std::make_shared<ThreadInbox<Report>>(hooks_.waker ? hooks_.waker() : std::function<void()>{});
  const auto report = [inbox = inbox_](Report r) { inbox->put(std::move(r)); };
  handlers.save_into = [report](std::filesystem::path folder) { report(SaveInto{std::move(folder)}); };
  handlers.place_refused = [report](std::string named) { report(PlaceRefused{std::move(named)}); };
  handlers.files_wanted = [report] { report(FilesWanted{}); };
  handlers.ended = [report](platform::DragEnd) { report(Ended{}); };
  if (hooks_.files_at_drop && hooks_.files_at_drop() && !prepare_copies_at_drop(handlers)) return;
  drag_ = hooks_.begin(std::move(save_name), std::move(handlers));
}

void DragOut::poll() {
  std::vector<Report> reports = inbox_ ? inbox_->take() : std::vector<Report>{};
  // The warning or the overwrite question was cancelled: the target hears so now.
  if (copies_pending_ && reports.empty() && hooks_.idle && hooks_.idle()) {
    copies_pending_ = false;
    if (drag_) drag_->provide_files({});
  }
  for (Report& r : reports) {
    if (auto* save = std::get_if<SaveInto>(&r)) {
      save_into(save->folder);
    } else if (auto* refused = std::get_if<PlaceRefused>(&r)) {
      if (hooks_.tell) hooks_.tell("drag_out_refused", std::move(refused->named));
    } else if (std::holds_alternative<FilesWanted>(r)) {
      take_copies_out();
    } else {
      drag_.reset();
    }
  }
}

bool DragOut::same_archive() const { return archive_ && dragged_from_ && archive_->shared == dragged_from_; }

// The ordinary extraction, into the folder the target named.
void DragOut::save_into(const std::filesystem::path& folder) {
  if (!same_archive()) return;
  ExtractOptions request;
  request.destination = folder;
  request.selection = items_;
  request.password = archive_->password;
  request.ask_overwrite = true;
  request.overwrite = Overwrite::Replace;
  // The folder is open in front of the user already.
  request.open_folder_after = false;
  // It was checked to be reached without links; the run holds it to that.
  request.destination_picked = true;
  request.base_folder = base_folder_;
  flow_.check(std::move(request));
}

void DragOut::take_copies_out() {
  if (!same_archive()) {
    if (drag_) drag_->provide_files({});
    return;
  }
  auto folder = copies_.new_folder();
  if (!folder) {
    if (drag_) drag_->provide_files({});
    if (hooks_.tell) hooks_.tell("drag_out_failed", folder.error());
    return;
  }
  ExtractOptions request;
  request.destination = *folder;
  request.selection = items_;
  request.password = archive_->password;
  request.destination_picked = true;
  request.base_folder = base_folder_;
  copies_pending_ = true;
  flow_.check(std::move(request), job_kind::DragOut{*folder, rows_});
}

void DragOut::copies_done(const job_event::Extracted& event, const job_kind::DragOut& kind) {
  copies_pending_ = false;
  const ExtractOutcome& outcome = event.outcome;
  const bool whole = !outcome.cancelled && outcome.errors.empty() && !outcome.wrong_password;
  if (drag_) drag_->provide_files(whole ? offered_paths(kind.folder, kind.rows) : std::vector<std::filesystem::path>{});
  if (!outcome.cancelled && (!outcome.errors.empty() || !outcome.warnings.empty()) && hooks_.show_problems)
    hooks_.show_problems(outcome);
}

std::vector<std::string> DragOut::outermost(const std::vector<std::string>& rows) {
  const std::set<std::string> dragged(rows.begin(), rows.end());
  const auto inside_another = [&](const std::string& row) {
    for (std::size_t slash = row.find('/'); slash != std::string::npos; slash = row.find('/', slash + 1)) {
      if (dragged.contains(row.substr(0, slash))) return true;
    }
    return false;
  };
  std::vector<std::string> kept;
  for (const std::string& row : dragged) {
    if (!row.empty() && !inside_another(row)) kept.push_back(row);
  }
  return kept;
}

std::vector<std::filesystem::path> DragOut::offered_paths(const std::filesystem::path& folder,
                                                          const std::vector<std::string>& rows) {
  std::vector<std::filesystem::path> offered;
  for (const std::string& row : outermost(rows)) {
    const std::filesystem::path path = written_path(folder, row);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) offered.push_back(path);
  }
  return offered;
}

// Inside the drag no window can ask anything: a selection the warning would
// stop goes through the extract form instead, and no drag starts.
bool DragOut::prepare_copies_at_drop(platform::FileDragHandlers& handlers) {
  if (!find_suspicious(archive_->items(), items_, base_folder_).empty()) {
    flow_.open_form(items_);
    return false;
  }
  auto folder = copies_.new_folder();
  if (!folder) {
    if (hooks_.tell) hooks_.tell("drag_out_failed", folder.error());
    return false;
  }
  at_drop_folder_ = *folder;
  for (const std::string& row : outermost(rows_)) handlers.planned_files.push_back(written_path(*folder, row));
  handlers.files_now = [this] { return copies_now(); };
  return true;
}

std::vector<std::filesystem::path> DragOut::copies_now() {
  if (!same_archive()) return {};
  ExtractOutcome outcome;
  {
    std::lock_guard lock(dragged_from_->lock);
    outcome = run_extract(dragged_from_->archive, items_, at_drop_folder_, false, archive_->password,
                          Overwrite::Replace, std::make_shared<JobControl>(), true, 0, base_folder_);
  }
  if ((!outcome.errors.empty() || !outcome.warnings.empty()) && hooks_.show_problems) hooks_.show_problems(outcome);
  const bool whole = !outcome.cancelled && outcome.errors.empty() && !outcome.wrong_password;
  return whole ? offered_paths(at_drop_folder_, rows_) : std::vector<std::filesystem::path>{};
}
