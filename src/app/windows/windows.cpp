#include "app/windows/windows.h"

#include <imgui.h>

#include <string>

#include "app/ui.h"

std::optional<WindowAnswer> ok_cancel_buttons(std::string_view ok_label, std::string_view cancel_label) {
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(ok_label).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(cancel_label).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  return answer;
}

void more_line(Lang lang, std::size_t total, std::size_t shown, ImU32 colour) {
  if (total > shown) text_coloured(tr_n(lang, "warn_more", total - shown), colour);
}
