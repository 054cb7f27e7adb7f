/*
 * Shows that a file or folder could not be opened and offers the ways left. draw() does nothing
 * but report the button pressed as a WindowAnswer; answer() then runs the matching callback and
 * keeps the window, or closes it. Both ask folder_to_open(), so the button and its action follow
 * the same condition.
 */
#include "app/windows/desktop_failure_window.h"

#include <imgui.h>

#include <optional>
#include <string>

#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

// "xdg-open: No such file or directory", or its exit status.
std::string why_text(const platform::DesktopFailure& why, Lang lang) {
  // A set error wins; the exit status is read only when there is none.
  if (why.error) return why.command + ": " + why.error.message();
  const std::string text = fill_placeholder(tr(lang, "desktop_exit_status"), "{command}", why.command);
  return fill_placeholder(text, "{n}", std::to_string(why.exit_status));
}

}  // namespace

std::optional<std::filesystem::path> DesktopFailureWindow::folder_to_open() const {
  if (failure.folder) return std::nullopt;
  // Worked out from the path's text, without touching the disk: "/data/a.zip" gives "/data".
  return failure.path.parent_path();
}

std::optional<WindowAnswer> DesktopFailureWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  // 520 is the outer width, and the padding comes off both sides: with a padding of 16, 488 is
  // left.
  const float content = 520.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;
  begin_modal("desktop_failure", tr(lang, "desktop_failed_title"), content);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  // The group keeps every line to the right of the badge; without it the second would start back
  // at the left margin.
  ImGui::BeginGroup();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(std::string(tr(lang, failure.folder ? "desktop_folder_failed" : "desktop_file_failed")).c_str());
  ImGui::TextUnformatted(platform::path_to_utf8(failure.path).c_str());
  text_coloured(why_text(failure.why, lang), colours.muted);
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "ok")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  if (folder_to_open()) {
    ImGui::SameLine();
    if (ImGui::Button(std::string(tr(lang, "open_folder")).c_str())) answer = WindowAnswer{WindowChoice::OpenFolder};
  }
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "copy_path")).c_str())) answer = WindowAnswer{WindowChoice::CopyPath};
  end_modal();
  return answer;
}

ModalWindow::Reply DesktopFailureWindow::answer(WindowAnswer answer, Clock::time_point) {
  switch (answer.choice) {
    case WindowChoice::Ok:
    // Escape arrives as Cancel, though no button here gives it.
    case WindowChoice::Cancel: return close();
    case WindowChoice::OpenFolder:
      if (const auto folder = folder_to_open(); folder && actions_.open_folder) actions_.open_folder(*folder);
      return stay();
    case WindowChoice::CopyPath:
      if (actions_.copy) actions_.copy(platform::path_to_utf8(failure.path));
      return stay();
    default: return stay();
  }
}
