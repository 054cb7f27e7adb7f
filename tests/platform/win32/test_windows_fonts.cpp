// The interface fonts on Windows: faces found by their names in the
// registry's font list, and every sign the screens draw has a face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_fonts.h"
#include "platform/win32/gui/installed_fonts.h"

namespace {

TEST(InstalledFonts, FacesAreFoundByTheirWholeName) {
  struct Case {
    const wchar_t* entry;
    const wchar_t* face;
    std::optional<int> index;
  };
  const Case cases[] = {
      {L"Segoe UI (TrueType)", L"Segoe UI", 0},
      {L"segoe ui (truetype)", L"Segoe UI", 0},
      {L"Segoe UI Bold (TrueType)", L"Segoe UI Bold", 0},
      {L"Segoe UI Bold (TrueType)", L"Segoe UI", std::nullopt},
      {L"Segoe UI Symbol (TrueType)", L"Segoe UI", std::nullopt},
      {L"Segoe UI (TrueType)", L"Segoe UI Bold", std::nullopt},
      {L"MS Gothic & MS UI Gothic & MS PGothic (TrueType)", L"MS UI Gothic", 1},
      {L"MS Gothic & MS UI Gothic & MS PGothic (TrueType)", L"MS PGothic", 2},
      {L"Source Sans Pro (OpenType)", L"Source Sans Pro", 0},
      {L"Courier", L"Courier", std::nullopt},  // a bitmap font ImGui cannot draw
      {L"Courier 10,12,15", L"Courier", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::win32::face_index(c.entry, c.face), c.index)
        << std::string(c.entry, c.entry + std::wcslen(c.entry));
  }
}

// As the interface loads them: Segoe UI or the desktop's face, and a second
// face for the signs the first one lacks.
TEST(InstalledFonts, EverySignTheScreensDrawHasAFace) {
  const std::u32string signs = U"…·—→≈●×←✓•€ ÁÉÍÓÚáéíóúãõçñ¿¡Ññ";
  const std::vector<char32_t> chars(signs.begin(), signs.end());
  for (bool bold : {false, true}) {
    auto face = platform::find_installed_font("Segoe UI", bold, chars);
    if (!face) face = platform::find_default_font("sans-serif", bold, chars);
    ASSERT_TRUE(face) << "no installed outline font" << (bold ? " (bold)" : "");
    if (face->missing.empty()) continue;
    const auto other = platform::find_font_covering(face->missing, bold);
    ASSERT_TRUE(other) << face->path << " lacks signs no other face has";
    for (char32_t c : face->missing) {
      EXPECT_TRUE(std::find(other->missing.begin(), other->missing.end(), c) == other->missing.end())
          << "U+" << std::hex << static_cast<unsigned>(c) << " has no face";
    }
  }
}

}  // namespace
