#include "engine/extract_callback.h"

#include <algorithm>

#include "engine/archive_error.h"
#include "engine/crypto_password_callback.h"
#include "platform/path_text.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

ExtractCallback::ExtractCallback(Settings settings)
    : settings_(std::move(settings)),
      ledger_(settings_.share_with ? settings_.share_with->share() : ExtractLedger(settings_.job)) {}

HRESULT ExtractCallback::SetTotal(std::uint64_t total) noexcept {
  if (settings_.progress) {
    settings_.progress->set_total(settings_.worker, total);
  } else {
    settings_.job->total.store(total);
  }
  if (ledger_.halted()) return E_ABORT;
  return wait_while_paused(*settings_.job);
}

HRESULT ExtractCallback::SetCompleted(const std::uint64_t* value) noexcept {
  if (value) {
    if (settings_.progress) {
      settings_.progress->set_completed(settings_.worker, *value);
    } else {
      settings_.job->completed.store(*value);
    }
  }
  if (ledger_.halted()) return E_ABORT;
  return wait_while_paused(*settings_.job);
}

HRESULT ExtractCallback::GetStream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) noexcept {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (settings_.job->cancel.load() || ledger_.halted()) return E_ABORT;
  try {
    std::lock_guard lock(lock_);
    return get_stream(index, out, mode);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT ExtractCallback::SetOperationResult(std::int32_t code) noexcept {
  try {
    std::lock_guard lock(lock_);
    set_result(code);
  } catch (...) {
  }
  return S_OK;
}

HRESULT ExtractCallback::query_extra(const GUID& riid, void** out) noexcept {
  return PasswordCallback::answer(riid, out, settings_.password, password_asked_);
}

void ExtractCallback::abandon_pending(bool aborted) {
  std::lock_guard lock(lock_);
  if (!pending_) return;
  if (!aborted) return settle_unreported();
  ledger_.set_item(pending_->index);
  abandon_output();
  pending_.reset();
}

std::uint64_t ExtractCallback::files_not_reached(const std::optional<std::vector<std::uint32_t>>& selection) const {
  std::lock_guard lock(lock_);
  return ledger_.files_not_reached(*settings_.items, selection);
}

void ExtractCallback::finish_run() {
  std::lock_guard lock(lock_);
  finish_outputs();
}

ExtractOutcome ExtractCallback::outcome(bool by_item) const {
  std::lock_guard lock(lock_);
  ExtractOutcome result;
  result.errors = ledger_.errors(by_item);
  result.warnings = ledger_.warnings(by_item);
  result.files_ok = ledger_.files_ok();
  result.skipped = ledger_.skipped();
  result.wrong_password = ledger_.wrong_password();
  result.total_bytes = settings_.job->total.load();
  return result;
}

std::optional<ArchiveItem> ExtractCallback::item(std::uint32_t index) const {
  if (settings_.find_item) return settings_.find_item(index);
  const auto& items = *settings_.items;
  if (index < items.size() && items[index].index == index) return items[index];
  const auto it = std::find_if(items.begin(), items.end(), [&](const ArchiveItem& i) { return i.index == index; });
  if (it == items.end()) return std::nullopt;
  return *it;
}

// A 7z deletion marker says "this was deleted" in an update; extracting it
// must neither write nor remove anything.
bool ExtractCallback::is_anti_item(std::uint32_t index) const {
  if (!settings_.archive) return false;
  PropVariant value;
  return settings_.archive->GetProperty(index, kpid::kIsAnti, value.out()) == S_OK && value.is_true();
}

HRESULT ExtractCallback::get_stream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) {
  const std::optional<ArchiveItem> found = item(index);
  const std::string path = found ? std::string(found->path) : std::string();
  settings_.job->set_current_item(path);
  settle_unreported();
  ledger_.set_item(index);
  item_index_ = index;
  begin_item();
  pending_ = Pending{index, mode != ask_mode::kSkip, false};

  if (pending_->asked && is_anti_item(index)) {
    pending_->anti = true;
    if (writes()) ledger_.add_warning(EngineErrc::anti_item, path);
    return S_OK;
  }
  if (mode != ask_mode::kExtract) return S_OK;
  return open_output(found, path, out);
}

void ExtractCallback::set_result(std::int32_t code) {
  if (!pending_) return;
  const Pending pending = *pending_;
  pending_.reset();
  ledger_.set_item(pending.index);
  const bool fine = finish(pending, code);
  if (fine) ledger_.count_fine_file();
  if (pending.asked) ledger_.settle(pending.index, fine);
}

// Acts on the item's result; true when it is a file of this run written (or
// tested) correctly.
bool ExtractCallback::finish(const Pending& pending, std::int32_t code) {
  const std::optional<ArchiveItem> found = item(pending.index);
  const std::string path = found ? std::string(found->path) : std::string();
  const bool is_dir = found && found->is_dir;

  if (code != op_result::kOK) {
    // A failed write (disk full) is the cause, not what the engine made of it.
    if (drop_output()) return false;
    ledger_.add_error({operation_result_code(code), path});
    // Bad data in an encrypted item is what a wrong password gives; in an
    // item stored in the clear it is just damage.
    const bool encrypted = settings_.password.has_value() && found && found->encrypted;
    if (code == op_result::kWrongPassword ||
        (encrypted && (code == op_result::kDataError || code == op_result::kCRCError))) {
      ledger_.note_wrong_password();
    }
    return false;
  }
  if (is_dir || !pending.asked || pending.anti) return false;
  return keep_output(found, path);
}

// The engine moved on without a result for the pending item.
void ExtractCallback::settle_unreported() {
  if (!pending_) return;
  const Pending pending = *pending_;
  pending_.reset();
  ledger_.set_item(pending.index);
  const bool fine = end_unreported() && pending.asked;
  if (fine) ledger_.count_fine_file();
  if (pending.asked) ledger_.settle(pending.index, fine);
}
