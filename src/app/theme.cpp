#include "app/theme.h"

namespace {

ImVec4 colour(std::uint32_t hex, float alpha = 1.0f) {
  return ImGui::ColorConvertU32ToFloat4(rgb(hex, alpha));
}

struct ThemeColours {
  std::uint32_t panel, window, border, extreme, faint, text, idle, hovered;
  float selection_alpha;
};

constexpr ThemeColours kDark{0x12151b, 0x1c212a, 0x2e3644, 0x181c24, 0x0e1116,
                             0xe8ecf2, 0x262d39, 0x303948, 0.55f};
constexpr ThemeColours kLight{0xf3f5f9, 0xffffff, 0xd5dbe5, 0xf6f8fb, 0xffffff,
                              0x1a202c, 0xe6eaf1, 0xd8e4f7, 0.35f};

void apply(ImGuiStyle& style, const ThemeColours& c) {
  ImVec4* col = style.Colors;
  col[ImGuiCol_WindowBg] = colour(c.panel);
  col[ImGuiCol_PopupBg] = colour(c.window);
  // Window title bars take the window's own fill, as the rest of the frame does.
  col[ImGuiCol_TitleBg] = colour(c.window);
  col[ImGuiCol_TitleBgActive] = colour(c.window);
  col[ImGuiCol_TitleBgCollapsed] = colour(c.window);
  col[ImGuiCol_Border] = colour(c.border);
  col[ImGuiCol_ScrollbarBg] = colour(c.extreme);
  col[ImGuiCol_TableRowBg] = colour(c.extreme, 0.0f);
  col[ImGuiCol_TableRowBgAlt] = colour(c.faint);
  col[ImGuiCol_TextSelectedBg] = colour(0x2f81f7, c.selection_alpha);
  col[ImGuiCol_Header] = colour(0x2f81f7, c.selection_alpha);
  col[ImGuiCol_HeaderActive] = colour(0x2f81f7, c.selection_alpha);
  col[ImGuiCol_HeaderHovered] = colour(c.hovered);
  col[ImGuiCol_Text] = colour(c.text);
  col[ImGuiCol_CheckMark] = colour(c.text);
  // A narrow blue grab leaves the slider's value readable in both themes.
  col[ImGuiCol_SliderGrab] = colour(0x2f81f7);
  col[ImGuiCol_SliderGrabActive] = colour(0x5b9cf9);
  // The keyboard focus: a blue ring around the focused control.
  col[ImGuiCol_NavHighlight] = colour(0x2f81f7);
  col[ImGuiCol_Button] = colour(c.idle);
  col[ImGuiCol_FrameBg] = colour(c.idle);
  col[ImGuiCol_ButtonHovered] = colour(c.hovered);
  col[ImGuiCol_FrameBgHovered] = colour(c.hovered);
  // The frame loop draws its own veil behind open windows.
  col[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0);

  style.WindowRounding = 12.0f;
  style.PopupRounding = 12.0f;
  style.WindowBorderSize = 1.0f;
  style.PopupBorderSize = 1.0f;
  style.FrameRounding = 8.0f;
  style.GrabRounding = 8.0f;
  style.TabRounding = 8.0f;
  style.GrabMinSize = 8.0f;
  // Every control gets an outline, so that an unticked check box or an
  // empty field stays visible on a card of nearly its own colour.
  style.FrameBorderSize = 1.0f;
}

}  // namespace

Palette palette(bool dark) {
  if (dark) {
    return {rgb(0x12151b), rgb(0x1c212a), rgb(0x242b37),
            rgb(0x2e3644), rgb(0xe8ecf2), rgb(0x95a0b2)};
  }
  return {rgb(0xf3f5f9), rgb(0xffffff), rgb(0xeaf2ff),
          rgb(0xd5dbe5), rgb(0x1a202c), rgb(0x5b6678)};
}

ImGuiStyle dark_style() {
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  apply(style, kDark);
  return style;
}

ImGuiStyle light_style() {
  ImGuiStyle style;
  ImGui::StyleColorsLight(&style);
  apply(style, kLight);
  return style;
}

void use_theme(bool dark) {
  // Both are built once and kept, so a switch is a plain copy.
  static const ImGuiStyle dark_theme = dark_style();
  static const ImGuiStyle light_theme = light_style();
  ImGui::GetStyle() = dark ? dark_theme : light_theme;
}
