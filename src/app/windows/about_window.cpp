// About: the program, the engine in use, the credits.
#include <imgui.h>

#include <string>

#include "app/windows/about_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/format.h"
#include "i18n/messages.h"
#include "platform/path_text.h"
#include "version.h"

namespace {

#if defined(__x86_64__)
constexpr const char* kArchitecture = "x64";
#elif defined(__aarch64__)
constexpr const char* kArchitecture = "arm64";
#elif defined(__i386__)
constexpr const char* kArchitecture = "x86";
#else
constexpr const char* kArchitecture = "";
#endif

// "(7-Zip 26.02 (x64)) · 2024-05-31", from what the loaded engine reports.
std::string engine_line(const EngineStatus& engine) {
  if (!engine.loaded) return {};
  std::string line = "(7-Zip";
  if (!engine.version.empty()) line += " " + engine.version;
  if (*kArchitecture != '\0') line += std::string(" (") + kArchitecture + ")";
  line += ")";
  if (!engine.library_date.empty()) line += " · " + engine.library_date;
  return line;
}

}  // namespace

std::optional<WindowAnswer> AboutWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  const float content = 560.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;
  begin_modal("about", tr(lang, "about_title"), content);

  const ImVec2 logo_at = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(76.0f, 76.0f));
  draw_logo(ImGui::GetWindowDrawList(), logo_at, 76.0f);
  ImGui::SameLine(0.0f, 14.0f);
  ImGui::BeginGroup();
  text_bold("Ulmora Zip " ULMORA_VERSION, 26.0f, colours.text);
  if (const std::string engine = engine_line(engine_); !engine.empty()) text_coloured(engine, colours.muted);
  ImGui::TextUnformatted(std::string(tr(lang, "about_text")).c_str());
  ImGui::EndGroup();

  space(6.0f);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(std::string(tr(lang, "about_mods")).c_str());
  ImGui::TextUnformatted(std::string(tr(lang, "about_engine")).c_str());
  if (const auto license = tr(lang, "about_license"); !license.empty()) text_coloured(license, colours.muted);
  if (engine_.loaded) {
    ImGui::TextUnformatted((std::string(tr(lang, "about_dll")) + ": " + platform::path_to_utf8(engine_.library_path) + " · " +
                            tr_n(lang, "formats_n", engine_.format_count))
                               .c_str());
  }
  ImGui::PopTextWrapPos();
  space(6.0f);
  const bool close = primary_button(std::string(tr(lang, "ok")).c_str());
  end_modal();
  if (close) return WindowAnswer{WindowChoice::Ok};
  return std::nullopt;
}

ModalWindow::Reply AboutWindow::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Ok || answer.choice == WindowChoice::Cancel) return close();
  return stay();
}
