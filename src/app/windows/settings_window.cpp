// Settings: theme, language, the file-manager menu and the defaults of the
// compress form. Every change is saved at once; there is nothing to cancel.
#include <imgui.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "app/windows/settings_window.h"
#include "app/modal.h"
#include "app/preferences/cores_setting.h"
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

std::optional<WindowAnswer> SettingsWindow::draw(const ModalLook& look) {
  const Settings& settings = shown_.settings;
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  begin_modal("settings", tr(lang, "settings"), 560.0f - 2.0f * ImGui::GetStyle().WindowPadding.x);

  text_bold(tr(lang, "appearance"), 16.0f, colours.text);
  std::optional<bool> dark;
  if (ImGui::RadioButton(text(lang, "theme_dark").c_str(), settings.dark)) dark = true;
  ImGui::SameLine();
  if (ImGui::RadioButton(text(lang, "theme_light").c_str(), !settings.dark)) dark = false;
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
  if (shown_.context_menu_installed) {
    text_coloured(tr(lang, "active"), accent::green);
  } else {
    text_coloured(tr(lang, "inactive"), colours.muted);
  }
  ImGui::SameLine();
  const bool toggle_menu = ImGui::Button(text(lang, shown_.context_menu_installed ? "uninstall" : "install").c_str());

  ImGui::Separator();
  text_bold(tr(lang, "defaults"), 16.0f, colours.text);
  const int processors = static_cast<int>(std::max<std::uint32_t>(shown_.logical_processors, 1));
  int threads = static_cast<int>(cores_to_use(settings.threads, shown_.logical_processors));
  label(text(lang, "threads"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  // No text entry: Tab would turn the slider into an empty field.
  const bool threads_moved = ImGui::SliderInt("##threads", &threads, 1, processors, "",
                                              ImGuiSliderFlags_NoInput | ImGuiSliderFlags_AlwaysClamp);
  ImGui::SameLine();
  label(std::to_string(threads));
  if (uses_all_cores(static_cast<std::uint32_t>(threads), shown_.logical_processors)) {
    ImGui::SameLine();
    text_coloured("(" + text(lang, "all_cores") + ")", colours.muted);
  }
  bool verify = settings.verify;
  const bool verify_changed = ImGui::Checkbox(text(lang, "verify_after").c_str(), &verify);
  bool open_folder = settings.open_folder_after;
  const bool open_folder_changed = ImGui::Checkbox(text(lang, "open_folder_after").c_str(), &open_folder);
  const bool clear = ImGui::Button(text(lang, "clear_history").c_str());
  space(6.0f);
  const bool close = primary_button(text(lang, "ok").c_str());
  end_modal();

  // One control changes per frame.
  if (dark && *dark != settings.dark) return WindowAnswer{WindowChoice::SetDark, *dark ? 1u : 0u};
  if (language) return WindowAnswer{WindowChoice::SetLanguage, static_cast<std::size_t>(*language)};
  if (toggle_menu) return WindowAnswer{WindowChoice::ToggleContextMenu};
  if (threads_moved) return WindowAnswer{WindowChoice::SetThreads, static_cast<std::size_t>(threads)};
  if (verify_changed) return WindowAnswer{WindowChoice::SetVerify, verify ? 1u : 0u};
  if (open_folder_changed) return WindowAnswer{WindowChoice::SetOpenFolderAfter, open_folder ? 1u : 0u};
  if (clear) return WindowAnswer{WindowChoice::ClearHistory};
  if (close) return WindowAnswer{WindowChoice::Ok};
  return std::nullopt;
}

ModalWindow::Reply SettingsWindow::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Ok || answer.choice == WindowChoice::Cancel) return close();
  if (change_) change_(answer);
  return stay();
}
