#pragma once
// BSTR handling. The engine frees strings we hand it and we free the ones it
// hands us, so both sides must use one allocator: the engine library's own
// exported Sys*String functions, installed here when the library is loaded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "sevenzip/types.h"

namespace sevenzip {

struct BstrFunctions {
  BSTR (*alloc_len)(const wchar_t* text, std::uint32_t length) = nullptr;
  BSTR (*alloc_byte_len)(const char* bytes, std::uint32_t length) = nullptr;
  void (*free)(BSTR text) = nullptr;
};

// Called once by the engine loader before any string crosses the boundary.
void install_bstr_functions(const BstrFunctions& functions);
bool bstr_functions_installed();

// A new engine string holding `text` (UTF-8 in, wide out); null when out of
// memory or when no engine is loaded.
BSTR bstr_from_utf8(std::string_view text);
void bstr_free(BSTR text);

// The byte length stored just before the characters.
std::uint32_t bstr_byte_length(BSTR text);
std::span<const std::byte> bstr_bytes(BSTR text);
std::string bstr_to_utf8(BSTR text);

// Owns one engine string; frees it with the engine's SysFreeString.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(BSTR adopted) : text_(adopted) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
  Bstr& operator=(Bstr&& other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~Bstr() { bstr_free(text_); }

  static Bstr from_utf8(std::string_view text) { return Bstr(bstr_from_utf8(text)); }

  BSTR get() const { return text_; }
  BSTR* out() {
    bstr_free(std::exchange(text_, nullptr));
    return &text_;
  }
  // Hands the string to the engine, which frees it.
  BSTR release() { return std::exchange(text_, nullptr); }
  std::string utf8() const { return bstr_to_utf8(text_); }

 private:
  BSTR text_ = nullptr;
};

}  // namespace sevenzip
