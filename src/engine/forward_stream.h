#pragma once
// A seekable stream over data that can only be produced from its start (a
// decompressed tar): reading on moves forward, skipping what lies between;
// going back starts the producer again. The first 64 KiB are kept, so format
// detection, which reads the start again and again, costs one start.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/stream_pump.h"
#include "sevenzip/com_object.h"

class ForwardInStream final : public sevenzip::ComObject<ForwardInStream, sevenzip::IInStream> {
 public:
  using Start = std::function<std::unique_ptr<StreamPump>()>;
  explicit ForwardInStream(Start start);

  sevenzip::HRESULT Read(void* data, std::uint32_t size, std::uint32_t* processed) noexcept override;
  sevenzip::HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* new_position) noexcept override;

  // Reads on to the end of the data. Afterwards `end_result` tells how the
  // producer ended: 0 when the data was whole.
  void drain();
  std::optional<std::int32_t> end_result();
  // How many times the producer was started (tests: each is a pass over the data).
  int starts();

 private:
  friend class sevenzip::ComObject<ForwardInStream, sevenzip::IInStream>;
  ~ForwardInStream() = default;

  // Takes bytes from the producer at `produced_`; 0 at the end.
  std::size_t pull(void* data, std::size_t size);
  // Moves the producer to `position_`, restarting it when it is past it.
  void reach_position();
  void skip_to_end();

  Start start_;
  std::mutex lock_;
  std::unique_ptr<StreamPump> pump_;
  int starts_ = 0;
  std::vector<std::uint8_t> head_;
  std::uint64_t produced_ = 0;
  std::uint64_t position_ = 0;
  std::optional<std::uint64_t> size_;
  std::optional<std::int32_t> end_result_;
};
