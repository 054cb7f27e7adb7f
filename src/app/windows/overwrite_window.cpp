// Files of the extraction already exist: replace, skip or rename them.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/windows/overwrite_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

std::optional<WindowAnswer> OverwriteWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  begin_modal("overwrite", tr(lang, "ow_title"), 480.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(tr_n(lang, "ow_text", pending.existing).c_str());
  ImGui::TextUnformatted(platform::path_to_utf8(pending.request.destination).c_str());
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

ModalWindow::Reply OverwriteWindow::answer(WindowAnswer answer, Clock::time_point) {
  std::optional<Overwrite> policy;
  switch (answer.choice) {
    case WindowChoice::Ok: policy = Overwrite::Replace; break;
    case WindowChoice::Skip: policy = Overwrite::Skip; break;
    case WindowChoice::Rename: policy = Overwrite::Rename; break;
    case WindowChoice::Cancel: return close();
    default: break;
  }
  if (!policy) return stay();
  pending.request.overwrite = *policy;
  return close([extract = std::move(extract_), request = std::move(pending.request)]() mutable {
    if (extract) extract(std::move(request));
  });
}
