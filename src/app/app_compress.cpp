// The compress screen's choosers, the formats on offer, and the compress job.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "engine/archive_edit.h"
#include "engine/compress_destination.h"
#include "engine/compress_formats.h"
#include "engine/compress_job.h"
#include "engine/edit_job.h"
#include "platform/file_io.h"
#include "i18n/messages.h"
#include "platform/path_text.h"
#include "sevenzip/engine_library.h"

namespace {

// The formats the form offers, in the drop-down's order.
constexpr std::array<std::string_view, 10> kFormats{"7z",      "zip",    "tar",     "tar.gz", "tar.xz",
                                                    "tar.bz2", "wim",    "gzip",    "bzip2",  "xz"};

}  // namespace

void App::pick_files_to_add() {
  if (!services_.pickers) return;
  const auto picked = services_.pickers->pick_files(std::string(tr(settings.lang, "add_files")), {});
  if (!picked.empty()) add_inputs(picked);
}

void App::pick_folders_to_add() {
  if (!services_.pickers) return;
  const auto picked = services_.pickers->pick_folders(std::string(tr(settings.lang, "add_folder")));
  if (!picked.empty()) add_inputs(picked);
}

void App::browse_destination() {
  if (!services_.pickers) return;
  const Lang lang = settings.lang;
  if (compress.separate_archives()) {
    if (auto folder = services_.pickers->pick_folder(std::string(tr(lang, "dest_folder")))) {
      compress.edit_destination(platform::path_to_utf8(*folder));
    }
    return;
  }
  const std::string extension(archive_extension(compress.format()));
  auto chosen = services_.pickers->pick_save_path(std::string(tr(lang, "destination")), {{extension, {extension}}},
                                                  platform::path_from_utf8(compress.destination()));
  if (!chosen) return;
  // The desktop's save dialog does not add the filter's extension itself.
  if (!chosen->has_extension()) *chosen += platform::path_from_utf8("." + extension);
  compress.edit_destination(platform::path_to_utf8(*chosen));
}

std::vector<std::string> App::offered_formats() const {
  std::vector<std::string> offered;
  for (std::string_view format : kFormats) {
    if (engine.loaded) {
      const FormatInfo* info = find_format(format);
      if (info && !info->can_update) continue;
    }
    offered.emplace_back(format);
  }
  return offered;
}

bool App::can_start_compress() const { return engine.loaded && !running && compress.complete(); }

void App::start_compress_from_form() {
  // The start button is disabled in these cases; a request that fails its
  // checks never reaches the engine.
  if (!can_start_compress()) return;
  settings.format = compress.format();
  settings.preset = compress.preset();
  save_settings_now();
  auto targets = compress.targets();
  const CompressOptions options = compress.options();
  const bool split = options.split_volume.has_value();
  const auto taken = std::ranges::find_if(
      targets, [&](const CompressTarget& target) { return destination_taken(target.destination, split); });
  if (taken == targets.end()) return start_compress(std::move(targets), options, compress.verify());
  PendingCompressExists question{{}, options, compress.verify(), platform::path_to_utf8(taken->destination.filename()), false};
  question.can_add = targets.size() == 1 && !split && can_add_to(taken->destination, options.format);
  question.targets = std::move(targets);
  modals.open<CompressExistsWindow>(std::move(question), [this](ExistingAnswer answer, PendingCompressExists asked) {
    answer_compress_exists(answer, std::move(asked));
  });
}

bool App::can_add_to(const std::filesystem::path& existing, const std::string& format) const {
  if (!engine.loaded || !platform::is_regular_file(existing)) return false;
  const auto opened = open_archive(existing, std::nullopt);
  return opened && equals_ascii_nocase(opened->format, format) && !edit_refusal(*opened);
}

// The answer to "already exists": the next free name, replace, add the
// inputs to the existing archive, or nothing.
void App::answer_compress_exists(ExistingAnswer answer, PendingCompressExists question) {
  const bool split = question.options.split_volume.has_value();
  switch (answer) {
    case ExistingAnswer::Cancel: return;
    case ExistingAnswer::KeepBoth: {
      std::vector<std::filesystem::path> reserved;
      for (const auto& target : question.targets) reserved.push_back(target.destination);
      for (auto& target : question.targets) {
        if (!destination_taken(target.destination, split)) continue;
        target.destination = free_destination(target.destination, split, reserved);
        reserved.push_back(target.destination);
      }
      break;
    }
    case ExistingAnswer::Replace:
      for (auto& target : question.targets) target.replace = true;
      break;
    case ExistingAnswer::AddTo: {
      if (!question.can_add || question.targets.size() != 1) return;
      EditOptions options;
      options.password = question.options.password;
      options.threads = question.options.threads;
      options.test_everything = question.verify;
      const CompressTarget& target = question.targets.front();
      edit.start_on(target.destination, edit::Add{target.sources, "", question.options.store_links},
                    std::move(options));
      return;
    }
  }
  start_compress(std::move(question.targets), std::move(question.options), question.verify);
}

void App::start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify) {
  RunningJob& job = begin_job(job_kind::Compress{}, Clock::now());
  start_compress_job(channel, std::move(targets), std::move(options), verify, job.control, job.phase);
}
