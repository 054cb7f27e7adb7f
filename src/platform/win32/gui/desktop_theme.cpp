#include "platform/desktop_theme.h"

#include <windows.h>

namespace platform {

// Settings > Personalisation > Colours: AppsUseLightTheme is 0 for dark.
std::optional<bool> desktop_prefers_dark() {
  DWORD light = 1;
  DWORD size = sizeof light;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return light == 0;
}

}  // namespace platform
