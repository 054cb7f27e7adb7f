// Where to extract, what to do with files that exist, and the password.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <array>
#include <string>

#include "app/windows/extract_options_window.h"
#include "base/text.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

namespace {

constexpr std::array<const char*, 4> kOverwriteKeys{"ow_ask", "ow_replace", "ow_skip", "ow_rename"};

}  // namespace

bool ExtractForm::ready() const {
  return !base::trim(destination).empty() && (!needs_password || !password.empty());
}

std::optional<WindowAnswer> ExtractOptionsWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  const bool needs_password = form.needs_password;

  begin_modal("extract_options", tr(lang, "extract"), 520.0f - 2.0f * ImGui::GetStyle().WindowPadding.x);
  ImGui::TextUnformatted(std::string(tr(lang, "extract_to")).c_str());
  // The first field to fill has the keyboard: the password when one is
  // still missing, else the destination.
  const bool appearing = ImGui::IsWindowAppearing();
  const bool password_first = needs_password && form.password.empty();
  if (appearing && !password_first) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(390.0f);
  ImGui::InputText("##destination", &form.destination);
  ImGui::SameLine();
  std::optional<WindowAnswer> answer;
  if (ImGui::Button(std::string(tr(lang, "browse")).c_str())) answer = WindowAnswer{WindowChoice::Browse};
  if (form.selection) text_coloured(tr_n(lang, "files_count", form.selected_count), colours.muted);
  if (needs_password) {
    space(4.0f);
    if (form.password_wrong) {
      text_coloured(tr(lang, "wrong_password"), accent::red);
    } else {
      ImGui::TextUnformatted(std::string(tr(lang, "need_password")).c_str());
    }
    ImGui::SetNextItemWidth(260.0f);
    if (appearing && password_first) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##password", &form.password, ImGuiInputTextFlags_Password);
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(std::string(tr(lang, "overwrite")).c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(220.0f);
  const auto current = static_cast<std::size_t>(form.overwrite);
  if (ImGui::BeginCombo("##ow", std::string(tr(lang, kOverwriteKeys[current])).c_str())) {
    for (std::size_t i = 0; i < kOverwriteKeys.size(); ++i) {
      if (ImGui::Selectable(std::string(tr(lang, kOverwriteKeys[i])).c_str(), i == current)) {
        form.overwrite = static_cast<OverwriteChoice>(i);
      }
    }
    ImGui::EndCombo();
  }
  ImGui::Checkbox(std::string(tr(lang, "open_folder_after")).c_str(), &form.open_folder_after);
  space(6.0f);
  ImGui::BeginDisabled(!form.ready());
  if (primary_button(std::string(tr(lang, "extract")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "cancel")).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}

ModalWindow::Reply ExtractOptionsWindow::answer(WindowAnswer answer, Clock::time_point) {
  switch (answer.choice) {
    case WindowChoice::Cancel: return close();
    case WindowChoice::Browse:
      if (actions_.pick_folder) {
        if (auto folder = actions_.pick_folder()) form.destination = std::move(*folder);
      }
      return stay();
    case WindowChoice::Ok:
      if (!form.ready()) return stay();
      return close([extract = std::move(actions_.extract), filled = std::move(form)]() mutable {
        if (extract) extract(std::move(filled));
      });
    default: return stay();
  }
}
