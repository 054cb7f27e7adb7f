// Settings: theme, language, the file-manager menu and the defaults of the
// compress form. Every change is saved at once; there is nothing to cancel.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

namespace {

std::string text(Lang lang, std::string_view key) { return std::string(tr(lang, key)); }

void label(const std::string& text) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text.c_str());
}

}  // namespace

void draw_settings_window(App& app) {
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  begin_modal("settings", tr(lang, "settings"), 560.0f - 2.0f * ImGui::GetStyle().WindowPadding.x);

  text_bold(tr(lang, "appearance"), 16.0f, colours.text);
  std::optional<bool> dark;
  if (ImGui::RadioButton(text(lang, "theme_dark").c_str(), app.settings.dark)) dark = true;
  ImGui::SameLine();
  if (ImGui::RadioButton(text(lang, "theme_light").c_str(), !app.settings.dark)) dark = false;
  label(text(lang, "language"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  std::optional<Lang> language;
  if (ImGui::BeginCombo("##lang2", std::string(language_name(lang)).c_str())) {
    for (Lang option : std::array{Lang::Pt, Lang::En, Lang::Es}) {
      if (ImGui::Selectable(std::string(language_name(option)).c_str(), option == lang)) language = option;
    }
    ImGui::EndCombo();
  }

  ImGui::Separator();
  text_bold(tr(lang, "context_menu"), 16.0f, colours.text);
  text_coloured(tr(lang, "context_menu_d"), colours.muted, true);
  ImGui::AlignTextToFramePadding();
  if (app.context_menu_installed) {
    text_coloured(tr(lang, "active"), accent::green);
  } else {
    text_coloured(tr(lang, "inactive"), colours.muted);
  }
  ImGui::SameLine();
  const bool toggle_menu = ImGui::Button(text(lang, app.context_menu_installed ? "uninstall" : "install").c_str());

  ImGui::Separator();
  text_bold(tr(lang, "defaults"), 16.0f, colours.text);
  const int processors = static_cast<int>(std::max<std::uint32_t>(app.logical_processors, 1));
  int threads = app.settings.threads == 0 ? processors : std::min(static_cast<int>(app.settings.threads), processors);
  label(text(lang, "threads"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  const bool threads_moved = ImGui::SliderInt("##threads", &threads, 1, processors);
  bool verify = app.settings.verify;
  const bool verify_changed = ImGui::Checkbox(text(lang, "verify_after").c_str(), &verify);
  bool open_folder = app.settings.open_folder_after;
  const bool open_folder_changed = ImGui::Checkbox(text(lang, "open_folder_after").c_str(), &open_folder);
  const bool clear = ImGui::Button(text(lang, "clear_history").c_str());
  space(6.0f);
  const bool close = primary_button(text(lang, "ok").c_str());
  end_modal();

  if (dark && *dark != app.settings.dark) app.set_dark(*dark);
  if (language) app.set_language(*language);
  if (toggle_menu) app.set_context_menu(!app.context_menu_installed);
  if (threads_moved) app.set_default_threads(static_cast<std::uint32_t>(threads));
  if (verify_changed) app.set_default_verify(verify);
  if (open_folder_changed) app.set_open_folder_after(open_folder);
  if (clear) app.clear_history();
  if (close) app.settings_open = false;
}
