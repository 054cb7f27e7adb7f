// What the compress flow needs from App, and the compress job.
#include "app/app.h"
#include "engine/compress_job.h"

CompressFlow::Hooks App::compress_hooks() {
  CompressFlow::Hooks hooks;
  hooks.engine_loaded = [this] { return engine.loaded; };
  hooks.job_running = [this] { return running.has_value(); };
  hooks.pickers = [this] { return pickers(); };
  hooks.lang = [this] { return settings.lang; };
  hooks.add_inputs = [this](const std::vector<std::filesystem::path>& paths) { add_inputs(paths); };
  hooks.remember_defaults = [this](const std::string& format, std::size_t preset) {
    settings.format = format;
    settings.preset = preset;
    preferences.save();
  };
  hooks.start = [this](std::vector<CompressTarget> targets, CompressOptions options, bool verify) {
    start_compress(std::move(targets), std::move(options), verify);
  };
  return hooks;
}

void App::start_compress(std::vector<CompressTarget> targets, CompressOptions options, bool verify) {
  RunningJob& job = begin_job(job_kind::Compress{}, Clock::now());
  start_compress_job(channel, std::move(targets), std::move(options), verify, job.control, job.phase);
}
