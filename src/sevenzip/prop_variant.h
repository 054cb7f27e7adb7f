#pragma once
// An owning PROPVARIANT: clears (and frees its string) when it goes away.
// Readers give std::nullopt for a missing value or an unexpected type.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sevenzip/types.h"

namespace sevenzip {

class PropVariant {
 public:
  PropVariant() = default;
  PropVariant(const PropVariant&) = delete;
  PropVariant& operator=(const PropVariant&) = delete;
  PropVariant(PropVariant&& other) noexcept;
  PropVariant& operator=(PropVariant&& other) noexcept;
  ~PropVariant() { clear(); }

  static PropVariant from_bool(bool value);
  static PropVariant from_u32(std::uint32_t value);
  static PropVariant from_u64(std::uint64_t value);
  static PropVariant from_filetime(std::uint64_t value);
  // Empty when the engine's string functions are not loaded.
  static PropVariant from_utf8(std::string_view text);

  void clear() noexcept;
  // For an engine call that fills a PROPVARIANT.
  PROPVARIANT* out() noexcept {
    clear();
    return &value_;
  }
  const PROPVARIANT& raw() const noexcept { return value_; }
  VARTYPE type() const noexcept { return value_.vt; }
  bool empty() const noexcept { return value_.vt == VT_EMPTY; }

  // Moves the value into an engine-owned PROPVARIANT (which must be empty).
  void move_to(PROPVARIANT* target) noexcept;

  std::optional<std::string> text() const;
  // VT_BSTR read as raw bytes (signatures, class IDs).
  std::optional<std::span<const std::byte>> bytes() const;
  // true only for VT_BOOL with a non-zero value.
  bool is_true() const noexcept { return value_.vt == VT_BOOL && value_.boolVal != 0; }
  std::optional<bool> boolean() const noexcept;
  // VT_UI1, VT_UI2, VT_UI4, VT_I8 or VT_UI8 as unsigned 64-bit.
  std::optional<std::uint64_t> u64() const noexcept;
  // VT_UI4, VT_I8 or VT_UI8 as their low 32 bits; VT_UI1 and VT_UI2 as their value.
  std::optional<std::uint32_t> u32() const noexcept;
  std::optional<std::uint64_t> filetime() const noexcept;

 private:
  PROPVARIANT value_{};
};

}  // namespace sevenzip
