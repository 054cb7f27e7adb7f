#pragma once
// The path of an open file or folder as the system resolved it ("\\?\C:\…"),
// whatever its length.
#include <windows.h>

#include <expected>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::win32 {

std::expected<std::wstring, DWORD> final_path(HANDLE handle);

// An open folder's path ending in "\", and the path of one name in it; a
// name with a separator or a drive colon, or a dot name, is refused.
std::expected<std::wstring, std::error_code> folder_path(HANDLE folder);
std::expected<std::wstring, std::error_code> path_below(HANDLE folder, std::string_view utf8_name);

}  // namespace platform::win32
