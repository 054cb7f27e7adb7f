#include "app/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "i18n/message_table.h"
#include "platform/system_fonts.h"

namespace {

bool in_ranges(char32_t c) {
  const auto ranges = interface_glyph_ranges();
  for (std::size_t i = 0; i + 1 < ranges.size() && ranges[i] != 0; i += 2) {
    if (c >= ranges[i] && c <= ranges[i + 1]) return true;
  }
  return false;
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    out += code;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

TEST(GlyphRanges, CoverEveryCharacterOfTheMessageTable) {
  for (const MessageRow& row : message_table()) {
    for (std::string_view text : {row.pt, row.en, row.es}) {
      for (char32_t c : decode(text)) {
        EXPECT_TRUE(in_ranges(c)) << "U+" << std::hex << static_cast<unsigned>(c) << " in " << row.key;
      }
    }
  }
}

TEST(GlyphRanges, CoverTheSignsTheScreensDrawThemselves) {
  for (char32_t c : decode("…·—→≈●×←✓ ÁÉÍÓÚáéíóúãõçñ¿¡Ññ")) {
    EXPECT_TRUE(in_ranges(c)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

// Names in Japanese or Chinese once showed "?": their letters now come from
// an installed face that has them (Yu Gothic, Microsoft YaHei... on Windows).
TEST(NameGlyphs, LettersOfNamesComeFromAnInstalledFaceThatHasThem) {
  const std::vector<char32_t> japanese{U'日', U'本', U'語'};
  const auto face = platform::find_font_covering(japanese, false);
  if (!face || !face->missing.empty()) GTEST_SKIP() << "no installed face has 日本語: names in it were not drawn";
  ImGui::CreateContext();
  install_fonts_and_theme(true, 1.0f);
  want_glyphs("日本語/relatório.txt");
  EXPECT_TRUE(refresh_fonts(1.0f));
  for (ImFont* font : {regular(kBodySize), bold(kBodySize)}) {
    for (char32_t c : japanese) EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr);
  }
  want_glyphs("本 日");  // nothing new: nothing to bake again
  EXPECT_FALSE(refresh_fonts(1.0f));
  ImGui::DestroyContext();
}

// A bold title once showed "?????????" for a folder named "Документы": the
// bold family did not take the faces the regular one merges for such letters.
TEST(FontFamilies, BoldHasEveryLetterTheRegularFontHas) {
  const std::string sample = "Документы 日本語 Ελληνικά …·—→≈●×←✓ ção ñ";
  ImGui::CreateContext();
  install_fonts_and_theme(false, 1.0f);
  want_glyphs(sample);
  refresh_fonts(1.0f);
  int checked = 0;
  for (char32_t c : decode(sample)) {
    if (c == U' ') continue;
    const std::vector<char32_t> one{c};
    const auto face = platform::find_font_covering(one, false);
    if (!face || !face->missing.empty()) continue;  // no installed face has it
    ++checked;
    for (ImFont* font : {regular(kBodySize), regular(12.0f), bold(kBodySize), bold(16.0f), bold(26.0f)}) {
      EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr)
          << "U+" << std::hex << static_cast<unsigned>(c) << " at " << font->FontSize << " px";
    }
  }
  ImGui::DestroyContext();
  if (checked == 0) GTEST_SKIP() << "no installed face has any of the sample's letters";
}

}  // namespace
