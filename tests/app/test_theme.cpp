/*
 * Compares the dark and light styles, and the palette for drawn parts, with fixed colours. The
 * parameterized test runs once per mode and also checks that values outside the table equal those
 * of ImGui. No ImGui context is created here, because the styles are plain values.
 */
#include "app/theme.h"

#include <gtest/gtest.h>

namespace {

// Packs to 8 bits per channel, so colours can be compared exactly instead of as floats.
ImU32 u32(const ImVec4& colour) { return ImGui::ColorConvertFloat4ToU32(colour); }

// One role can fill several style entries: idle and hovered each colour both buttons and input
// frames.
struct Case {
  bool dark;
  ImU32 panel, window, border, text, idle, hovered, extreme, faint, selection;
};

class Themes : public ::testing::TestWithParam<Case> {};

TEST_P(Themes, ChangeOnlyTheRolesOfTheTable) {
  const Case& c = GetParam();
  const ImGuiStyle style = c.dark ? dark_style() : light_style();
  const ImVec4* col = style.Colors;
  EXPECT_EQ(u32(col[ImGuiCol_WindowBg]), c.panel);
  EXPECT_EQ(u32(col[ImGuiCol_PopupBg]), c.window);
  EXPECT_EQ(u32(col[ImGuiCol_Border]), c.border);
  EXPECT_EQ(u32(col[ImGuiCol_Text]), c.text);
  EXPECT_EQ(u32(col[ImGuiCol_Button]), c.idle);
  EXPECT_EQ(u32(col[ImGuiCol_FrameBg]), c.idle);
  EXPECT_EQ(u32(col[ImGuiCol_ButtonHovered]), c.hovered);
  EXPECT_EQ(u32(col[ImGuiCol_FrameBgHovered]), c.hovered);
  EXPECT_EQ(u32(col[ImGuiCol_ScrollbarBg]), c.extreme);
  EXPECT_EQ(u32(col[ImGuiCol_TableRowBgAlt]), c.faint);
  EXPECT_EQ(u32(col[ImGuiCol_TextSelectedBg]), c.selection);
  EXPECT_FLOAT_EQ(style.WindowRounding, 12.0f);
  EXPECT_FLOAT_EQ(style.FrameRounding, 8.0f);
  EXPECT_FLOAT_EQ(style.WindowBorderSize, 1.0f);

  // Everything else keeps the toolkit's own value for that mode.
  ImGuiStyle defaults;
  // Passing a style fills that one instead of the style of the current context.
  if (c.dark) {
    ImGui::StyleColorsDark(&defaults);
  } else {
    ImGui::StyleColorsLight(&defaults);
  }
  EXPECT_EQ(u32(col[ImGuiCol_PlotLines]), u32(defaults.Colors[ImGuiCol_PlotLines]));
  EXPECT_FLOAT_EQ(style.ItemSpacing.x, defaults.ItemSpacing.x);
}

// The selection is the same blue in both modes; only its alpha differs, 0.55 on dark and 0.35 on
// light.
INSTANTIATE_TEST_SUITE_P(
    Modes, Themes,
    ::testing::Values(Case{true, rgb(0x12151b), rgb(0x1c212a), rgb(0x2e3644), rgb(0xe8ecf2), rgb(0x262d39),
                           rgb(0x303948), rgb(0x181c24), rgb(0x0e1116), rgb(0x2f81f7, 0.55f)},
                      Case{false, rgb(0xf3f5f9), rgb(0xffffff), rgb(0xd5dbe5), rgb(0x1a202c), rgb(0xe6eaf1),
                           rgb(0xd8e4f7), rgb(0xf6f8fb), rgb(0xffffff), rgb(0x2f81f7, 0.35f)}));

// The background values repeat the panel colours of the table above, so a change to one has to be
// made in both.
TEST(Palette, FollowsTheThemeChoice) {
  const Palette dark = palette(true);
  const Palette light = palette(false);
  EXPECT_EQ(dark.background, rgb(0x12151b));
  EXPECT_EQ(dark.card_hover, rgb(0x242b37));
  EXPECT_EQ(dark.muted, rgb(0x95a0b2));
  EXPECT_EQ(light.background, rgb(0xf3f5f9));
  EXPECT_EQ(light.card_hover, rgb(0xeaf2ff));
  EXPECT_EQ(light.muted, rgb(0x5b6678));
}

}  // namespace
