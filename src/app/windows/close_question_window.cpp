// "A job is running. Stop it and close?": keeping the job is the default.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/windows/close_question_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

std::optional<WindowAnswer> CloseQuestionWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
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

ModalWindow::Reply CloseQuestionWindow::answer(WindowAnswer answer, Clock::time_point now) {
  // Keeping the job is the default and what Escape does.
  if (answer.choice == WindowChoice::Ok || answer.choice == WindowChoice::Cancel) return close();
  if (answer.choice != WindowChoice::StopAndClose) return stay();
  return close([stop = std::move(stop_and_close_), now] {
    if (stop) stop(now);
  });
}
