#pragma once
// The interface fonts: the desktop's sans-serif face (Segoe UI when it is
// installed) in regular and bold, baked at every size the screens ask for.
#include <imgui.h>

#include <span>
#include <string_view>

// The characters every font carries: Latin with its accents, and the
// typographic signs the interface texts use (… · — → ≈ ● × ← ✓ and quotes).
std::span<const ImWchar> interface_glyph_ranges();

// Loads the fonts and registers both themes, then selects the one for `dark`.
// `pixel_scale` is the number of device pixels per logical pixel.
void install_fonts_and_theme(bool dark, float pixel_scale = 1.0f);

// Fonts of the regular and the "bold" family at `size` logical pixels. A size
// not baked yet is added before the next frame; until then the nearest size
// is returned.
ImFont* regular(float size);
ImFont* bold(float size);

// The size of body text (the default font).
inline constexpr float kBodySize = 14.0f;

// Called between frames: bakes newly asked sizes, or everything again for a
// new pixel scale. True when the font texture must be uploaded again.
bool refresh_fonts(float pixel_scale);

// Names shown from now on (an archive's items, the history) may hold letters
// beyond the interface's own (Japanese, Chinese, Korean, symbols): they are
// taken from the installed faces that have them at the next refresh_fonts().
// Characters beyond U+FFFF do not fit the toolkit's glyph table and stay "?".
void want_glyphs(std::string_view text);
