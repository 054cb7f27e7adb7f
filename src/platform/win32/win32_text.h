#pragma once
// UTF-8 (our text) to and from UTF-16 (the Win32 API), and the system's own
// words for an error code. Only files of this folder include it.
#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::win32 {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// FormatMessage's text for `code`, without the trailing line break.
std::string error_text(DWORD code);

// Win32 error codes whose message() is FormatMessage's text.
const std::error_category& error_category();
std::error_code error_code(DWORD code);
std::error_code last_error();

// A path the Win32 calls take as it is, past MAX_PATH ("\\?\" form).
std::wstring long_path(const std::filesystem::path& path);

// Closes a HANDLE when it goes out of scope.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace platform::win32
