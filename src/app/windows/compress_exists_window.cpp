// The destination of a compression already exists: keep both (the default),
// replace it, add to it, or cancel.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/windows/compress_exists_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

std::optional<WindowAnswer> CompressExistsWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  begin_modal("compress_exists", tr(lang, "exists_title"), 480.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(fill_placeholder(tr(lang, "dest_exists"), "{name}", question.name).c_str());
  ImGui::TextUnformatted(std::string(tr(lang, "exists_question")).c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "keep_both")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "exists_replace")).c_str()))
    answer = WindowAnswer{WindowChoice::ReplaceExisting};
  if (question.can_add) {
    ImGui::SameLine();
    if (ImGui::Button(std::string(tr(lang, "add_to_it")).c_str())) answer = WindowAnswer{WindowChoice::AddToExisting};
  }
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "cancel")).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}

ModalWindow::Reply CompressExistsWindow::answer(WindowAnswer answer, Clock::time_point) {
  std::optional<ExistingAnswer> chosen;
  switch (answer.choice) {
    case WindowChoice::Ok: chosen = ExistingAnswer::KeepBoth; break;
    case WindowChoice::ReplaceExisting: chosen = ExistingAnswer::Replace; break;
    case WindowChoice::AddToExisting: chosen = ExistingAnswer::AddTo; break;
    case WindowChoice::Cancel: chosen = ExistingAnswer::Cancel; break;
    default: break;
  }
  if (!chosen) return stay();
  return close([then = std::move(then_), chosen = *chosen, asked = std::move(question)]() mutable {
    if (then) then(chosen, std::move(asked));
  });
}
