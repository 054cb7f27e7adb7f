#include "engine/tarball.h"

#include <array>
#include <utility>

#include "engine/archive_error.h"
#include "engine/archive_problems.h"
#include "engine/open_archive.h"
#include "engine/open_callback.h"
#include "platform/path_text.h"
#include "sevenzip/engine_library.h"

using namespace sevenzip;

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kTarballNames{{
    {"gzip", "tar.gz"},
    {"bzip2", "tar.bz2"},
    {"xz", "tar.xz"},
    {"zstd", "tar.zst"},
    {"lzma", "tar.lzma"},
    {"lzma86", "tar.lzma86"},
    {"Z", "tar.Z"},
}};

}  // namespace

Tarball::Tarball(ComPtr<IInArchive> outer, ComPtr<ForwardInStream> content)
    : outer_(std::move(outer)), content_(std::move(content)) {}

Tarball::~Tarball() {
  content_.reset();
  if (outer_) outer_->Close();
}

std::string tarball_format_name(std::string_view stream_format) {
  for (const auto& [stream, tarball] : kTarballNames) {
    if (stream == stream_format) return std::string(tarball);
  }
  return {};
}

void open_as_tarball(OpenedArchive& opened, std::shared_ptr<JobControl> job) {
  const std::string name = tarball_format_name(opened.format);
  if (name.empty() || opened.items.size() != 1 || opened.items[0].is_dir || !opened.handle) return;
  const auto& engine = engine_library();
  const FormatInfo* tar_format = engine ? find_format(*engine, "tar") : nullptr;
  if (!tar_format) return;
  auto tar = engine->create<IInArchive>(tar_format->class_id);
  if (!tar) return;

  ComPtr<IInArchive> outer = opened.handle;
  auto content = make_com<ForwardInStream>([outer] { return std::make_unique<StreamPump>(outer); });
  const std::uint64_t max_check_start = 0;
  auto callback = make_com<OpenCallback>(OpenCallback::Settings{
      opened.path, std::nullopt, std::make_shared<std::atomic<bool>>(false), job, std::make_shared<VolumeRequests>()});
  if (tar->Open(content.get(), &max_check_start, callback.get()) != S_OK) {
    tar->Close();
    return;
  }
  auto items = read_listing(*tar, job.get());
  if (job && job->cancel.load()) {
    tar->Close();
    return;
  }
  opened.format = name;
  opened.items = std::move(items);
  opened.any_encrypted = false;
  merge_problems(opened.problems, archive_problems(*tar, platform::path_to_utf8(opened.path), std::nullopt));
  opened.handle = std::move(tar);
  // The file's size says nothing about where the tar inside should end.
  opened.stream_size.reset();
  opened.tarball = std::make_shared<Tarball>(std::move(outer), std::move(content));
}

std::vector<EngineError> tarball_run_problems(const OpenedArchive& archive, bool whole_run) {
  if (!archive.tarball) return {};
  auto& content = archive.tarball->content();
  if (whole_run) content.drain();
  const auto result = content.end_result();
  if (!result || *result == 0) return {};
  // -1: the engine's run over the stream failed as a whole.
  const EngineErrc code = *result < 0 ? EngineErrc::data_error : operation_result_code(*result);
  return {EngineError{code, platform::path_to_utf8(archive.path)}};
}
