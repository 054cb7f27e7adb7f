// The bar above every screen: logo and name on the left; back, language,
// theme, settings and about on the right.
#include <imgui.h>

#include <array>
#include <string>

#include "app/fonts.h"
#include "app/tab_order.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "i18n/messages.h"
#include "version.h"

namespace {

constexpr float kLogoSide = 38.0f;
constexpr float kLanguageWidth = 170.0f;
constexpr std::array kLanguages{Lang::Pt, Lang::En, Lang::Es};

void draw_identity(const HeaderBarShown& shown, const Palette& colours, HeaderChoice& choice) {
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  if (ImGui::InvisibleButton("logo", ImVec2(kLogoSide, kLogoSide))) choice.go_home = true;
  if (ImGui::IsItemHovered() && !shown.greyed) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  draw_logo(ImGui::GetWindowDrawList(), top_left, kLogoSide);
  if (last_item_shows_focus())
    draw_focus_ring(top_left, ImVec2(top_left.x + kLogoSide, top_left.y + kLogoSide), 15.0f * kLogoSide / 64.0f);

  ImDrawList* list = ImGui::GetWindowDrawList();
  constexpr float kNameSize = 19.0f;
  const std::string name = "Ulmora Zip";
  const ImVec2 name_size = text_size(bold(kNameSize), kNameSize, name);
  const float x = top_left.x + kLogoSide + 12.0f;
  const float centre_y = top_left.y + kLogoSide * 0.5f;
  list->AddText(bold(kNameSize), kNameSize, ImVec2(x, centre_y - name_size.y * 0.5f), colours.text,
                name.c_str());

  std::string version = ULMORA_VERSION;
  if (!shown.engine_version.empty()) version += " · 7-Zip " + shown.engine_version;
  const float small = ImGui::GetFontSize();
  list->AddText(ImGui::GetFont(), small,
                ImVec2(x + name_size.x + 10.0f, centre_y - small * 0.5f), colours.muted,
                version.c_str());
}

void draw_actions(const HeaderBarShown& shown, HeaderChoice& choice) {
  const Lang lang = shown.look.lang;
  const bool home = shown.on_home;
  const std::string back = std::string("←  ") + std::string(tr(lang, "back"));
  const std::string home_label(tr(lang, "home"));
  const bool show_home = shown.in_browser;
  const std::string theme(tr(lang, shown.look.dark ? "theme_light" : "theme_dark"));
  const std::string settings(tr(lang, "settings"));
  const std::string about(tr(lang, "about"));

  const float gap = ImGui::GetStyle().ItemSpacing.x;
  float total = kLanguageWidth + button_width(theme) + button_width(settings) +
                button_width(about) + 3.0f * gap;
  if (!home) total += button_width(back) + gap;
  if (show_home) total += button_width(home_label) + gap;

  const float frame = ImGui::GetFrameHeight();
  ImGui::SameLine();
  ImGui::SetCursorPos(ImVec2(ImGui::GetWindowContentRegionMax().x - total,
                             ImGui::GetStyle().WindowPadding.y + (kLogoSide - frame) * 0.5f));
  ImGui::BeginDisabled(shown.greyed);
  if (!home) {
    if (ImGui::Button(back.c_str())) choice.go_back = true;
    if (show_home && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tr(lang, "shortcut_back")).c_str());
    ImGui::SameLine();
  }
  if (show_home) {
    if (ImGui::Button(home_label.c_str())) choice.go_home = true;
    ImGui::SameLine();
  }
  ImGui::SetNextItemWidth(kLanguageWidth);
  const std::string current(language_name(lang));
  if (ImGui::BeginCombo("##lang", current.c_str())) {
    for (Lang option : kLanguages) {
      const std::string label(language_name(option));
      if (ImGui::Selectable(label.c_str(), option == lang) && option != lang) {
        choice.language = option;
      }
    }
    ImGui::EndCombo();
  }
  ImGui::SameLine();
  if (ImGui::Button(theme.c_str())) choice.switch_theme = true;
  ImGui::SameLine();
  if (ImGui::Button(settings.c_str())) choice.open_settings = true;
  ImGui::SameLine();
  if (ImGui::Button(about.c_str())) choice.open_about = true;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", std::string(tr(lang, "shortcut_about")).c_str());
  ImGui::EndDisabled();
}

}  // namespace

HeaderChoice draw_header_bar(const HeaderBarShown& shown) {
  HeaderChoice choice;
  draw_identity(shown, palette(shown.look.dark), choice);
  draw_actions(shown, choice);
  return choice;
}
