#pragma once
// The path of an open file or folder as the system resolved it ("\\?\C:\…"),
// whatever its length.
#include <windows.h>

#include <expected>
#include <string>

namespace platform::win32 {

std::expected<std::wstring, DWORD> final_path(HANDLE handle);

}  // namespace platform::win32
