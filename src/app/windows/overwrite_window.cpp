// Files of the extraction already exist: replace, skip or rename them.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

std::optional<WindowAnswer> draw_overwrite_window(const App& app) {
  if (!app.pending_overwrite) return std::nullopt;
  const Lang lang = app.settings.lang;
  begin_modal("overwrite", tr(lang, "ow_title"), 480.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(tr_n(lang, "ow_text", app.pending_overwrite->existing).c_str());
  ImGui::TextUnformatted(platform::path_to_utf8(app.pending_overwrite->request.destination).c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "ow_replace")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "ow_skip")).c_str())) answer = WindowAnswer{WindowChoice::Skip};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "ow_rename")).c_str())) answer = WindowAnswer{WindowChoice::Rename};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "cancel")).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}
