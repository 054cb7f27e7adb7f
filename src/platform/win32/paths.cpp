#include "platform/paths.h"

#include <cstdlib>

#include "platform/win32/win32_text.h"

namespace platform {
namespace {

std::filesystem::path environment_folder(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  if (!value || !*value) return {};
  std::filesystem::path folder(value);
  return folder.is_absolute() ? folder : std::filesystem::path{};
}

}  // namespace

std::filesystem::path executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path config_home() { return environment_folder(L"APPDATA"); }
std::filesystem::path data_home() { return environment_folder(L"LOCALAPPDATA"); }
std::filesystem::path home_dir() { return environment_folder(L"USERPROFILE"); }

}  // namespace platform
