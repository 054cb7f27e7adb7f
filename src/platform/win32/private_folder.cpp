#include "platform/private_folder.h"

#include <random>

#include "platform/path_text.h"
#include "platform/win32/win32_text.h"

namespace platform {

std::expected<std::filesystem::path, std::string> private_base_folder() {
  std::wstring buffer(MAX_PATH + 1, L'\0');
  while (true) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return std::unexpected(std::string("no folder for temporary files"));
    if (length < buffer.size()) return std::filesystem::path(buffer.substr(0, length));
    buffer.resize(length + 1);  // the size it needs
  }
}

std::expected<std::filesystem::path, std::string> make_private_subfolder(const std::filesystem::path& parent) {
  return make_private_subfolder(parent, "ulmora-open-");
}

std::expected<std::filesystem::path, std::string> make_private_subfolder(const std::filesystem::path& parent,
                                                                         const std::string& prefix) {
  // The user's temporary folder is private to the user; CreateDirectoryW
  // fails on an existing name, so a planted folder or link is never reused.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::wstring start = path_from_utf8(prefix).native();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = parent / (start + std::to_wstring(random()));
    if (CreateDirectoryW(win32::long_path(candidate).c_str(), nullptr)) return candidate;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      return std::unexpected(path_to_utf8(parent) + ": " + win32::error_text(GetLastError()));
  }
  return std::unexpected(path_to_utf8(parent) + ": " + win32::error_text(ERROR_ALREADY_EXISTS));
}

}  // namespace platform
