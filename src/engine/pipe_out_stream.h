#pragma once
// The engine's writes into a BytePipe; a closed reader makes the next write
// fail, which stops the engine's run.
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/byte_pipe.h"
#include "sevenzip/com_object.h"

class PipeOutStream final : public sevenzip::ComObject<PipeOutStream, sevenzip::ISequentialOutStream> {
 public:
  explicit PipeOutStream(std::shared_ptr<BytePipe> pipe) : pipe_(std::move(pipe)) {}
  sevenzip::HRESULT Write(const void* data, std::uint32_t size, std::uint32_t* processed) noexcept override {
    if (processed) *processed = 0;
    if (!pipe_->write(data, size)) return sevenzip::E_ABORT;
    if (processed) *processed = size;
    return sevenzip::S_OK;
  }

 private:
  friend class sevenzip::ComObject<PipeOutStream, sevenzip::ISequentialOutStream>;
  ~PipeOutStream() = default;
  std::shared_ptr<BytePipe> pipe_;
};
