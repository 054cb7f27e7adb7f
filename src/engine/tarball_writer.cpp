#include "engine/tarball_writer.h"

#include <thread>
#include <utility>

#include "engine/byte_pipe.h"
#include "engine/compress_archive.h"
#include "engine/update_callback.h"
#include "engine/pipe_out_stream.h"
#include "sevenzip/com_object.h"
#include "sevenzip/engine_library.h"

using namespace sevenzip;

namespace {

class PipeReader final : public ComObject<PipeReader, ISequentialInStream> {
 public:
  explicit PipeReader(std::shared_ptr<BytePipe> pipe) : pipe_(std::move(pipe)) {}
  HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processed) noexcept override {
    if (processed) *processed = 0;
    const std::size_t n = pipe_->read(data, size);
    // The tar writer stopped short: the compressor must not finish a stream.
    if (n == 0 && size > 0 && !pipe_->complete()) return E_ABORT;
    if (processed) *processed = static_cast<std::uint32_t>(n);
    return S_OK;
  }

 private:
  friend class ComObject<PipeReader, ISequentialInStream>;
  ~PipeReader() = default;
  std::shared_ptr<BytePipe> pipe_;
};

// The compressor's one item: the tar as it comes out of the pipe, with no
// name and no time, as `tar czf` writes it.
class PipedItemCallback final : public ComObject<PipedItemCallback, IArchiveUpdateCallback> {
 public:
  PipedItemCallback(std::shared_ptr<BytePipe> pipe, std::uint64_t tar_size, std::shared_ptr<JobControl> job)
      : pipe_(std::move(pipe)), tar_size_(tar_size), job_(std::move(job)) {}
  HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
  HRESULT SetCompleted(const std::uint64_t*) noexcept override { return wait_while_paused(job_); }
  HRESULT GetUpdateItemInfo(std::uint32_t, std::int32_t* new_data, std::int32_t* new_props,
                            std::uint32_t* index_in_archive) noexcept override {
    if (new_data) *new_data = 1;
    if (new_props) *new_props = 1;
    if (index_in_archive) *index_in_archive = 0xFFFFFFFFu;
    return S_OK;
  }
  HRESULT GetProperty(std::uint32_t, PROPID id, PROPVARIANT* value) noexcept override {
    if (!value) return E_INVALIDARG;
    value->vt = VT_EMPTY;
    if (id == kpid::kIsDir || id == kpid::kIsAnti) {
      value->vt = VT_BOOL;
      value->boolVal = 0;
    } else if (id == kpid::kSize) {
      // The compressors insist on a size; it only drives their progress.
      value->vt = VT_UI8;
      value->uhVal = tar_size_;
    }
    return S_OK;
  }
  HRESULT GetStream(std::uint32_t, ISequentialInStream** stream) noexcept override {
    if (!stream) return E_INVALIDARG;
    try {
      *stream = make_com<PipeReader>(pipe_).detach();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  HRESULT SetOperationResult(std::int32_t) noexcept override { return S_OK; }

 private:
  friend class ComObject<PipedItemCallback, IArchiveUpdateCallback>;
  ~PipedItemCallback() = default;
  std::shared_ptr<BytePipe> pipe_;
  std::uint64_t tar_size_;
  std::shared_ptr<JobControl> job_;
};

// About what the tar writer will produce: a header and whole blocks per item,
// and the two zero blocks at the end (long names add a little more).
std::uint64_t tar_size_of(const std::vector<UpdateItem>& items) {
  constexpr std::uint64_t block = 512;
  std::uint64_t size = 2 * block;
  for (const auto& item : items) size += block + (item.size + block - 1) / block * block;
  return size;
}

}  // namespace

HRESULT pipe_tar(IOutArchive& tar, std::uint32_t count, IArchiveUpdateCallback& callback, std::uint64_t tar_size,
                 ISequentialOutStream& out, const CompressOptions& options, std::shared_ptr<JobControl> job) {
  CompressOptions compressor_options = options;
  compressor_options.format = std::string(tarball_compressor(options.format));
  auto compressor = make_output_handler(compressor_options);
  if (!compressor) return E_NOTIMPL;

  auto pipe = std::make_shared<BytePipe>();
  HRESULT tar_code = S_OK;
  std::thread tar_thread([&] {
    auto stream = make_com<PipeOutStream>(pipe);
    tar_code = tar.UpdateItems(stream.get(), count, &callback);
    pipe->close_writer(tar_code == S_OK);
  });
  auto item = make_com<PipedItemCallback>(pipe, tar_size, job);
  const HRESULT compressor_code = (*compressor)->UpdateItems(&out, 1, item.get());
  // A compressor that stopped early leaves the tar writer waiting for room.
  pipe->close_reader();
  tar_thread.join();
  // The compressor's own failure (a full disk, say) comes first: the tar
  // writer's abort is only what closing the pipe made of it.
  if (compressor_code != S_OK && compressor_code != E_ABORT) return compressor_code;
  return tar_code != S_OK ? tar_code : compressor_code;
}

TarballWriteResult write_tarball(std::vector<UpdateItem> items, ISequentialOutStream& out,
                                 const CompressOptions& options, std::shared_ptr<JobControl> job) {
  TarballWriteResult result;
  CompressOptions tar_options;
  tar_options.format = "tar";
  tar_options.level = 0;
  auto tar = make_output_handler(tar_options);
  if (!tar) {
    result.code = E_NOTIMPL;
    return result;
  }
  const std::uint64_t tar_size = tar_size_of(items);
  const auto count = static_cast<std::uint32_t>(items.size());
  auto tar_callback = make_com<UpdateCallback>(std::move(items), std::nullopt, job);
  result.code = pipe_tar(**tar, count, *tar_callback, tar_size, out, options, std::move(job));
  result.warnings = tar_callback->take_warnings();
  return result;
}
