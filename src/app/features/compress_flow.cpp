#include "app/features/compress_flow.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/archive_edit.h"
#include "engine/compress_destination.h"
#include "engine/compress_formats.h"
#include "platform/file_io.h"
#include "platform/path_text.h"
#include "sevenzip/engine_library.h"

namespace {

// The formats the form offers, in the drop-down's order.
constexpr std::array<std::string_view, 10> kFormats{"7z",      "zip",    "tar",     "tar.gz", "tar.xz",
                                                    "tar.bz2", "wim",    "gzip",    "bzip2",  "xz"};

}  // namespace

void CompressFlow::pick_files() {
  FilePickers* pickers = hooks_.pickers();
  if (!pickers) return;
  const auto picked = pickers->pick_files(std::string(tr(hooks_.lang(), "add_files")), {});
  if (!picked.empty()) hooks_.add_inputs(picked);
}

void CompressFlow::pick_folders() {
  FilePickers* pickers = hooks_.pickers();
  if (!pickers) return;
  const auto picked = pickers->pick_folders(std::string(tr(hooks_.lang(), "add_folder")));
  if (!picked.empty()) hooks_.add_inputs(picked);
}

void CompressFlow::browse_destination() {
  FilePickers* pickers = hooks_.pickers();
  if (!pickers) return;
  const Lang lang = hooks_.lang();
  if (form_.separate_archives()) {
    if (auto folder = pickers->pick_folder(std::string(tr(lang, "dest_folder")))) {
      form_.edit_destination(platform::path_to_utf8(*folder));
    }
    return;
  }
  const std::string extension(archive_extension(form_.format()));
  auto chosen = pickers->pick_save_path(std::string(tr(lang, "destination")), {{extension, {extension}}},
                                        platform::path_from_utf8(form_.destination()));
  if (!chosen) return;
  // The desktop's save dialog does not add the filter's extension itself.
  if (!chosen->has_extension()) *chosen += platform::path_from_utf8("." + extension);
  form_.edit_destination(platform::path_to_utf8(*chosen));
}

std::vector<std::string> CompressFlow::offered_formats() const {
  std::vector<std::string> offered;
  const bool loaded = hooks_.engine_loaded();
  for (std::string_view format : kFormats) {
    if (loaded) {
      const FormatInfo* info = find_format(format);
      if (info && !info->can_update) continue;
    }
    offered.emplace_back(format);
  }
  return offered;
}

std::optional<std::string_view> CompressFlow::start_blocker() const {
  if (!hooks_.engine_loaded()) return "start_why_engine";
  return form_.start_blocker();
}

bool CompressFlow::can_start() const { return hooks_.engine_loaded() && !hooks_.job_running() && form_.complete(); }

void CompressFlow::start() {
  // The start button is disabled in these cases; a request that fails its
  // checks never reaches the engine.
  if (!can_start()) return;
  hooks_.remember_defaults(form_.format(), form_.preset());
  auto targets = form_.targets();
  const CompressOptions options = form_.options();
  const bool split = options.split_volume.has_value();
  const auto taken = std::ranges::find_if(
      targets, [&](const CompressTarget& target) { return destination_taken(target.destination, split); });
  if (taken == targets.end()) return hooks_.start(std::move(targets), options, form_.verify());
  PendingCompressExists question{{}, options, form_.verify(), platform::path_to_utf8(taken->destination.filename()), false};
  question.can_add = targets.size() == 1 && !split && can_add_to(taken->destination, options.format);
  question.targets = std::move(targets);
  modals_.open<CompressExistsWindow>(std::move(question), [this](ExistingAnswer answer, PendingCompressExists asked) {
    answer_exists(answer, std::move(asked));
  });
}

bool CompressFlow::can_add_to(const std::filesystem::path& existing, const std::string& format) const {
  if (!hooks_.engine_loaded() || !platform::is_regular_file(existing)) return false;
  const auto opened = open_archive(existing, std::nullopt);
  return opened && equals_ascii_nocase(opened->format, format) && !edit_refusal(*opened);
}

// The answer to "already exists": the next free name, replace, add the
// inputs to the existing archive, or nothing.
void CompressFlow::answer_exists(ExistingAnswer answer, PendingCompressExists question) {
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
      edit_.start_on(target.destination, edit::Add{target.sources, "", question.options.store_links},
                     std::move(options));
      return;
    }
  }
  hooks_.start(std::move(question.targets), std::move(question.options), question.verify);
}
