#include "engine/extract_ledger.h"

#include <algorithm>
#include <cerrno>

#include "engine/sink.h"
#include "platform/file_placement.h"

std::string joined(const std::vector<std::string>& components) {
  std::string key;
  for (const auto& c : components) {
    if (!key.empty()) key += '/';
    key += c;
  }
  return key;
}

EngineError file_error(const std::string& full_path, const std::error_code& ec) {
  if (ec.value() == ELOOP) return {EngineErrc::through_link, full_path};
  return {EngineErrc::cannot_write, full_path, {}, ec.message()};
}

namespace {

std::string key_of(const std::vector<std::string>& folder, const std::string& name) {
  std::vector<std::string> path = folder;
  path.push_back(name);
  return joined(path);
}

}  // namespace

ExtractLedger::ExtractLedger(std::shared_ptr<JobControl> job) : book_(std::make_shared<Book>()) {
  book_->job = std::move(job);
}

ExtractLedger ExtractLedger::share() const { return ExtractLedger(book_); }

void ExtractLedger::add_error(EngineError line) {
  std::lock_guard lock(book_->lock);
  book_->errors.push_back({item_, std::move(line)});
}

void ExtractLedger::add_warning(EngineErrc code, const std::string& full_path, const std::string& written_as) {
  EngineError line{code, full_path};
  if (!written_as.empty()) line.values.push_back({"name", written_as});
  std::lock_guard lock(book_->lock);
  book_->warnings.push_back({item_, std::move(line)});
}

void ExtractLedger::add_file_error(const std::string& full_path, const std::error_code& error) {
  if (means_disk_full(error) && !first_to_fill_disk()) return;
  add_error(file_error(full_path, error));
}

void ExtractLedger::count_fine_file() {
  {
    std::lock_guard lock(book_->lock);
    ++book_->files_ok;
  }
  book_->job->files_done.fetch_add(1);
}

void ExtractLedger::count_skipped() {
  std::lock_guard lock(book_->lock);
  ++book_->skipped;
}

void ExtractLedger::note_wrong_password() {
  std::lock_guard lock(book_->lock);
  book_->wrong_password = true;
}

void ExtractLedger::settle(std::uint32_t index, bool written) {
  std::lock_guard lock(book_->lock);
  if (!written && book_->disk_full.load()) return;
  if (index >= book_->settled.size()) book_->settled.resize(std::size_t{index} + 1);
  book_->settled[index] = true;
}

void ExtractLedger::unsettle(std::uint32_t index) {
  std::lock_guard lock(book_->lock);
  if (index < book_->settled.size()) book_->settled[index] = false;
}

std::uint64_t ExtractLedger::files_not_reached(const Listing& items,
                                               const std::optional<std::vector<std::uint32_t>>& selection) const {
  std::lock_guard lock(book_->lock);
  std::uint64_t count = 0;
  for (const ArchiveItem& candidate : items) {
    if (candidate.is_dir || (candidate.index < book_->settled.size() && book_->settled[candidate.index])) continue;
    if (selection && !std::binary_search(selection->begin(), selection->end(), candidate.index)) continue;
    ++count;
  }
  return count;
}

bool ExtractLedger::written_here(const std::vector<std::string>& folder, const std::string& name) const {
  const std::string key = key_of(folder, name);
  std::lock_guard lock(book_->lock);
  return book_->written.contains(key);
}

void ExtractLedger::remember_written(const std::string& archive_key, const std::vector<std::string>& components) {
  const std::string key = joined(components);
  std::lock_guard lock(book_->lock);
  book_->claimed.erase(key);
  book_->written.insert(key);
  if (book_->keep_written_as) book_->written_as[archive_key] = components;
}

std::optional<std::vector<std::string>> ExtractLedger::written_as(const std::string& archive_key) const {
  std::lock_guard lock(book_->lock);
  const auto found = book_->written_as.find(archive_key);
  if (found == book_->written_as.end()) return std::nullopt;
  return found->second;
}

bool ExtractLedger::claim(const std::vector<std::string>& components) {
  const std::string key = joined(components);
  std::lock_guard lock(book_->lock);
  if (book_->written.contains(key)) return false;
  return book_->claimed.insert(key).second;
}

void ExtractLedger::give_back(const std::vector<std::string>& components) {
  if (components.empty()) return;
  const std::string key = joined(components);
  std::lock_guard lock(book_->lock);
  book_->claimed.erase(key);
}

bool ExtractLedger::taken_by_run(const std::vector<std::string>& folder, const std::string& name) const {
  const std::string key = key_of(folder, name);
  std::lock_guard lock(book_->lock);
  return book_->written.contains(key) || book_->claimed.contains(key);
}

void ExtractLedger::remember_identity(const platform::File& folder, const std::string& name) {
  if (const auto identity = platform::identity_in(folder, name)) remember_identity(*identity);
}

void ExtractLedger::remember_identity(const platform::FileIdentity& identity) {
  std::lock_guard lock(book_->lock);
  book_->written_ids.insert({identity.device, identity.inode});
}

bool ExtractLedger::wrote(const platform::FileIdentity& identity) const {
  std::lock_guard lock(book_->lock);
  return book_->written_ids.contains({identity.device, identity.inode});
}

void ExtractLedger::remember_link(const std::vector<std::string>& components, const std::string& target) {
  std::lock_guard lock(book_->lock);
  book_->link_targets[joined(components)] = target;
}

std::optional<std::string> ExtractLedger::link_target(const std::vector<std::string>& components) const {
  std::lock_guard lock(book_->lock);
  const auto found = book_->link_targets.find(joined(components));
  if (found == book_->link_targets.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ExtractLedger::free_name(const std::vector<std::string>& folder, const std::string& name,
                                                    const NameTaken& on_disk) {
  std::lock_guard lock(book_->lock);
  const auto taken = [&](const std::string& candidate) {
    const std::string key = key_of(folder, candidate);
    return book_->written.contains(key) || book_->claimed.contains(key) || on_disk(candidate);
  };
  auto free = book_->free_names.next(joined(folder), name, taken);
  if (free) book_->claimed.insert(key_of(folder, *free));
  return free;
}

std::vector<EngineError> ExtractLedger::lines(const std::vector<Line>& from, bool by_item) {
  std::vector<const Line*> order;
  order.reserve(from.size());
  for (const Line& line : from) order.push_back(&line);
  if (by_item) std::stable_sort(order.begin(), order.end(), [](const Line* a, const Line* b) { return a->item < b->item; });
  std::vector<EngineError> out;
  out.reserve(order.size());
  for (const Line* line : order) out.push_back(line->line);
  return out;
}

std::vector<EngineError> ExtractLedger::errors(bool by_item) const {
  std::lock_guard lock(book_->lock);
  return lines(book_->errors, by_item);
}

std::vector<EngineError> ExtractLedger::warnings(bool by_item) const {
  std::lock_guard lock(book_->lock);
  return lines(book_->warnings, by_item);
}

std::uint64_t ExtractLedger::files_ok() const {
  std::lock_guard lock(book_->lock);
  return book_->files_ok;
}

std::uint64_t ExtractLedger::skipped() const {
  std::lock_guard lock(book_->lock);
  return book_->skipped;
}

bool ExtractLedger::wrong_password() const {
  std::lock_guard lock(book_->lock);
  return book_->wrong_password;
}
