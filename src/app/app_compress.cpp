// The compress job and the size estimate.
#include "app/app.h"
#include "engine/compress_job.h"
#include "engine/compress_request.h"

namespace {

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

CompressOptions options_of(const CompressForm& form) {
  return build_compress_options(form.format, form.preset, form.password, form.encrypt_file_names, form.zip_crypto,
                                form.thread_count, form.split, form.custom_volume_mb);
}

}  // namespace

void App::start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify) {
  running.emplace("compressing", Clock::now());
  start_compress_job(channel, std::move(targets), std::move(options), verify, running->control, running->phase);
}

void App::start_compress_from_form() {
  if (!engine.loaded || compress.inputs.empty()) return;
  const std::string destination = trimmed(compress.destination);
  if (destination.empty()) return;
  // The start button is disabled in these cases; a request that fails its
  // checks never reaches the engine.
  if (validate_compress_request(compress.inputs, compress.format, compress.password, compress.password_repeat,
                                compress.zip_crypto, compress.separate_archives)) {
    return;
  }
  CompressOptions options = options_of(compress);
  auto targets = plan_targets(compress.inputs, destination, compress.format, compress.separate_archives);
  settings.format = compress.format;
  settings.preset = compress.preset;
  save_settings_now();
  start_compress(std::move(targets), std::move(options), compress.verify);
}

void App::launch_estimate() {
  start_estimate_job(channel, compress.inputs, options_of(compress), compress.estimate_request);
}
