#pragma once
// The fonts Windows lists as installed: the values of the Fonts keys under
// HKLM (every user) and HKCU (one user's own), each named like
// "Segoe UI Bold (TrueType)" and naming a file in the Fonts folder or by its
// full path. Wine lists the host's fonts there as well, by Z:\ paths, while
// its Fonts folder stays empty.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::win32 {

struct InstalledFont {
  std::wstring entry;  // the value's name
  std::filesystem::path file;
};

// The face number of `face` ("Arial", "Arial Bold") in the entry named
// `entry`; a collection lists its faces joined by " & ". Nothing for another
// face or a bitmap font (no "(TrueType)" or "(OpenType)" at the end).
std::optional<int> face_index(std::wstring_view entry, std::wstring_view face);

// Every outline or bitmap font of both keys, read once.
const std::vector<InstalledFont>& installed_fonts();

}  // namespace platform::win32
