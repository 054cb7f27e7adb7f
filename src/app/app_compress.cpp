// The compress screen's choosers, the formats on offer, and the compress job.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "engine/compress_formats.h"
#include "engine/compress_job.h"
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
  start_compress(compress.targets(), compress.options(), compress.verify());
}

void App::start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify) {
  running.emplace("compressing", Clock::now());
  start_compress_job(channel, std::move(targets), std::move(options), verify, running->control, running->phase);
}
