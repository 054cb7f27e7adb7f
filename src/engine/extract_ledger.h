#pragma once
// What one extraction run knows across its items: the lines it reports, the
// counts, the names it wrote and reserved, the files it made. Several workers
// of one run each hold a ledger of their own over one shared book (taken
// behind its lock), so what one worker wrote or reserved the others see; the
// parts that place and write an item own no run-wide state.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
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
  // A line said for the run as a whole sorts after every item's.
  static constexpr std::uint64_t kNoItem = std::numeric_limits<std::uint64_t>::max();

  // A run of its own.
  explicit ExtractLedger(std::shared_ptr<JobControl> job);
  // Another worker's view of the same run.
  ExtractLedger share() const;

  JobControl& job() { return *book_->job; }

  // The item the lines this view adds from now on belong to.
  void set_item(std::uint64_t index) { item_ = index; }

  void add_error(EngineError line);
  void add_warning(EngineErrc code, const std::string& full_path, const std::string& written_as = {});
  // A line for a failed file; a full disk also stops the run.
  void add_file_error(const std::string& full_path, const std::error_code& error);

  // True for the one failure that found the disk full first: the others
  // (workers writing at the same moment) are among the files not written.
  // The flag is read by progress calls outside the lock.
  bool first_to_fill_disk() { return !book_->disk_full.exchange(true); }
  bool disk_full() const { return book_->disk_full.load(); }
  // Another worker stopped for good (a password nobody gave): this one stops too.
  void halt() { book_->halted.store(true); }
  bool halted() const { return book_->disk_full.load() || book_->halted.load(); }

  void count_fine_file();
  void count_skipped();
  void note_wrong_password();

  // The item has its verdict (written, skipped, failed): it is no longer
  // among those a full disk kept from being written, unless the disk is
  // full and it was not `written` (another worker's may still be).
  void settle(std::uint32_t index, bool written = false);
  // A link put off till the end that the full disk then kept out.
  void unsettle(std::uint32_t index);
  // Files of the run (the selection, or every item) that got no verdict.
  std::uint64_t files_not_reached(const Listing& items,
                                  const std::optional<std::vector<std::uint32_t>>& selection) const;

  // Paths this run wrote (files and links), and for each item path as the
  // archive names it (cleaned) where its content went, for hard links: kept
  // only when the archive has any (a name per item is a lot for a million).
  void keep_contents_for_hard_links() { book_->keep_written_as = true; }
  bool written_here(const std::vector<std::string>& folder, const std::string& name) const;
  void remember_written(const std::string& archive_key, const std::vector<std::string>& components);
  std::optional<std::vector<std::string>> written_as(const std::string& archive_key) const;

  // A name an item of the run is being written under: held until the item
  // is in place (then it is written) or given back. False when the run
  // already wrote or holds it.
  bool claim(const std::vector<std::string>& components);
  void give_back(const std::vector<std::string>& components);
  // Written or held by the run.
  bool taken_by_run(const std::vector<std::string>& folder, const std::string& name) const;

  // Which files this run wrote (device, inode): found again under another
  // name they are a case clash, never something to replace.
  void remember_identity(const platform::File& folder, const std::string& name);
  void remember_identity(const platform::FileIdentity& identity);
  bool wrote(const platform::FileIdentity& identity) const;

  // The targets of the symbolic links this run made, by where they are.
  void remember_link(const std::vector<std::string>& components, const std::string& target);
  std::optional<std::string> link_target(const std::vector<std::string>& components) const;

  // The next free name for `name` in `folder` this run has not given out,
  // written nor holds and `on_disk` does not find, held (as by claim) for the
  // item that asked.
  std::optional<std::string> free_name(const std::vector<std::string>& folder, const std::string& name,
                                       const NameTaken& on_disk);

  // In the order they were said, or (for several workers) by the item they
  // belong to, which is the order one worker would have said them in.
  std::vector<EngineError> errors(bool by_item = false) const;
  std::vector<EngineError> warnings(bool by_item = false) const;
  std::uint64_t files_ok() const;
  std::uint64_t skipped() const;
  bool wrong_password() const;

 private:
  struct Line {
    std::uint64_t item;
    EngineError line;
  };

  // Each worker holds it for well under a microsecond many times an item:
  // a little spinning spares most of the sleeps and wake-ups of a plain
  // mutex that several workers want at once.
  class BriefLock {
   public:
    void lock() {
      for (int spin = 0; spin < 1000; ++spin) {
        if (mutex_.try_lock()) return;
      }
      mutex_.lock();
    }
    void unlock() { mutex_.unlock(); }

   private:
    std::mutex mutex_;
  };

  struct Book {
    std::shared_ptr<JobControl> job;
    mutable BriefLock lock;
    std::vector<Line> errors;
    std::vector<Line> warnings;
    std::uint64_t files_ok = 0;
    std::uint64_t skipped = 0;
    bool wrong_password = false;
    std::atomic<bool> disk_full{false};
    std::atomic<bool> halted{false};
    // By item index: a bit an item, where a tree of them took 40 bytes.
    std::vector<bool> settled;
    std::unordered_set<std::string> written;
    std::unordered_set<std::string> claimed;
    bool keep_written_as = false;
    std::unordered_map<std::string, std::vector<std::string>> written_as;
    std::unordered_map<std::string, std::string> link_targets;
    // A hashed node is half a tree's: one for every file a run writes.
    struct IdentityHash {
      std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& id) const {
        return std::hash<std::uint64_t>{}(id.second * 0x9E3779B97F4A7C15ull ^ id.first);
      }
    };
    std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, IdentityHash> written_ids;
    FreeNames free_names;
  };

  explicit ExtractLedger(std::shared_ptr<Book> book) : book_(std::move(book)) {}
  static std::vector<EngineError> lines(const std::vector<Line>& from, bool by_item);

  std::shared_ptr<Book> book_;
  std::uint64_t item_ = kNoItem;
};
