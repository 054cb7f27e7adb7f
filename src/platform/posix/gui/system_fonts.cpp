#include "platform/system_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace platform {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

bool fontconfig_ready() {
  static const bool ready = FcInit() == FcTrue;
  return ready;
}

Pattern make_query(std::string_view family, bool bold, std::span<const char32_t> chars) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return pattern;
  const std::string name(family);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!chars.empty()) {
    std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
    for (char32_t c : chars) FcCharSetAddChar(wanted.get(), c);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  }
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

bool has_family(FcPattern* font, std::string_view family) {
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    const auto* text = reinterpret_cast<const char*>(value);
    if (std::strlen(text) == family.size() &&
        strncasecmp(text, family.data(), family.size()) == 0) {
      return true;
    }
  }
  return false;
}

bool is_bold(FcPattern* font) {
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
  return weight >= FC_WEIGHT_DEMIBOLD;
}

// Only outline fonts ImGui can read: TrueType and OpenType files.
std::optional<FontFile> to_font_file(FcPattern* font, std::span<const char32_t> chars) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  std::filesystem::path path(reinterpret_cast<const char*>(file));
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension != ".ttf" && extension != ".otf" && extension != ".ttc") return std::nullopt;
  FontFile result{std::move(path), 0, {}};
  FcPatternGetInteger(font, FC_INDEX, 0, &result.index);
  FcCharSet* charset = nullptr;
  const bool has_charset = FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch;
  for (char32_t c : chars) {
    if (!has_charset || !FcCharSetHasChar(charset, c)) result.missing.push_back(c);
  }
  return result;
}

std::optional<FontFile> best_match(std::string_view family, bool bold,
                                   std::span<const char32_t> chars, bool exact) {
  if (!fontconfig_ready()) return std::nullopt;
  Pattern query = make_query(family, bold, {});
  if (!query) return std::nullopt;
  FcResult result = FcResultNoMatch;
  Pattern font(FcFontMatch(nullptr, query.get(), &result));
  if (!font || result != FcResultMatch) return std::nullopt;
  if (exact && !has_family(font.get(), family)) return std::nullopt;
  if (bold && !is_bold(font.get())) return std::nullopt;
  return to_font_file(font.get(), chars);
}

}  // namespace

std::optional<FontFile> find_installed_font(std::string_view family, bool bold,
                                            std::span<const char32_t> chars) {
  return best_match(family, bold, chars, true);
}

std::optional<FontFile> find_default_font(std::string_view generic, bool bold,
                                          std::span<const char32_t> chars) {
  return best_match(generic, bold, chars, false);
}

std::optional<FontFile> find_font_covering(std::span<const char32_t> chars, bool bold) {
  if (chars.empty() || !fontconfig_ready()) return std::nullopt;
  Pattern query = make_query("sans-serif", bold, chars);
  if (!query) return std::nullopt;
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
      FcFontSort(nullptr, query.get(), FcFalse, nullptr, &result));
  if (!sorted) return std::nullopt;
  std::optional<FontFile> best;
  for (int i = 0; i < sorted->nfont; ++i) {
    Pattern font(FcFontRenderPrepare(nullptr, query.get(), sorted->fonts[i]));
    if (!font) continue;
    auto candidate = to_font_file(font.get(), chars);
    if (!candidate || candidate->missing.size() == chars.size()) continue;
    if (!best || candidate->missing.size() < best->missing.size()) best = std::move(candidate);
    if (best->missing.empty()) break;
  }
  return best;
}

}  // namespace platform
