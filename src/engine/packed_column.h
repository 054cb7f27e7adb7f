#pragma once
// A column of unsigned numbers stored as narrow as its largest value needs
// (0, 1, 2, 4 or 8 bytes each), widened in place of a copy when a larger one
// arrives. A listing of a million tiny files keeps its sizes in a byte each.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

class PackedColumn {
 public:
  void reserve(std::size_t count) { reserved_ = count; }

  void push_back(std::uint64_t value) {
    const std::uint8_t needed = width_for(value);
    if (needed > width_) widen(needed);
    if (width_ > 0) {
      const std::size_t at = bytes_.size();
      bytes_.resize(at + width_);
      store(bytes_.data() + at, value, width_);
    }
    ++count_;
  }

  std::uint64_t operator[](std::size_t position) const {
    const std::uint8_t* at = bytes_.data() + position * width_;
    switch (width_) {
      case 1: return *at;
      case 2: return load<std::uint16_t>(at);
      case 4: return load<std::uint32_t>(at);
      case 8: return load<std::uint64_t>(at);
      default: return 0;
    }
  }

  std::size_t size() const { return count_; }
  std::size_t memory_bytes() const { return bytes_.capacity(); }

  // Signed differences as unsigned numbers that stay small: 0, -1, 1, -2 ...
  static std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
  }
  static std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
  }

 private:
  static std::uint8_t width_for(std::uint64_t value) {
    if (value == 0) return 0;
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFF'FFFF) return 4;
    return 8;
  }

  template <class T>
  static std::uint64_t load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }

  static void store(std::uint8_t* at, std::uint64_t value, std::uint8_t width) {
    switch (width) {
      case 1: *at = static_cast<std::uint8_t>(value); break;
      case 2: { const auto v = static_cast<std::uint16_t>(value); std::memcpy(at, &v, 2); break; }
      case 4: { const auto v = static_cast<std::uint32_t>(value); std::memcpy(at, &v, 4); break; }
      default: std::memcpy(at, &value, 8); break;
    }
  }

  void widen(std::uint8_t width) {
    std::vector<std::uint8_t> wider;
    wider.reserve(std::max(reserved_, count_ + 1) * width);
    wider.resize(count_ * width);
    for (std::size_t i = 0; i < count_; ++i) store(wider.data() + i * width, (*this)[i], width);
    bytes_ = std::move(wider);
    width_ = width;
  }

  std::vector<std::uint8_t> bytes_;
  std::size_t count_ = 0;
  std::size_t reserved_ = 0;
  std::uint8_t width_ = 0;
};
