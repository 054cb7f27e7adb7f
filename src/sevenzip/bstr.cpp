/*
 * Converts between UTF-8 and engine strings through one process-wide set of allocation functions.
 * Until install_bstr_functions has run, bstr_from_utf8 gives null and bstr_free does nothing.
 * Reading a string needs only the length stored before its characters.
 */
#include "sevenzip/bstr.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "sevenzip/text.h"

namespace sevenzip {
namespace {

BstrFunctions g_functions;
std::atomic<bool> g_installed{false};

}  // namespace

void install_bstr_functions(const BstrFunctions& functions) {
  // The first engine loaded keeps the allocator: strings already handed out
  // must be freed by the same one.
  static std::once_flag once;
  std::call_once(once, [&] {
    g_functions = functions;
    // Pairs with the acquire load below: a thread that sees true also sees g_functions filled in.
    g_installed.store(true, std::memory_order_release);
  });
}

bool bstr_functions_installed() { return g_installed.load(std::memory_order_acquire); }

BSTR bstr_from_utf8(std::string_view text) {
  if (!bstr_functions_installed()) return nullptr;
  const std::wstring wide = utf8_to_wide(text);
  return g_functions.alloc_len(wide.data(), static_cast<std::uint32_t>(wide.size()));
}

void bstr_free(BSTR text) {
  if (text && bstr_functions_installed()) g_functions.free(text);
}

std::uint32_t bstr_byte_length(BSTR text) {
  if (!text) return 0;
  std::uint32_t length = 0;
  std::memcpy(&length, reinterpret_cast<const char*>(text) - sizeof length, sizeof length);
  return length;
}

std::span<const std::byte> bstr_bytes(BSTR text) {
  if (!text) return {};
  return {reinterpret_cast<const std::byte*>(text), bstr_byte_length(text)};
}

std::string bstr_to_utf8(BSTR text) {
  if (!text) return {};
  // The stored length counts bytes: with a four-byte wchar_t, 12 bytes are 3 characters.
  return wide_to_utf8(std::wstring_view(text, bstr_byte_length(text) / sizeof(wchar_t)));
}

}  // namespace sevenzip
