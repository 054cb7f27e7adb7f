#include "platform/console.h"

#include <cstdio>

#include "platform/win32/win32_text.h"

namespace platform {
namespace {

bool redirected(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

bool attach_parent_console() {
  // Output sent to a file or a pipe already has its place.
  if (redirected(STD_OUTPUT_HANDLE) && redirected(STD_ERROR_HANDLE)) return true;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return redirected(STD_OUTPUT_HANDLE) || redirected(STD_ERROR_HANDLE);
  if (!redirected(STD_OUTPUT_HANDLE)) (void)std::freopen("CONOUT$", "w", stdout);
  if (!redirected(STD_ERROR_HANDLE)) (void)std::freopen("CONOUT$", "w", stderr);
  return true;
}

void show_startup_error(const std::string& message) {
  MessageBoxW(nullptr, win32::widen(message).c_str(), L"Ulmora Zip", MB_OK | MB_ICONERROR);
}

}  // namespace platform
