/*
 * Moves engine values in and out of a tagged union while keeping one owner for a string. The
 * factories set the tag together with its matching member, the readers check the tag before
 * touching a member, and moves leave the source VT_EMPTY.
 */
#include "sevenzip/prop_variant.h"

#include <utility>

#include "sevenzip/bstr.h"

namespace sevenzip {

// Emptying the source matters: a plain copy would leave two owners, and both destructors would
// free the same string.
PropVariant::PropVariant(PropVariant&& other) noexcept : value_(std::exchange(other.value_, PROPVARIANT{})) {}

PropVariant& PropVariant::operator=(PropVariant&& other) noexcept {
  // On self-assignment, clear() would destroy the value about to be moved.
  if (this != &other) {
    clear();
    value_ = std::exchange(other.value_, PROPVARIANT{});
  }
  return *this;
}

void PropVariant::clear() noexcept {
  if (value_.vt == VT_BSTR) bstr_free(value_.bstrVal);
  // Resetting the tag makes a second clear() harmless, which the destructor relies on.
  value_ = PROPVARIANT{};
}

void PropVariant::move_to(PROPVARIANT* target) noexcept {
  // With no target the value stays here and is still freed later.
  if (!target) return;
  *target = std::exchange(value_, PROPVARIANT{});
}

PropVariant PropVariant::from_bool(bool value) {
  PropVariant p;
  p.value_.vt = VT_BOOL;
  // VARIANT_TRUE is -1, all bits set, not 1.
  p.value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return p;
}

PropVariant PropVariant::from_u32(std::uint32_t value) {
  PropVariant p;
  p.value_.vt = VT_UI4;
  p.value_.ulVal = value;
  return p;
}

PropVariant PropVariant::from_u64(std::uint64_t value) {
  PropVariant p;
  p.value_.vt = VT_UI8;
  p.value_.uhVal = value;
  return p;
}

PropVariant PropVariant::from_filetime(std::uint64_t value) {
  PropVariant p;
  p.value_.vt = VT_FILETIME;
  p.value_.filetime.low = static_cast<std::uint32_t>(value);
  p.value_.filetime.high = static_cast<std::uint32_t>(value >> 32);
  return p;
}

PropVariant PropVariant::from_utf8(std::string_view text) {
  PropVariant p;
  // The tag is set after the string exists, so a failed allocation yields VT_EMPTY rather than a
  // VT_BSTR holding null.
  if (BSTR s = bstr_from_utf8(text)) {
    p.value_.vt = VT_BSTR;
    p.value_.bstrVal = s;
  }
  return p;
}

std::optional<std::string> PropVariant::text() const {
  if (value_.vt != VT_BSTR) return std::nullopt;
  return bstr_to_utf8(value_.bstrVal);
}

std::optional<std::span<const std::byte>> PropVariant::bytes() const {
  if (value_.vt != VT_BSTR) return std::nullopt;
  // The span owns nothing and must not be used once this value is cleared or reassigned.
  return bstr_bytes(value_.bstrVal);
}

std::optional<bool> PropVariant::boolean() const noexcept {
  if (value_.vt != VT_BOOL) return std::nullopt;
  return value_.boolVal != 0;
}

std::optional<std::uint64_t> PropVariant::u64() const noexcept {
  switch (value_.vt) {
    case VT_UI1: return value_.bVal;
    case VT_UI2: return value_.uiVal;
    case VT_UI4: return value_.ulVal;
    // Negative values wrap: -1 becomes 2^64 - 1.
    case VT_I8: return static_cast<std::uint64_t>(value_.hVal);
    case VT_UI8: return value_.uhVal;
    default: return std::nullopt;
  }
}

std::optional<std::uint32_t> PropVariant::u32() const noexcept {
  switch (value_.vt) {
    case VT_UI1: return value_.bVal;
    case VT_UI2: return value_.uiVal;
    case VT_UI4: return value_.ulVal;
    case VT_I8: return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value_.hVal));
    // Higher bits are dropped without an error: 0x100000005 reads as 5.
    case VT_UI8: return static_cast<std::uint32_t>(value_.uhVal);
    default: return std::nullopt;
  }
}

std::optional<std::uint64_t> PropVariant::filetime() const noexcept {
  if (value_.vt != VT_FILETIME) return std::nullopt;
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return (static_cast<std::uint64_t>(value_.filetime.high) << 32) | value_.filetime.low;
}

}  // namespace sevenzip
