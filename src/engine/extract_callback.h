#pragma once
// The engine's side of one extraction or test run: it drives the run
// (progress, pause and cancel, the password, each item's stream and verdict)
// and counts and reports through the run's ledger. Where an item's bytes go
// is its forms' business: the file form writes them into the destination,
// the test form lets them pass.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract.h"
#include "engine/extract_ledger.h"
#include "engine/extract_progress.h"
#include "engine/job_control.h"
#include "engine/listing.h"
#include "sevenzip/com_object.h"

class ExtractCallback : public sevenzip::ComObject<ExtractCallback, sevenzip::IArchiveExtractCallback> {
 public:
  struct Settings {
    const Listing* items = nullptr;
    std::optional<std::string> password;
    std::shared_ptr<JobControl> job;
    // Asked for the item properties the listing does not keep.
    sevenzip::IInArchive* archive = nullptr;
    // Where items are found while the listing is still being read (a tar
    // read once); `items` then serves only once the run is over.
    std::function<std::optional<ArchiveItem>(std::uint32_t)> find_item;
    // One worker of several: the run's ledger it shares, and its slot in
    // the run's progress.
    const ExtractLedger* share_with = nullptr;
    std::shared_ptr<RunProgress> progress;
    std::size_t worker = 0;
  };

  sevenzip::HRESULT SetTotal(std::uint64_t total) noexcept override;
  sevenzip::HRESULT SetCompleted(const std::uint64_t* value) noexcept override;
  sevenzip::HRESULT PrepareOperation(std::int32_t) noexcept override { return sevenzip::S_OK; }
  sevenzip::HRESULT GetStream(std::uint32_t index, sevenzip::ISequentialOutStream** out,
                              std::int32_t mode) noexcept override;
  sevenzip::HRESULT SetOperationResult(std::int32_t code) noexcept override;

  sevenzip::HRESULT query_extra(const sevenzip::GUID& riid, void** out) noexcept;
  bool password_asked() const { return password_asked_->load(); }

  // After the engine call: the item it was on when it stopped. An engine
  // failure left it unfinished; an abort (a cancel, a password nobody gave, a
  // full disk) only says why through a failed write.
  void abandon_pending(bool aborted);

  bool disk_full() const { return ledger_.disk_full(); }
  // Another worker of the run stopped for good: this one stops too.
  void halt() { ledger_.halt(); }

  // Files of the run (the selection, or every item) that got no verdict.
  std::uint64_t files_not_reached(const std::optional<std::vector<std::uint32_t>>& selection) const;

  // After the engine call, when the run was not cancelled.
  void finish_run();

  // `by_item`: lines in the archive's order rather than as they came (for
  // several workers, whose lines interleave).
  ExtractOutcome outcome(bool by_item = false) const;

 protected:
  explicit ExtractCallback(Settings settings);
  virtual ~ExtractCallback() = default;

  ExtractLedger& ledger() { return ledger_; }
  // The item the engine last asked a stream for.
  std::uint32_t item_index() const { return item_index_; }
  const Settings& settings() const { return settings_; }

  // The steps a form fills in, each called under the run's lock.
  // A new item: whatever the last one left is gone.
  virtual void begin_item() = 0;
  // Whether the run writes (a 7z deletion marker is then worth a line).
  virtual bool writes() const = 0;
  // Where the bytes of an item asked to be extracted go: `out` stays null
  // for an item that gets none.
  virtual sevenzip::HRESULT open_output(const std::optional<ArchiveItem>& item, const std::string& path,
                                        sevenzip::ISequentialOutStream** out) = 0;
  // The engine's verdict is good for a file the run asked for: true when it
  // ended as a file written (or tested) correctly.
  virtual bool keep_output(const std::optional<ArchiveItem>& item, const std::string& path) = 0;
  // The engine's verdict is bad: true (with its line) when the item's own
  // write failed first, which is then the cause; its output goes either way.
  virtual bool drop_output() = 0;
  // The engine moved on without a verdict: true when the item counts as
  // written all the same (a hard link needs no stream).
  virtual bool end_unreported() = 0;
  // The run stopped: the item's output goes, with a line for a failed write.
  virtual void abandon_output() = 0;
  virtual void finish_outputs() = 0;

 private:
  friend class sevenzip::ComObject<ExtractCallback, sevenzip::IArchiveExtractCallback>;

  struct Pending {
    std::uint32_t index = 0;
    // Asked for by this run (extracted or tested), not only decoded on the
    // way to another item of a solid block.
    bool asked = false;
    // A 7z deletion marker: nothing to write or test.
    bool anti = false;
  };

  std::optional<ArchiveItem> item(std::uint32_t index) const;
  bool is_anti_item(std::uint32_t index) const;
  sevenzip::HRESULT get_stream(std::uint32_t index, sevenzip::ISequentialOutStream** out, std::int32_t mode);
  void set_result(std::int32_t code);
  bool finish(const Pending& pending, std::int32_t code);
  void settle_unreported();

  Settings settings_;
  std::shared_ptr<std::atomic<bool>> password_asked_ = std::make_shared<std::atomic<bool>>(false);
  mutable std::mutex lock_;
  ExtractLedger ledger_;
  std::optional<Pending> pending_;
  std::uint32_t item_index_ = 0;
};

// The test form: every item is decoded and checked, nothing is written.
class TestExtractCallback final : public ExtractCallback {
 public:
  explicit TestExtractCallback(Settings settings) : ExtractCallback(std::move(settings)) {}

 private:
  void begin_item() override {}
  bool writes() const override { return false; }
  sevenzip::HRESULT open_output(const std::optional<ArchiveItem>&, const std::string&,
                                sevenzip::ISequentialOutStream**) override {
    return sevenzip::S_OK;
  }
  bool keep_output(const std::optional<ArchiveItem>&, const std::string&) override { return true; }
  bool drop_output() override { return false; }
  bool end_unreported() override { return false; }
  void abandon_output() override {}
  void finish_outputs() override {}
};
