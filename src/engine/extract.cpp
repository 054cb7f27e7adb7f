#include "engine/extract.h"

#include <algorithm>

#include "engine/archive_problems.h"
#include "engine/base_folder.h"
#include "engine/destination_check.h"
#include "engine/extract_callback.h"
#include "engine/extract_file_callback.h"
#include "engine/extract_parallel.h"
#include "engine/extract_target.h"
#include "engine/source_reader.h"
#include "platform/file_status.h"
#include "platform/path_text.h"
#include "sevenzip/com_object.h"

using namespace sevenzip;

namespace {

EngineError not_written(const std::filesystem::path& destination, std::uint64_t count) {
  return {EngineErrc::disk_full, platform::path_to_utf8(destination), {{"n", std::to_string(count)}}};
}

bool settings_password_given(const std::optional<std::string>& password, const OpenedArchive& archive) {
  return password.has_value() || archive.password.has_value();
}

}  // namespace

std::vector<platform::FileIdentity> input_identities(const std::filesystem::path& archive,
                                                     const std::vector<std::filesystem::path>& other_parts) {
  std::vector<std::filesystem::path> files = volume_set_of(archive);
  if (files.empty()) files.push_back(archive);
  files.insert(files.end(), other_parts.begin(), other_parts.end());
  std::vector<platform::FileIdentity> identities;
  for (const auto& path : files) {
    if (const auto status = platform::file_status(path, true)) identities.push_back(status->identity);
  }
  return identities;
}

ExtractOutcome run_extract(OpenedArchive& archive, const std::optional<std::vector<std::uint32_t>>& asked,
                           const std::filesystem::path& destination, bool test,
                           const std::optional<std::string>& password, Overwrite overwrite,
                           std::shared_ptr<JobControl> job, bool destination_picked, std::uint32_t workers,
                           const std::string& base_folder) {
  if (auto refused = refuse_destination(destination, test)) return std::move(*refused);
  if (!job) job = std::make_shared<JobControl>();
  const std::optional<std::vector<std::uint32_t>> selection =
      base_folder.empty() ? asked : std::optional(inside_base_folder(archive.items, asked, base_folder));
  if (workers != 1) {
    std::optional<std::vector<std::uint32_t>> sorted = selection;
    if (sorted) {
      std::sort(sorted->begin(), sorted->end());
      sorted->erase(std::unique(sorted->begin(), sorted->end()), sorted->end());
    }
    if (const auto shares = parallel_shares(archive, sorted, workers); !shares.empty()) {
      return run_extract_parallel(archive, shares, sorted, destination, test, password, overwrite, job,
                                  destination_picked, base_folder);
    }
  }
  ExtractCallback::Settings settings;
  settings.items = &archive.items;
  settings.password = password ? password : archive.password;
  settings.job = job;
  settings.archive = archive.handle.get();
  ComPtr<ExtractCallback> callback;
  if (test) {
    callback = make_com<TestExtractCallback>(std::move(settings));
  } else {
    callback = make_com<FileExtractCallback>(
        std::move(settings), extract_target(archive, destination, overwrite, destination_picked, base_folder));
  }

  std::vector<std::uint32_t> indices;
  if (selection) {
    indices = *selection;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  }
  HRESULT result = S_OK;
  if (!archive.handle) {
    result = E_FAIL;
  } else if (selection) {
    result = archive.handle->Extract(indices.data(), static_cast<std::uint32_t>(indices.size()), test ? 1 : 0,
                                     callback.get());
  } else {
    result = archive.handle->Extract(nullptr, 0xFFFFFFFFu, test ? 1 : 0, callback.get());
  }
  callback->abandon_pending(result == E_ABORT || job->cancel.load());
  const bool disk_full = callback->disk_full();
  if (disk_full || (result != E_ABORT && !job->cancel.load())) callback->finish_run();

  ExtractOutcome outcome = callback->outcome();
  outcome.destination = platform::path_to_utf8(destination);
  if (disk_full) {
    // Stopped by the callback, not by the user: a failure saying what was lost.
    outcome.errors.push_back(
        not_written(destination, callback->files_not_reached(selection ? std::optional(indices) : std::nullopt)));
  } else if (result == E_ABORT && !job->cancel.load() && !settings_password_given(password, archive) &&
      callback->password_asked()) {
    // The engine stopped for a password nobody gave: a failure to report, not
    // a cancel the user never asked for.
    const std::string item = job->current_item();
    outcome.errors.push_back({EngineErrc::need_password, item.empty() ? platform::path_to_utf8(archive.path) : item});
    outcome.wrong_password = true;
  } else if (result == E_ABORT || job->cancel.load()) {
    outcome.cancelled = true;
  } else if (result != S_OK && outcome.errors.empty()) {
    outcome.errors.push_back({EngineErrc::engine_failed, {}, {{"code", hresult_text(result)}}});
  }
  if (!outcome.cancelled) add_run_problems(archive, !selection, outcome.errors, outcome.warnings);
  return outcome;
}
