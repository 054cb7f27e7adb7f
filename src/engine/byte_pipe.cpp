#include "engine/byte_pipe.h"

#include <algorithm>
#include <cstring>

BytePipe::BytePipe(std::size_t capacity)
    : buffer_(std::make_unique<std::byte[]>(capacity)), capacity_(capacity) {}

bool BytePipe::write(const void* data, std::size_t size) {
  const auto* from = static_cast<const std::byte*>(data);
  std::unique_lock lock(lock_);
  while (size > 0) {
    // Waits for room for a good part at once, not for every byte freed.
    const std::size_t wanted = std::min(size, capacity_ / 4);
    if (!reader_closed_ && capacity_ - count_ < wanted) {
      writer_wants_ = wanted;
      changed_.wait(lock, [&] { return reader_closed_ || capacity_ - count_ >= wanted; });
      writer_wants_ = 0;
    }
    if (reader_closed_) return false;
    const std::size_t end = (start_ + count_) % capacity_;
    const std::size_t room = std::min(capacity_ - count_, capacity_ - end);
    const std::size_t n = std::min(room, size);
    std::memcpy(buffer_.get() + end, from, n);
    count_ += n;
    from += n;
    size -= n;
    if (reader_waiting_) changed_.notify_all();
  }
  return true;
}

std::size_t BytePipe::read(void* data, std::size_t size) {
  if (size == 0) return 0;
  auto* to = static_cast<std::byte*>(data);
  std::unique_lock lock(lock_);
  if (count_ == 0 && !writer_closed_ && !reader_closed_) {
    reader_waiting_ = true;
    changed_.wait(lock, [&] { return count_ > 0 || writer_closed_ || reader_closed_; });
    reader_waiting_ = false;
  }
  if (reader_closed_) return 0;
  std::size_t done = 0;
  while (done < size && count_ > 0) {
    const std::size_t n = std::min({size - done, count_, capacity_ - start_});
    std::memcpy(to + done, buffer_.get() + start_, n);
    start_ = (start_ + n) % capacity_;
    count_ -= n;
    done += n;
  }
  if (writer_wants_ != 0 && capacity_ - count_ >= writer_wants_) changed_.notify_all();
  return done;
}

void BytePipe::close_writer(bool complete) {
  std::lock_guard lock(lock_);
  writer_closed_ = true;
  complete_ = complete;
  changed_.notify_all();
}

void BytePipe::close_reader() {
  std::lock_guard lock(lock_);
  reader_closed_ = true;
  changed_.notify_all();
}

bool BytePipe::complete() const {
  std::lock_guard lock(lock_);
  return writer_closed_ && complete_;
}
