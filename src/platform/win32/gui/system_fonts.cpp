// Fonts from the Windows folder's Fonts (WINDIR, else C:\Windows): Segoe UI
// by file name, the usual sans-serif faces as the default, and the symbol
// faces for characters a face lacks. Coverage is read from each font's own
// character map.
#include "platform/system_fonts.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/win32_text.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

namespace platform {
namespace {

std::filesystem::path fonts_folder() {
  const wchar_t* windir = _wgetenv(L"WINDIR");
  std::filesystem::path folder = windir && *windir ? std::filesystem::path(windir) : std::filesystem::path(L"C:\\Windows");
  return folder / L"Fonts";
}

// The characters of `chars` the font file lacks; none when it cannot be read.
std::optional<std::vector<char32_t>> missing_in(const std::filesystem::path& path, std::span<const char32_t> chars) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  stbtt_fontinfo info{};
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return std::nullopt;
  std::vector<char32_t> missing;
  for (char32_t c : chars) {
    if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) missing.push_back(c);
  }
  return missing;
}

std::optional<FontFile> first_readable(std::initializer_list<const wchar_t*> names, std::span<const char32_t> chars) {
  for (const wchar_t* name : names) {
    const auto path = fonts_folder() / name;
    if (auto missing = missing_in(path, chars)) return FontFile{path, 0, std::move(*missing)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<FontFile> find_installed_font(std::string_view family, bool bold, std::span<const char32_t> chars) {
  if (_wcsicmp(win32::widen(family).c_str(), L"Segoe UI") != 0) return std::nullopt;
  return bold ? first_readable({L"segoeuib.ttf"}, chars) : first_readable({L"segoeui.ttf"}, chars);
}

std::optional<FontFile> find_default_font(std::string_view, bool bold, std::span<const char32_t> chars) {
  return bold ? first_readable({L"arialbd.ttf", L"tahomabd.ttf", L"verdanab.ttf"}, chars)
              : first_readable({L"arial.ttf", L"tahoma.ttf", L"verdana.ttf"}, chars);
}

std::optional<FontFile> find_font_covering(std::span<const char32_t> chars, bool) {
  std::optional<FontFile> best;
  for (const wchar_t* name : {L"seguisym.ttf", L"segoeui.ttf", L"arial.ttf", L"tahoma.ttf", L"msgothic.ttc"}) {
    const auto path = fonts_folder() / name;
    auto missing = missing_in(path, chars);
    if (!missing || missing->size() == chars.size()) continue;
    if (!best || missing->size() < best->missing.size()) best = FontFile{path, 0, std::move(*missing)};
    if (best->missing.empty()) break;
  }
  return best;
}

}  // namespace platform
