// Settings: theme, language and the defaults of the forms; every change is
// saved at once.
#include <imgui.h>

#include <array>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/windows.h"
#include "i18n/messages.h"

void draw_settings_window(App& app) {
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  begin_modal("settings", tr(lang, "settings"), 560.0f - 2.0f * ImGui::GetStyle().WindowPadding.x);

  text_bold(tr(lang, "appearance"), 16.0f, colours.text);
  if (ImGui::RadioButton(std::string(tr(lang, "theme_dark")).c_str(), app.settings.dark) && !app.settings.dark) {
    app.set_dark(true);
  }
  ImGui::SameLine();
  if (ImGui::RadioButton(std::string(tr(lang, "theme_light")).c_str(), !app.settings.dark) && app.settings.dark) {
    app.set_dark(false);
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(std::string(tr(lang, "language")).c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  if (ImGui::BeginCombo("##lang2", std::string(language_name(lang)).c_str())) {
    for (Lang option : std::array{Lang::Pt, Lang::En, Lang::Es}) {
      if (ImGui::Selectable(std::string(language_name(option)).c_str(), option == lang)) app.set_language(option);
    }
    ImGui::EndCombo();
  }

  ImGui::Separator();
  text_bold(tr(lang, "context_menu"), 16.0f, colours.text);
  text_coloured(tr(lang, "context_menu_d"), colours.muted, true);
  std::optional<bool> menu_wanted;
  if (app.context_menu_installed) {
    text_coloured(tr(lang, "active"), accent::green);
    ImGui::SameLine();
    if (ImGui::Button(std::string(tr(lang, "uninstall")).c_str())) menu_wanted = false;
  } else {
    text_coloured(tr(lang, "inactive"), colours.muted);
    ImGui::SameLine();
    if (ImGui::Button(std::string(tr(lang, "install")).c_str())) menu_wanted = true;
  }

  ImGui::Separator();
  text_bold(tr(lang, "defaults"), 16.0f, colours.text);
  const int processors = static_cast<int>(app.logical_processors);
  int threads = app.settings.threads == 0 ? processors : static_cast<int>(app.settings.threads);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(std::string(tr(lang, "threads")).c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  if (ImGui::SliderInt("##threads", &threads, 1, processors)) {
    app.settings.threads = threads == processors ? 0u : static_cast<std::uint32_t>(threads);
    app.compress.thread_count = static_cast<std::uint32_t>(threads);
    app.save_settings_now();
  }
  if (ImGui::Checkbox(std::string(tr(lang, "verify_after")).c_str(), &app.settings.verify)) {
    app.compress.verify = app.settings.verify;
    app.save_settings_now();
  }
  if (ImGui::Checkbox(std::string(tr(lang, "open_folder_after")).c_str(), &app.settings.open_folder_after)) {
    app.save_settings_now();
  }
  if (ImGui::Button(std::string(tr(lang, "clear_history")).c_str())) app.clear_history();
  space(6.0f);
  const bool close = primary_button(std::string(tr(lang, "ok")).c_str());
  end_modal();
  if (menu_wanted) app.set_context_menu(*menu_wanted);
  if (close) app.settings_open = false;
}
