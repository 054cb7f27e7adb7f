#include "platform/writable_folder.h"

#include <windows.h>

#include <vector>

#include "platform/win32/win32_text.h"

namespace platform {

// Only a read-only volume (a CD, a write-protected stick) is known before
// writing: access lists are the run's to find out.
IoResult<void> can_write_in(const std::filesystem::path& folder) {
  std::vector<wchar_t> volume(MAX_PATH + 1);
  if (!GetVolumePathNameW(folder.wstring().c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return {};
  DWORD flags = 0;
  if (!GetVolumeInformationW(volume.data(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)) return {};
  if (flags & FILE_READ_ONLY_VOLUME) return std::unexpected(win32::error_code(ERROR_WRITE_PROTECT));
  return {};
}

}  // namespace platform
