#include "platform/win32/gui/installed_fonts.h"

#include <cwchar>

#include "platform/win32/win32_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kFontsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

std::filesystem::path fonts_folder() {
  const wchar_t* windir = _wgetenv(L"WINDIR");
  std::filesystem::path folder = windir && *windir ? std::filesystem::path(windir) : std::filesystem::path(L"C:\\Windows");
  return folder / L"Fonts";
}

bool same_text(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && _wcsnicmp(a.data(), b.data(), a.size()) == 0;
}

bool ends_with(std::wstring_view text, std::wstring_view end) {
  return text.size() >= end.size() && same_text(text.substr(text.size() - end.size()), end);
}

void read_key(HKEY root, std::vector<InstalledFont>& fonts) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kFontsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::wstring name(16384, L'\0');  // the longest value name the registry allows
  std::wstring data(1024, L'\0');
  for (DWORD i = 0;; ++i) {
    auto name_length = static_cast<DWORD>(name.size());
    auto data_bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    DWORD type = 0;
    const LSTATUS status = RegEnumValueW(key, i, name.data(), &name_length, nullptr, &type,
                                         reinterpret_cast<BYTE*>(data.data()), &data_bytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
    std::wstring file(data.data(), data_bytes / sizeof(wchar_t));
    while (!file.empty() && file.back() == L'\0') file.pop_back();
    if (file.empty()) continue;
    std::filesystem::path path(file);
    fonts.push_back({std::wstring(name.data(), name_length), path.is_absolute() ? path : fonts_folder() / path});
  }
  RegCloseKey(key);
}

}  // namespace

std::optional<int> face_index(std::wstring_view entry, std::wstring_view face) {
  std::wstring_view faces;
  for (std::wstring_view kind : {L" (TrueType)", L" (OpenType)"}) {
    if (ends_with(entry, kind)) faces = entry.substr(0, entry.size() - kind.size());
  }
  int index = 0;
  while (!faces.empty()) {
    const auto joint = faces.find(L" & ");
    if (same_text(faces.substr(0, joint), face)) return index;
    if (joint == std::wstring_view::npos) break;
    faces.remove_prefix(joint + 3);
    ++index;
  }
  return std::nullopt;
}

const std::vector<InstalledFont>& installed_fonts() {
  static const std::vector<InstalledFont> fonts = [] {
    std::vector<InstalledFont> all;
    read_key(HKEY_CURRENT_USER, all);
    read_key(HKEY_LOCAL_MACHINE, all);
    return all;
  }();
  return fonts;
}

}  // namespace platform::win32
