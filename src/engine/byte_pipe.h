#pragma once
// A bounded in-memory pipe between two threads: one engine run writes what
// another reads (a tar writer feeding a compressor, a decompressor feeding the
// tar reader). Either side can close; the other then stops instead of waiting.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

class BytePipe {
 public:
  static constexpr std::size_t kDefaultCapacity = 4u << 20;
  explicit BytePipe(std::size_t capacity = kDefaultCapacity);

  // Writes all of `data`, waiting for room; false when the reader has gone.
  bool write(const void* data, std::size_t size);
  // Up to `size` bytes, waiting for some; 0 once the writer has closed and
  // everything written was read, or once the reader side was closed.
  std::size_t read(void* data, std::size_t size);

  // The writer is done; `complete` false says the data stopped short.
  void close_writer(bool complete);
  // The reader wants no more: pending and later writes fail.
  void close_reader();
  // After the end: whether the writer closed saying the data was complete.
  bool complete() const;

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::unique_ptr<std::byte[]> buffer_;
  std::size_t capacity_;
  std::size_t start_ = 0;
  std::size_t count_ = 0;
  // Who waits, and for how much room: each side wakes the other only when
  // that would let it go on, not after every small read (a tar reader takes
  // a 512-byte header at a time).
  bool reader_waiting_ = false;
  std::size_t writer_wants_ = 0;
  bool writer_closed_ = false;
  bool reader_closed_ = false;
  bool complete_ = false;
};
