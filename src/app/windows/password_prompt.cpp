// The archive needs a password (or the last one was wrong).
#include <imgui.h>
#include <imgui_stdlib.h>

#include <optional>
#include <string>

#include "app/windows/password_prompt.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

std::optional<WindowAnswer> PasswordPrompt::draw(const ModalLook& look) {
  PasswordPrompt& prompt = *this;
  const Lang lang = look.lang;
  begin_modal("password", tr(lang, "password"), 440.0f);
  ImGui::TextUnformatted(platform::path_to_utf8(prompt.archive.filename()).c_str());
  if (prompt.wrong) {
    text_coloured(tr(lang, "wrong_password"), accent::red);
  } else {
    ImGui::TextUnformatted(std::string(tr(lang, "need_password")).c_str());
  }
  // The field takes the keyboard when the prompt opens, also when it comes
  // back after a wrong password: each opening gets a field of its own, so
  // nothing of the last one's editing state stands in the way; the focus is
  // asked for every frame until the field has it.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  int& openings = *storage->GetIntRef(ImGui::GetID("openings"), 0);
  bool& focus_pending = *storage->GetBoolRef(ImGui::GetID("focus_pending"), true);
  if (ImGui::IsWindowAppearing()) {
    ++openings;
    focus_pending = true;
  }
  ImGui::PushID(openings);
  if (focus_pending) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(300.0f);
  // Enter and Escape are the frame loop's, for every window alike.
  ImGui::InputText("##password", &prompt.text, ImGuiInputTextFlags_Password);
  if (ImGui::IsItemActive()) focus_pending = false;
  ImGui::PopID();
  const auto answer = ok_cancel_buttons(tr(lang, "ok"), tr(lang, "cancel"));
  end_modal();
  return answer;
}

ModalWindow::Reply PasswordPrompt::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Cancel) return close(std::move(cancelled_));
  if (answer.choice != WindowChoice::Ok || text.empty()) return stay();
  return close([use = std::move(use_), password = std::move(text)]() mutable {
    if (use) use(std::move(password));
  });
}
