#include "engine/stream_pump.h"

#include "engine/pipe_out_stream.h"
#include "sevenzip/com_object.h"

using namespace sevenzip;

namespace {

class PumpCallback final : public ComObject<PumpCallback, IArchiveExtractCallback> {
 public:
  PumpCallback(std::shared_ptr<BytePipe> pipe, std::int32_t* result) : pipe_(std::move(pipe)), result_(result) {}
  HRESULT SetTotal(std::uint64_t) noexcept override { return S_OK; }
  HRESULT SetCompleted(const std::uint64_t*) noexcept override { return S_OK; }
  HRESULT GetStream(std::uint32_t index, ISequentialOutStream** out, std::int32_t mode) noexcept override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (index != 0 || mode != ask_mode::kExtract) return S_OK;
    try {
      *out = make_com<PipeOutStream>(pipe_).detach();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  HRESULT PrepareOperation(std::int32_t) noexcept override { return S_OK; }
  HRESULT SetOperationResult(std::int32_t result) noexcept override {
    *result_ = result;
    return S_OK;
  }

 private:
  friend class ComObject<PumpCallback, IArchiveExtractCallback>;
  ~PumpCallback() = default;
  std::shared_ptr<BytePipe> pipe_;
  std::int32_t* result_;
};

}  // namespace

StreamPump::StreamPump(ComPtr<IInArchive> outer)
    : pipe_(std::make_shared<BytePipe>()), result_(std::make_shared<std::int32_t>(-1)) {
  thread_ = std::thread([pipe = pipe_, result = result_, outer = std::move(outer)] {
    std::int32_t item_result = -1;
    auto callback = make_com<PumpCallback>(pipe, &item_result);
    const std::uint32_t first = 0;
    const HRESULT run = outer->Extract(&first, 1, 0, callback.get());
    callback.reset();
    *result = run == S_OK ? item_result : -1;
    pipe->close_writer(run == S_OK && item_result == op_result::kOK);
  });
}

StreamPump::~StreamPump() {
  pipe_->close_reader();
  if (thread_.joinable()) thread_.join();
}

std::int32_t StreamPump::result() const {
  // The writer closes the pipe after storing the result; read() returned 0.
  return *result_;
}
