#include "app/compress/compress_form.h"

#include <algorithm>

#include "app/split_size.h"
#include "base/text.h"
#include "engine/compress_destination.h"
#include "engine/compress_formats.h"
#include "engine/compress_request.h"
#include "platform/path_text.h"

void CompressForm::start_with(std::string format, std::size_t preset, bool verify, std::uint32_t threads) {
  format_ = std::move(format);
  preset_ = std::min<std::size_t>(preset, PRESETS.size() - 1);
  verify_ = verify;
  thread_count_ = std::max<std::uint32_t>(threads, 1);
}

void CompressForm::choices_changed() {
  destination_ = suggest_destination(inputs_, format_, separate_archives_, destination_, destination_edited_);
  last_change = Clock::now();
}

void CompressForm::add_inputs(const std::vector<std::filesystem::path>& paths) {
  for (const auto& path : paths) {
    // path equality compares component by component.
    if (std::find(inputs_.begin(), inputs_.end(), path) == inputs_.end()) inputs_.push_back(path);
  }
  choices_changed();
}

void CompressForm::remove_input(std::size_t index) {
  if (index >= inputs_.size()) return;
  inputs_.erase(inputs_.begin() + static_cast<std::ptrdiff_t>(index));
  choices_changed();
}

void CompressForm::edit_destination(std::string text) {
  destination_ = std::move(text);
  destination_edited_ = true;
}

void CompressForm::set_format(std::string_view format) {
  if (format == format_) return;
  format_ = format;
  choices_changed();
}

void CompressForm::set_preset(std::size_t preset) {
  if (preset >= PRESETS.size() || preset == preset_) return;
  preset_ = preset;
  choices_changed();
}

void CompressForm::set_split(std::size_t split) {
  if (split >= SPLIT_CHOICES.size() || split == split_) return;
  split_ = split;
  choices_changed();
}

void CompressForm::set_custom_volume(std::string text) {
  if (text == custom_volume_mb_) return;
  custom_volume_mb_ = std::move(text);
  choices_changed();
}

void CompressForm::set_separate_archives(bool on) {
  if (on == separate_archives_) return;
  separate_archives_ = on;
  destination_edited_ = false;
  choices_changed();
}

void CompressForm::set_thread_count(std::uint32_t threads, std::uint32_t most) {
  thread_count_ = std::clamp<std::uint32_t>(threads, 1, std::max<std::uint32_t>(most, 1));
}

std::uint32_t CompressForm::preset_level(std::size_t preset) const {
  return effective_level(format_, PRESETS[std::min(preset, PRESETS.size() - 1)].level);
}

bool CompressForm::has_levels() const {
  for (std::size_t preset = 0; preset < PRESETS.size(); ++preset) {
    if (preset_level(preset) != 0) return true;
  }
  return false;
}

bool CompressForm::holds_links() const { return format_holds_links(format_); }

bool CompressForm::takes_password() const { return format_ == "7z" || format_ == "zip"; }

bool CompressForm::encrypt_names_available() const { return format_ == "7z" && !password_.empty(); }

PasswordGrade CompressForm::password_grade() const { return password_strength(password_); }

PasswordMatch CompressForm::password_match() const {
  // Nothing typed yet, or only the first field: nothing to compare.
  if (password_repeat_.empty()) return PasswordMatch::Pending;
  return password_ == password_repeat_ ? PasswordMatch::Equal : PasswordMatch::Different;
}

std::optional<std::uint64_t> CompressForm::volume_size() const {
  return split_volume_size(split_, custom_volume_mb_);
}

bool CompressForm::volumes_too_small() const {
  const auto size = volume_size();
  return size && *size < SMALL_VOLUME_BYTES;
}

std::optional<std::uint64_t> CompressForm::estimated_parts() const {
  const auto size = volume_size();
  if (!size || *size == 0 || !estimate || !estimate->estimate) return std::nullopt;
  const std::uint64_t total = estimate->estimate->size;
  return std::max<std::uint64_t>(1, total / *size + (total % *size != 0 ? 1 : 0));
}

std::optional<std::string_view> CompressForm::split_size_problem() const {
  if (split_ != SPLIT_CUSTOM_ROW) return std::nullopt;
  return custom_split_problem(custom_volume_mb_);
}

std::optional<std::string_view> CompressForm::message() const {
  // With no inputs the list itself says what to do.
  if (inputs_.empty()) return std::nullopt;
  if (const auto problem = split_size_problem()) return problem;
  const auto message =
      validate_compress_request(inputs_, format_, password_, password_repeat_, zip_crypto_, separate_archives_);
  // Not a mismatch yet while the repetition has not been typed; the button
  // stays off all the same.
  if (message == "password_mismatch" && password_repeat_.empty()) return std::nullopt;
  return message;
}

std::optional<std::string> CompressForm::proposed_tarball() const {
  if (message() != "single_file_tarball") return std::nullopt;
  return std::string(tarball_of(format_));
}

std::optional<std::string> CompressForm::taken_destination() const {
  if (inputs_.empty() || base::trim(destination_).empty()) return std::nullopt;
  const bool split = volume_size().has_value();
  for (const auto& target : targets())
    if (destination_taken(target.destination, split)) return platform::path_to_utf8(target.destination.filename());
  return std::nullopt;
}

bool CompressForm::complete() const { return !start_blocker(); }

std::optional<std::string_view> CompressForm::start_blocker() const {
  if (inputs_.empty()) return "start_why_inputs";
  if (const auto problem = split_size_problem()) return problem;
  if (const auto message =
          validate_compress_request(inputs_, format_, password_, password_repeat_, zip_crypto_, separate_archives_)) {
    if (*message == "password_mismatch" && password_repeat_.empty()) return "start_why_repeat";
    return message;
  }
  if (base::trim(destination_).empty()) return "start_why_destination";
  return std::nullopt;
}

std::optional<std::uint64_t> CompressForm::links_left_out() const {
  if (!estimate || estimate->links_left_out == 0 || (holds_links() && store_links_)) return std::nullopt;
  return estimate->links_left_out;
}

CompressOptions CompressForm::options() const {
  CompressOptions options = build_compress_options(format_, preset_, password_, encrypt_file_names_, zip_crypto_,
                                                   thread_count_, split_, custom_volume_mb_);
  options.store_links = store_links_;
  return options;
}

CompressOptions CompressForm::estimate_options() const {
  return build_compress_options(format_, preset_, {}, false, false, thread_count_, split_, custom_volume_mb_);
}

std::vector<CompressTarget> CompressForm::targets() const {
  return plan_targets(inputs_, base::trim(destination_), format_, separate_archives_);
}
