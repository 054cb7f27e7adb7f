#pragma once
// What one extraction run knows across its items: the lines it reports, the
// counts, the names it wrote and reserved, the files it made. Everything a
// run shares lives here, so several workers of one run could share it behind
// one lock; the parts that place and write an item own no run-wide state.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/engine_error.h"
#include "engine/job_control.h"
#include "engine/listing.h"
#include "engine/safety.h"
#include "platform/file_io.h"
#include "platform/file_status.h"

// "a/b/c" from its components: the key of a path inside the destination.
std::string joined(const std::vector<std::string>& components);

// A file or folder the system would not write: a link on the way is ours to
// name, anything else is in the system's own words.
EngineError file_error(const std::string& full_path, const std::error_code& ec);

class ExtractLedger {
 public:
  explicit ExtractLedger(std::shared_ptr<JobControl> job) : job_(std::move(job)) {}

  JobControl& job() { return *job_; }

  void add_error(EngineError line) { errors_.push_back(std::move(line)); }
  void add_warning(EngineErrc code, const std::string& full_path, const std::string& written_as = {});
  // A line for a failed file; a full disk also stops the run.
  void add_file_error(const std::string& full_path, const std::error_code& error);

  // Read by progress calls outside the lock.
  void stop_for_full_disk() { disk_full_.store(true); }
  bool disk_full() const { return disk_full_.load(); }

  void count_fine_file();
  void count_skipped() { ++skipped_; }
  void note_wrong_password() { wrong_password_ = true; }

  // The item has its verdict (written, skipped, failed): it is no longer
  // among those a full disk kept from being written.
  void settle(std::uint32_t index) {
    if (!disk_full_.load()) settled_.insert(index);
  }
  // Files of the run (the selection, or every item) that got no verdict.
  std::uint64_t files_not_reached(const Listing& items,
                                  const std::optional<std::vector<std::uint32_t>>& selection) const;

  // Paths this run wrote (files and links), and for each item path as the
  // archive names it (cleaned) where its content went, for hard links.
  bool written_here(const std::vector<std::string>& folder, const std::string& name) const;
  void remember_written(const std::string& archive_key, const std::vector<std::string>& components);
  const std::vector<std::string>* written_as(const std::string& archive_key) const;

  // Which files this run wrote (device, inode): found again under another
  // name they are a case clash, never something to replace.
  void remember_identity(const platform::File& folder, const std::string& name);
  void remember_identity(const platform::FileIdentity& identity) { written_ids_.insert({identity.device, identity.inode}); }
  bool wrote(const platform::FileIdentity& identity) const {
    return written_ids_.contains({identity.device, identity.inode});
  }

  // The targets of the symbolic links this run made, by where they are.
  void remember_link(const std::vector<std::string>& components, const std::string& target) {
    link_targets_[joined(components)] = target;
  }
  const std::string* link_target(const std::vector<std::string>& components) const;

  // The next free name for `name` in `folder` this run has not given out.
  std::optional<std::string> free_name(const std::string& folder, const std::string& name, const NameTaken& taken) {
    return free_names_.next(folder, name, taken);
  }

  std::vector<EngineError> errors() const { return errors_; }
  std::vector<EngineError> warnings() const { return warnings_; }
  std::uint64_t files_ok() const { return files_ok_; }
  std::uint64_t skipped() const { return skipped_; }
  bool wrong_password() const { return wrong_password_; }

 private:
  std::shared_ptr<JobControl> job_;
  std::vector<EngineError> errors_;
  std::vector<EngineError> warnings_;
  std::uint64_t files_ok_ = 0;
  std::uint64_t skipped_ = 0;
  bool wrong_password_ = false;
  std::atomic<bool> disk_full_{false};
  std::set<std::uint32_t> settled_;
  std::set<std::string> written_;
  std::unordered_map<std::string, std::vector<std::string>> written_as_;
  std::unordered_map<std::string, std::string> link_targets_;
  std::set<std::pair<std::uint64_t, std::uint64_t>> written_ids_;
  FreeNames free_names_;
};
