// Fonts as Windows lists them installed (see installed_fonts.h): Segoe UI,
// the message font of the desktop or a usual sans-serif face as the default,
// and the symbol faces for characters a face lacks. Coverage is read from
// each font's own character map.
#include "platform/system_fonts.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32/gui/installed_fonts.h"
#include "platform/win32/win32_text.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

namespace platform {
namespace {

using win32::face_index;
using win32::installed_fonts;

// The characters of `chars` the face lacks; nothing when it cannot be read.
std::optional<std::vector<char32_t>> missing_in(const std::filesystem::path& path, int index,
                                                std::span<const char32_t> chars) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  stbtt_fontinfo info{};
  const int offset = stbtt_GetFontOffsetForIndex(data.data(), index);
  if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) return std::nullopt;
  std::vector<char32_t> missing;
  for (char32_t c : chars) {
    if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) == 0) missing.push_back(c);
  }
  return missing;
}

// The installed face called `face` ("Tahoma", "Tahoma Bold") that can be read.
std::optional<FontFile> installed_face(const std::wstring& face, std::span<const char32_t> chars) {
  for (const auto& font : installed_fonts()) {
    const auto index = face_index(font.entry, face);
    if (!index) continue;
    if (auto missing = missing_in(font.file, *index, chars)) return FontFile{font.file, *index, std::move(*missing)};
  }
  return std::nullopt;
}

std::wstring face_of(const std::wstring& family, bool bold) { return bold ? family + L" Bold" : family; }

// The face the desktop writes its messages in (Segoe UI on Windows, Tahoma
// under Wine).
std::wstring message_font() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  return metrics.lfMessageFont.lfFaceName;
}

}  // namespace

std::optional<FontFile> find_installed_font(std::string_view family, bool bold, std::span<const char32_t> chars) {
  return installed_face(face_of(win32::widen(family), bold), chars);
}

std::optional<FontFile> find_default_font(std::string_view, bool bold, std::span<const char32_t> chars) {
  for (const std::wstring& family : {message_font(), std::wstring(L"Segoe UI"), std::wstring(L"Arial"),
                                     std::wstring(L"Tahoma"), std::wstring(L"Verdana"), std::wstring(L"DejaVu Sans"),
                                     std::wstring(L"Liberation Sans"), std::wstring(L"Noto Sans")}) {
    if (family.empty()) continue;
    if (auto file = installed_face(face_of(family, bold), chars)) return file;
  }
  return std::nullopt;
}

std::optional<FontFile> find_font_covering(std::span<const char32_t> chars, bool) {
  std::optional<FontFile> best;
  // Windows' own faces for Japanese, Chinese, Korean and symbols come after
  // the Latin ones, then what Wine and other installs may add.
  for (const wchar_t* face :
       {L"Segoe UI Symbol", L"Segoe UI", L"Arial", L"Tahoma", L"Yu Gothic UI", L"Yu Gothic", L"Meiryo UI", L"Meiryo",
        L"Microsoft YaHei UI", L"Microsoft YaHei", L"SimSun", L"Malgun Gothic", L"Segoe UI Emoji", L"MS Gothic",
        L"DejaVu Sans", L"Noto Sans CJK JP", L"Droid Sans Fallback", L"WenQuanYi Micro Hei"}) {
    auto candidate = installed_face(face, chars);
    if (!candidate || candidate->missing.size() == chars.size()) continue;
    if (!best || candidate->missing.size() < best->missing.size()) best = std::move(candidate);
    if (best->missing.empty()) break;
  }
  return best;
}

}  // namespace platform
