// The destination of a compression already exists: keep both (the default),
// replace it, add to it, or cancel.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

std::optional<WindowAnswer> draw_compress_exists_window(const App& app) {
  if (!app.compress_exists) return std::nullopt;
  const Lang lang = app.settings.lang;
  begin_modal("compress_exists", tr(lang, "exists_title"), 480.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(fill_placeholder(tr(lang, "dest_exists"), "{name}", app.compress_exists->name).c_str());
  ImGui::TextUnformatted(std::string(tr(lang, "exists_question")).c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "keep_both")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "exists_replace")).c_str()))
    answer = WindowAnswer{WindowChoice::ReplaceExisting};
  if (app.compress_exists->can_add) {
    ImGui::SameLine();
    if (ImGui::Button(std::string(tr(lang, "add_to_it")).c_str())) answer = WindowAnswer{WindowChoice::AddToExisting};
  }
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "cancel")).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}
