// "A job is running. Stop it and close?": keeping the job is the default.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

std::optional<WindowAnswer> draw_close_question_window(const App& app) {
  if (!app.close_question) return std::nullopt;
  const Lang lang = app.settings.lang;
  begin_modal("close_question", tr(lang, "close_job_title"), 440.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(std::string(tr(lang, "close_job_question")).c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "keep_job")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "stop_and_close")).c_str())) answer = WindowAnswer{WindowChoice::StopAndClose};
  end_modal();
  return answer;
}
