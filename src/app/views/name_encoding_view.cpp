// The name-encoding choice of a zip that does not say how its names are
// written, at the right of the browser's header.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/code_page_label.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

constexpr float kWidth = 230.0f;

}  // namespace

void draw_name_encoding_choice(App& app) {
  if (!app.archive || app.archive->stored_names.empty()) return;
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  const std::string automatic = app.automatic_name_encoding();
  const auto chosen = app.settings.name_encodings.find(platform::path_to_utf8(app.archive->path));
  const bool is_automatic = chosen == app.settings.name_encodings.end();
  const std::string automatic_label = fill_placeholder(tr(lang, "name_encoding_auto"), "{format}", automatic);

  ImGui::SameLine();
  align_right(kWidth);
  ImGui::BeginGroup();
  text_coloured(tr(lang, "name_encoding"), colours.muted);
  ImGui::SetNextItemWidth(kWidth);
  ImGui::BeginDisabled(app.busy());
  const std::string preview = is_automatic ? automatic_label : app.archive->name_encoding;
  std::optional<std::string> picked;
  if (ImGui::BeginCombo("##name_encoding", preview.c_str())) {
    if (ImGui::Selectable(automatic_label.c_str(), is_automatic)) picked = "";
    for (const std::string_view code_page : name_code_pages) {
      const std::string label(code_page);
      if (ImGui::Selectable(code_page_label(lang, label).c_str(), !is_automatic && label == app.archive->name_encoding)) picked = label;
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
  if (picked) app.set_name_encoding(*picked);
}
