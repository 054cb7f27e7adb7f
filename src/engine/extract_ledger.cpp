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

void ExtractLedger::add_warning(EngineErrc code, const std::string& full_path, const std::string& written_as) {
  EngineError line{code, full_path};
  if (!written_as.empty()) line.values.push_back({"name", written_as});
  warnings_.push_back(std::move(line));
}

void ExtractLedger::add_file_error(const std::string& full_path, const std::error_code& error) {
  add_error(file_error(full_path, error));
  if (means_disk_full(error)) disk_full_.store(true);
}

void ExtractLedger::count_fine_file() {
  ++files_ok_;
  job_->files_done.fetch_add(1);
}

std::uint64_t ExtractLedger::files_not_reached(const Listing& items,
                                               const std::optional<std::vector<std::uint32_t>>& selection) const {
  std::uint64_t count = 0;
  for (const ArchiveItem& candidate : items) {
    if (candidate.is_dir || settled_.contains(candidate.index)) continue;
    if (selection && !std::binary_search(selection->begin(), selection->end(), candidate.index)) continue;
    ++count;
  }
  return count;
}

bool ExtractLedger::written_here(const std::vector<std::string>& folder, const std::string& name) const {
  std::vector<std::string> path = folder;
  path.push_back(name);
  return written_.contains(joined(path));
}

void ExtractLedger::remember_written(const std::string& archive_key, const std::vector<std::string>& components) {
  written_.insert(joined(components));
  written_as_[archive_key] = components;
}

const std::vector<std::string>* ExtractLedger::written_as(const std::string& archive_key) const {
  const auto found = written_as_.find(archive_key);
  return found == written_as_.end() ? nullptr : &found->second;
}

void ExtractLedger::remember_identity(const platform::File& folder, const std::string& name) {
  if (const auto identity = platform::identity_in(folder, name)) remember_identity(*identity);
}

const std::string* ExtractLedger::link_target(const std::vector<std::string>& components) const {
  const auto found = link_targets_.find(joined(components));
  return found == link_targets_.end() ? nullptr : &found->second;
}
