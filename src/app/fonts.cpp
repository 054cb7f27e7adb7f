#include "app/fonts.h"

#include "app/theme.h"
#include "base/utf8.h"
#include "platform/system_fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Pairs of first and last code point, closed by 0, as ImGui wants them.
constexpr ImWchar kRanges[] = {
    0x0020, 0x007E,  // ASCII
    0x00A0, 0x024F,  // Latin-1 (· × ¿ ¡ and the accents), Latin Extended-A and -B
    0x2013, 0x2014,  // – —
    0x2018, 0x201E,  // ‘ ’ ‚ “ ” „
    0x2022, 0x2022,  // •
    0x2026, 0x2026,  // …
    0x2039, 0x203A,  // ‹ ›
    0x20AC, 0x20AC,  // €
    0x2190, 0x2193,  // ← ↑ → ↓
    0x2248, 0x2248,  // ≈
    0x25CF, 0x25CF,  // ●
    0x2713, 0x2713,  // ✓
    0,
};

// File names are often Greek or Cyrillic, in the listing and in bold titles alike.
constexpr ImWchar kBodyExtraRanges[] = {0x0370, 0x03FF, 0x0400, 0x04FF, 0};

constexpr float kPreloadRegular[] = {kBodySize, 12.0f, 13.5f, 20.0f};
constexpr float kPreloadBold[] = {kBodySize, 13.5f, 15.5f, 16.0f, 17.0f, 19.0f,
                                  20.0f,     22.0f, 26.0f, 30.0f};

struct LoadedFace {
  std::vector<char> data;
  int index = 0;
  std::vector<ImWchar> fallback_ranges;  // characters taken from `fallback`
};

struct Face {
  LoadedFace main;
  std::optional<LoadedFace> fallback;
};

// Faces for the letters of names, each with the characters taken from it.
struct NameFace {
  std::filesystem::path path;
  LoadedFace face;
};

using SizeKey = int;  // size in quarter pixels
SizeKey key_of(float size) { return static_cast<int>(std::lround(size * 4.0f)); }
float size_of(SizeKey key) { return static_cast<float>(key) / 4.0f; }

struct FontState {
  std::optional<Face> regular_face;
  std::optional<Face> bold_face;
  std::set<SizeKey> regular_sizes;
  std::set<SizeKey> bold_sizes;
  std::map<SizeKey, ImFont*> regular_fonts;
  std::map<SizeKey, ImFont*> bold_fonts;
  bool dirty = false;
  float pixel_scale = 1.0f;
  std::set<char32_t> name_chars;  // asked for by want_glyphs()
  std::vector<NameFace> name_faces;
  std::set<char32_t> name_chars_placed;  // found in name_faces (or in no face)
};

FontState& state() {
  static FontState s;
  return s;
}

std::vector<char32_t> chars_of(std::span<const ImWchar> ranges) {
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i + 1 < ranges.size() && ranges[i] != 0; i += 2) {
    for (char32_t c = ranges[i]; c <= ranges[i + 1]; ++c) chars.push_back(c);
  }
  return chars;
}

std::optional<std::vector<char>> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.empty()) return std::nullopt;
  return data;
}

// Runs of consecutive code points, as ImGui ranges.
std::vector<ImWchar> ranges_of(std::vector<char32_t> chars) {
  std::sort(chars.begin(), chars.end());
  std::vector<ImWchar> ranges;
  for (std::size_t i = 0; i < chars.size();) {
    std::size_t j = i;
    while (j + 1 < chars.size() && chars[j + 1] == chars[j] + 1) ++j;
    ranges.push_back(static_cast<ImWchar>(chars[i]));
    ranges.push_back(static_cast<ImWchar>(chars[j]));
    i = j + 1;
  }
  ranges.push_back(0);
  return ranges;
}

std::optional<Face> load_face(bool bold) {
  std::vector<char32_t> wanted = chars_of(kRanges);
  for (char32_t c : chars_of(kBodyExtraRanges)) wanted.push_back(c);

  auto file = platform::find_installed_font("Segoe UI", bold, wanted);
  if (!file) file = platform::find_default_font("sans-serif", bold, wanted);
  if (!file) return std::nullopt;
  auto data = read_file(file->path);
  if (!data) return std::nullopt;

  Face face{LoadedFace{std::move(*data), file->index, {}}, std::nullopt};
  if (!file->missing.empty()) {
    if (auto other = platform::find_font_covering(file->missing, bold)) {
      std::vector<char32_t> covered;
      for (char32_t c : file->missing) {
        if (std::find(other->missing.begin(), other->missing.end(), c) == other->missing.end()) {
          covered.push_back(c);
        }
      }
      auto other_data = read_file(other->path);
      if (other_data && !covered.empty()) {
        face.fallback = LoadedFace{std::move(*other_data), other->index, ranges_of(covered)};
      }
    }
  }
  return face;
}

bool in_ranges(std::span<const ImWchar> ranges, char32_t c) {
  for (std::size_t i = 0; i + 1 < ranges.size() && ranges[i] != 0; i += 2)
    if (c >= ranges[i] && c <= ranges[i + 1]) return true;
  return false;
}

// Finds faces for the name characters not placed yet: the installed face
// covering most of them, then one for what it lacks, and so on.
void place_name_chars(FontState& s) {
  std::vector<char32_t> left;
  for (char32_t c : s.name_chars)
    if (!s.name_chars_placed.contains(c)) left.push_back(c);
  for (int round = 0; round < 4 && !left.empty(); ++round) {
    const auto file = platform::find_font_covering(left, false);
    if (!file) break;
    std::vector<char32_t> covered;
    std::vector<char32_t> missing;
    for (char32_t c : left)
      (std::find(file->missing.begin(), file->missing.end(), c) == file->missing.end() ? covered : missing).push_back(c);
    if (covered.empty()) break;
    auto known = std::find_if(s.name_faces.begin(), s.name_faces.end(), [&](const NameFace& face) {
      return face.path == file->path && face.face.index == file->index;
    });
    if (known == s.name_faces.end()) {
      auto data = read_file(file->path);
      if (!data) break;
      s.name_faces.push_back({file->path, LoadedFace{std::move(*data), file->index, {}}});
      known = s.name_faces.end() - 1;
    }
    std::vector<char32_t> chars = chars_of(known->face.fallback_ranges);
    chars.insert(chars.end(), covered.begin(), covered.end());
    known->face.fallback_ranges = ranges_of(std::move(chars));
    left = std::move(missing);
  }
  // What no face has stays "?" and is not looked for again.
  s.name_chars_placed.insert(s.name_chars.begin(), s.name_chars.end());
}

void add_name_faces(ImFontAtlas& atlas, const ImFontConfig& base, float pixels) {
  for (NameFace& name : state().name_faces) {
    ImFontConfig merge = base;
    merge.MergeMode = true;
    merge.FontNo = name.face.index;
    merge.OversampleH = 1;
    atlas.AddFontFromMemoryTTF(name.face.data.data(), static_cast<int>(name.face.data.size()), pixels, &merge,
                               name.face.fallback_ranges.data());
  }
}

void merge_face(ImFontAtlas& atlas, LoadedFace& face, const ImFontConfig& base, float pixels,
                const ImWchar* ranges) {
  ImFontConfig merge = base;
  merge.MergeMode = true;
  merge.FontNo = face.index;
  atlas.AddFontFromMemoryTTF(face.data.data(), static_cast<int>(face.data.size()), pixels, &merge, ranges);
}

// One font of a family: its own face first, then each face behind it for the
// characters the ones before lack (a merge never replaces a glyph). Bold and
// regular fonts take the same faces and ranges, so that a name shown in a
// bold title has the letters it has in the listing.
ImFont* add_font(ImFontAtlas& atlas, std::span<Face* const> faces, float size, float pixel_scale) {
  const float pixels = size * pixel_scale;
  ImFontConfig config;
  config.FontDataOwnedByAtlas = false;
  config.FontNo = faces.front()->main.index;
  config.OversampleH = pixels < 18.0f ? 2 : 1;
  config.OversampleV = 1;
  LoadedFace& first = faces.front()->main;
  ImFont* font = atlas.AddFontFromMemoryTTF(first.data.data(), static_cast<int>(first.data.size()), pixels,
                                            &config, kRanges);
  for (Face* face : faces) {
    if (face != faces.front()) merge_face(atlas, face->main, config, pixels, kRanges);
    merge_face(atlas, face->main, config, pixels, kBodyExtraRanges);
    if (face->fallback) merge_face(atlas, *face->fallback, config, pixels, face->fallback->fallback_ranges.data());
  }
  add_name_faces(atlas, config, pixels);
  return font;
}

// Without any system font the toolkit's built-in one serves every size.
ImFont* add_builtin(ImFontAtlas& atlas, float size, float pixel_scale) {
  ImFontConfig config;
  config.SizePixels = std::round(size * pixel_scale);
  return atlas.AddFontDefault(&config);
}

void build_atlas() {
  FontState& s = state();
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas& atlas = *io.Fonts;
  atlas.Clear();
  place_name_chars(s);
  s.regular_fonts.clear();
  s.bold_fonts.clear();

  // The body size first: ImGui uses the first font as its default.
  std::vector<SizeKey> regular_order{key_of(kBodySize)};
  for (SizeKey k : s.regular_sizes) {
    if (k != key_of(kBodySize)) regular_order.push_back(k);
  }
  // The bold family: the bold face, then the regular one for what it lacks.
  std::vector<Face*> regular_faces;
  if (s.regular_face) regular_faces.push_back(&*s.regular_face);
  std::vector<Face*> bold_faces;
  if (s.bold_face) bold_faces.push_back(&*s.bold_face);
  if (s.regular_face) bold_faces.push_back(&*s.regular_face);
  for (SizeKey k : regular_order) {
    const float size = size_of(k);
    s.regular_fonts[k] = regular_faces.empty() ? add_builtin(atlas, size, s.pixel_scale)
                                               : add_font(atlas, regular_faces, size, s.pixel_scale);
  }
  for (SizeKey k : s.bold_sizes) {
    const float size = size_of(k);
    s.bold_fonts[k] = bold_faces.empty() ? add_builtin(atlas, size, s.pixel_scale)
                                         : add_font(atlas, bold_faces, size, s.pixel_scale);
  }
  atlas.Build();
  io.FontDefault = s.regular_fonts[key_of(kBodySize)];
  io.FontGlobalScale = 1.0f / s.pixel_scale;
  s.dirty = false;
}

ImFont* find_or_request(std::map<SizeKey, ImFont*>& fonts, std::set<SizeKey>& sizes, float size) {
  const SizeKey key = key_of(size);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (sizes.insert(key).second) state().dirty = true;
  if (fonts.empty()) return ImGui::GetFont();
  auto nearest = fonts.lower_bound(key);
  if (nearest == fonts.end()) --nearest;
  return nearest->second;
}

}  // namespace

std::span<const ImWchar> interface_glyph_ranges() { return kRanges; }

void install_fonts_and_theme(bool dark, float pixel_scale) {
  FontState& s = state();
  s.pixel_scale = pixel_scale > 0.0f ? pixel_scale : 1.0f;
  s.regular_face = load_face(false);
  s.bold_face = load_face(true);
  for (float size : kPreloadRegular) s.regular_sizes.insert(key_of(size));
  for (float size : kPreloadBold) s.bold_sizes.insert(key_of(size));
  build_atlas();
  use_theme(dark);
}

ImFont* regular(float size) { return find_or_request(state().regular_fonts, state().regular_sizes, size); }

ImFont* bold(float size) { return find_or_request(state().bold_fonts, state().bold_sizes, size); }

void want_glyphs(std::string_view text) {
  FontState& s = state();
  for (std::size_t at = 0; at < text.size();) {
    // Most names are ASCII, and a listing can hold a million of them.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const auto point = base::read_code_point(text, at);
    at += point.length;
    const char32_t c = point.value;
    if (c < 0x0250 || c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || in_ranges(kRanges, c) ||
        in_ranges(kBodyExtraRanges, c) || s.name_chars.contains(c)) {
      continue;
    }
    s.name_chars.insert(c);
    s.dirty = true;
  }
}

bool refresh_fonts(float pixel_scale) {
  FontState& s = state();
  if (pixel_scale > 0.0f && pixel_scale != s.pixel_scale) {
    s.pixel_scale = pixel_scale;
    s.dirty = true;
  }
  if (!s.dirty) return false;
  build_atlas();
  return true;
}
