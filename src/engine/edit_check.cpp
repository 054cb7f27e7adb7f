#include "engine/edit_check.h"

#include <unordered_map>
#include <unordered_set>

#include "engine/edit_plan.h"
#include "engine/engine_streams.h"
#include "engine/engine_unavailable.h"
#include "engine/extract.h"
#include "engine/open_callback.h"
#include "engine/source_reader.h"
#include "sevenzip/engine_library.h"

using namespace sevenzip;

std::expected<OpenedArchive, ArchiveError> open_as_format(const std::filesystem::path& path, const std::string& format,
                                                          const std::optional<std::string>& password,
                                                          std::shared_ptr<JobControl> job) {
  const auto& engine = engine_library();
  if (!engine) return std::unexpected(engine_unavailable(engine.error()));
  const FormatInfo* info = find_format(*engine, format);
  if (!info) return std::unexpected(EngineError{EngineErrc::not_archive});
  auto handle = engine->create<IInArchive>(info->class_id);
  if (!handle) return std::unexpected(EngineError{EngineErrc::not_archive});
  auto source = open_source(path);
  if (!source) return std::unexpected(source.error());
  auto stream = make_com<EngineInStream>(std::move(*source), job);

  auto asked = std::make_shared<std::atomic<bool>>(false);
  auto callback = make_com<OpenCallback>(
      OpenCallback::Settings{path, password, asked, job, std::make_shared<VolumeRequests>()});
  const std::uint64_t max_check_start = 0;
  const HRESULT result = handle->Open(stream.get(), &max_check_start, callback.get());
  callback.reset();
  if (result != S_OK) {
    handle->Close();
    if (asked->load()) {
      return std::unexpected(EngineError{password ? EngineErrc::wrong_password : EngineErrc::need_password});
    }
    if (result == E_ABORT && job && job->cancel.load()) return std::unexpected(EngineError{EngineErrc::cancelled});
    return std::unexpected(EngineError{EngineErrc::not_archive});
  }
  OpenedArchive opened;
  opened.path = path;
  opened.format = info->name;
  opened.items = read_listing(*handle, job.get());
  opened.password = password;
  opened.handle = std::move(handle);
  return opened;
}

namespace {

bool same_data(const ArchiveItem& found, const ExpectedItem& wanted) {
  if (found.is_dir != wanted.is_dir) return false;
  return wanted.added || (found.size == wanted.size && found.crc == wanted.crc);
}

}  // namespace

CheckResult check_edited(OpenedArchive& edited, const std::vector<ExpectedItem>& expected, bool added_may_be_missing,
                         bool test_everything, const std::optional<std::string>& password,
                         std::shared_ptr<JobControl> job) {
  CheckResult result;
  std::unordered_multimap<std::string, std::uint32_t> listed;
  listed.reserve(edited.items.size());
  for (const auto& item : edited.items) listed.emplace(archive_key(item.path), item.index);

  std::vector<std::uint32_t> to_test, rewritten;
  for (const auto& wanted : expected) {
    auto [first, last] = listed.equal_range(wanted.key);
    auto match = std::find_if(first, last, [&](const auto& entry) { return same_data(edited.items[entry.second], wanted); });
    if (match == last) {
      if (wanted.added && added_may_be_missing) continue;
      result.error = EngineError{EngineErrc::missing_after_edit, {}, {{"item", wanted.key}}};
      return result;
    }
    if (wanted.added && !wanted.is_dir) to_test.push_back(match->second);
    if (wanted.encrypted_header_rewritten && !wanted.is_dir) rewritten.push_back(match->second);
    listed.erase(match);
  }
  // Some formats (wim) store the folders a new path implies as items of their own.
  std::unordered_set<std::string> implied;
  if (!listed.empty()) {
    for (const auto& wanted : expected)
      for (auto slash = wanted.key.find('/'); slash != std::string::npos; slash = wanted.key.find('/', slash + 1))
        implied.insert(wanted.key.substr(0, slash));
  }
  for (const auto& [key, index] : listed) {
    if (!edited.items[index].is_dir || !implied.contains(key)) {
      result.error = EngineError{EngineErrc::unexpected_after_edit, {}, {{"item", key}}};
      return result;
    }
  }

  if (!rewritten.empty()) {
    const ExtractOutcome outcome = run_extract(edited, rewritten, ".", true, password, Overwrite::Replace, job);
    if (outcome.cancelled) {
      result.cancelled = true;
      return result;
    }
    if (!outcome.errors.empty()) {
      result.error = outcome.errors.front();
      result.broke_encrypted_item = true;
      return result;
    }
  }
  if (test_everything) {
    to_test.clear();
    for (const auto& item : edited.items)
      if (!item.is_dir) to_test.push_back(item.index);
  }
  if (to_test.empty()) return result;
  const ExtractOutcome outcome = run_extract(edited, to_test, ".", true, password, Overwrite::Replace, job);
  if (outcome.cancelled) {
    result.cancelled = true;
  } else if (!outcome.errors.empty()) {
    result.error = EngineError{EngineErrc::edit_test_failed, {}, {}, {}, {outcome.errors.front()}};
  }
  return result;
}
