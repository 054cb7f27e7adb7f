// The name-encoding choice of a zip that does not say how its names are
// written, at the right of the browser's header.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/code_page_label.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "i18n/messages.h"
#include "engine/name_encoding.h"

namespace {

constexpr float kWidth = 230.0f;

}  // namespace

std::optional<std::string> draw_name_encoding_choice(const NameEncodingShown& shown, const ViewLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  const bool is_automatic = shown.is_automatic;
  const std::string automatic_label = fill_placeholder(tr(lang, "name_encoding_auto"), "{format}", shown.automatic);

  ImGui::SameLine();
  align_right(kWidth);
  ImGui::BeginGroup();
  text_coloured(tr(lang, "name_encoding"), colours.muted);
  ImGui::SetNextItemWidth(kWidth);
  ImGui::BeginDisabled(shown.greyed);
  const std::string preview = is_automatic ? automatic_label : shown.current;
  std::optional<std::string> picked;
  if (ImGui::BeginCombo("##name_encoding", preview.c_str())) {
    if (ImGui::Selectable(automatic_label.c_str(), is_automatic)) picked = "";
    for (const std::string_view code_page : name_code_pages) {
      const std::string label(code_page);
      if (ImGui::Selectable(code_page_label(lang, label).c_str(), !is_automatic && label == shown.current))
        picked = label;
    }
    ImGui::EndCombo();
  }
  ImGui::EndDisabled();
  ImGui::EndGroup();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24.0f);
    ImGui::TextUnformatted(std::string(tr(lang, "name_encoding_tip")).c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
  return picked;
}
