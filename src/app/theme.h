#pragma once
// Colours: the toolkit's two themes and the palette the screens draw with.
#include <imgui.h>

#include <cstdint>

// Opaque colour from 0xRRGGBB, with an optional alpha (0..1).
constexpr ImU32 rgb(std::uint32_t hex, float alpha = 1.0f) {
  return IM_COL32((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF,
                  static_cast<int>(alpha * 255.0f + 0.5f));
}

// The six screen colours, chosen by Settings.dark.
struct Palette {
  ImU32 background;
  ImU32 card;
  ImU32 card_hover;
  ImU32 border;
  ImU32 text;
  ImU32 muted;
};

Palette palette(bool dark);

// Fixed accents, the same in both themes.
namespace accent {
inline constexpr ImU32 blue = rgb(0x2f81f7);
inline constexpr ImU32 teal = rgb(0x14b8a6);
inline constexpr ImU32 violet = rgb(0x8b5cf6);
inline constexpr ImU32 green = rgb(0x22c55e);
inline constexpr ImU32 red = rgb(0xef4444);
inline constexpr ImU32 amber = rgb(0xf59e0b);
inline constexpr ImU32 folder = rgb(0xf2b83b);
inline constexpr ImU32 lime = rgb(0x84cc16);
inline constexpr ImU32 white = rgb(0xffffff);
}  // namespace accent

// Both toolkit themes, built from the toolkit's own dark and light styles.
ImGuiStyle dark_style();
ImGuiStyle light_style();

// Switches the toolkit to one of the two themes; takes effect from the next
// widget drawn.
void use_theme(bool dark);
