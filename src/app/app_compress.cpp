// The compress form: its inputs, the choices of the options panel, what the
// panel shows for them, and the compress job.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/split_size.h"
#include "base/text.h"
#include "engine/compress_formats.h"
#include "engine/compress_job.h"
#include "engine/compress_request.h"
#include "i18n/messages.h"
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

void App::remove_input(std::size_t index) {
  if (index >= compress.inputs.size()) return;
  compress.inputs.erase(compress.inputs.begin() + static_cast<std::ptrdiff_t>(index));
  compress_choices_changed();
}

void App::compress_choices_changed() {
  compress.destination = suggest_destination(compress.inputs, compress.format, compress.separate_archives,
                                             compress.destination, compress.destination_edited);
  compress.last_change = Clock::now();
}

void App::set_compress_format(const std::string& format) {
  if (format == compress.format) return;
  compress.format = format;
  compress_choices_changed();
}

void App::set_preset(std::size_t preset) {
  if (preset >= PRESETS.size() || preset == compress.preset) return;
  compress.preset = preset;
  compress_choices_changed();
}

void App::set_split(std::size_t split) {
  if (split >= SPLIT_CHOICES.size() || split == compress.split) return;
  compress.split = split;
  compress_choices_changed();
}

void App::set_custom_volume(std::string text) {
  if (text == compress.custom_volume_mb) return;
  compress.custom_volume_mb = std::move(text);
  compress_choices_changed();
}

void App::set_separate_archives(bool on) {
  if (on == compress.separate_archives) return;
  compress.separate_archives = on;
  // A folder is proposed with the option on, an archive path with it off.
  compress.destination_edited = false;
  compress_choices_changed();
}

void App::edit_destination(std::string text) {
  compress.destination = std::move(text);
  compress.destination_edited = true;
}

void App::browse_destination() {
  if (!services_.pickers) return;
  const Lang lang = settings.lang;
  if (compress.separate_archives) {
    if (auto folder = services_.pickers->pick_folder(std::string(tr(lang, "dest_folder")))) {
      edit_destination(folder->string());
    }
    return;
  }
  const std::string extension(archive_extension(compress.format));
  auto chosen = services_.pickers->pick_save_path(std::string(tr(lang, "destination")), {{extension, {extension}}},
                                                  std::filesystem::path(compress.destination));
  if (!chosen) return;
  // The desktop's save dialog does not add the filter's extension itself.
  if (!chosen->has_extension()) *chosen += "." + extension;
  edit_destination(chosen->string());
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

std::uint32_t App::preset_level(std::size_t preset) const {
  return effective_level(compress.format, PRESETS[std::min(preset, PRESETS.size() - 1)].level);
}

bool App::format_takes_password() const { return compress.format == "7z" || compress.format == "zip"; }

bool App::encrypt_names_available() const { return compress.format == "7z" && !compress.password.empty(); }

PasswordGrade App::password_grade() const { return password_strength(compress.password); }

PasswordMatch App::password_match() const {
  if (compress.password_repeat.empty() && !compress.password.empty()) return PasswordMatch::Pending;
  return compress.password == compress.password_repeat ? PasswordMatch::Equal : PasswordMatch::Different;
}

std::optional<std::uint64_t> App::volume_size() const {
  return split_volume_size(compress.split, compress.custom_volume_mb);
}

bool App::volumes_too_small() const {
  const auto size = volume_size();
  return size && *size < SMALL_VOLUME_BYTES;
}

std::optional<std::uint64_t> App::estimated_parts() const {
  const auto size = volume_size();
  if (!size || *size == 0 || !compress.estimate || !compress.estimate->estimate) return std::nullopt;
  const std::uint64_t total = compress.estimate->estimate->size;
  return std::max<std::uint64_t>(1, total / *size + (total % *size != 0 ? 1 : 0));
}

std::optional<std::string_view> App::compress_message() const {
  // With no inputs the list itself says what to do.
  if (compress.inputs.empty()) return std::nullopt;
  if (const auto problem = split_size_problem()) return problem;
  const auto message = validate_compress_request(compress.inputs, compress.format, compress.password,
                                                 compress.password_repeat, compress.zip_crypto,
                                                 compress.separate_archives);
  // Not a mismatch yet while the repetition has not been typed; the button
  // stays off all the same.
  if (message == "password_mismatch" && compress.password_repeat.empty()) return std::nullopt;
  return message;
}

std::optional<std::string> App::proposed_tarball() const {
  if (compress_message() != "single_file_tarball") return std::nullopt;
  return std::string(tarball_of(compress.format));
}

bool App::can_start_compress() const {
  if (!engine.loaded || running || base::trim(compress.destination).empty()) return false;
  if (split_size_problem()) return false;
  return !validate_compress_request(compress.inputs, compress.format, compress.password, compress.password_repeat,
                                    compress.zip_crypto, compress.separate_archives);
}

bool App::format_has_levels() const {
  for (std::size_t preset = 0; preset < 3; ++preset) {
    if (preset_level(preset) != 0) return true;
  }
  return false;
}

std::optional<std::string_view> App::split_size_problem() const {
  if (compress.split != SPLIT_CUSTOM_ROW) return std::nullopt;
  return custom_split_problem(compress.custom_volume_mb);
}

void App::start_compress_from_form() {
  // The start button is disabled in these cases; a request that fails its
  // checks never reaches the engine.
  if (!can_start_compress()) return;
  CompressOptions options = build_compress_options(compress.format, compress.preset, compress.password,
                                                   compress.encrypt_file_names, compress.zip_crypto,
                                                   compress.thread_count, compress.split, compress.custom_volume_mb);
  options.store_links = compress.store_links;
  std::vector<CompressTarget> targets =
      plan_targets(compress.inputs, base::trim(compress.destination), compress.format, compress.separate_archives);
  settings.format = compress.format;
  settings.preset = compress.preset;
  save_settings_now();
  start_compress(std::move(targets), std::move(options), compress.verify);
}

void App::start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify) {
  running.emplace("compressing", Clock::now());
  start_compress_job(channel, std::move(targets), std::move(options), verify, running->control, running->phase);
}
