#pragma once
// The content of a compressed stream's one item, decompressed by the engine
// on a thread of its own into a pipe, read here as it comes.
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/byte_pipe.h"
#include "sevenzip/com_ptr.h"
#include "sevenzip/interfaces.h"

class StreamPump {
 public:
  // Starts decompressing item 0 of `outer` from its beginning.
  explicit StreamPump(sevenzip::ComPtr<sevenzip::IInArchive> outer);
  // Stops the engine run (its next write fails) and waits for it.
  ~StreamPump();
  StreamPump(const StreamPump&) = delete;
  StreamPump& operator=(const StreamPump&) = delete;

  // Up to `size` bytes; 0 at the end of the data.
  std::size_t read(void* data, std::size_t size) { return pipe_->read(data, size); }

  // After read gave 0: the engine's result for the item (0 when the stream was
  // whole and sound), or -1 when the run itself failed.
  std::int32_t result() const;

 private:
  std::shared_ptr<BytePipe> pipe_;
  std::shared_ptr<std::int32_t> result_;
  std::thread thread_;
};
