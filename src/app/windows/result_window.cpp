// The window that ends a job: its lines, the digests of what was written,
// and the errors.
#include <imgui.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <string>

#include "app/windows/error_notice.h"
#include "app/windows/result_window.h"
#include "app/fonts.h"
#include "app/modal.h"
#include "app/result_lines.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

namespace {

std::string_view title_key(ResultState state) {
  switch (state) {
    case ResultState::Done:
      return "done_ok";
    case ResultState::Problems:
      return "done_err";
    case ResultState::Cancelled:
      return "done_cancel";
  }
  return "done_ok";
}

void headline(ResultState state, const std::string& title, const Palette& colours) {
  constexpr float kBadge = 28.0f;
  switch (state) {
    case ResultState::Done:
      badge(BadgeGlyph::Check, kBadge, accent::green);
      break;
    case ResultState::Problems:
      badge(BadgeGlyph::Exclamation, kBadge, accent::amber);
      break;
    case ResultState::Cancelled:
      badge(BadgeGlyph::Square, kBadge, colours.muted);
      break;
  }
  ImGui::SameLine();
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (kBadge - 16.0f) * 0.5f);
  text_bold(title, 16.0f, colours.text);
}

void text_list(const char* id, const std::vector<EngineError>& lines, float width, Lang lang) {
  // As tall as its wrapped lines (the bordered box pads them on both
  // sides), up to half the window; only a longer list scrolls.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float wrap = width - 2.0f * style.WindowPadding.x - style.ScrollbarSize;
  float needed = 2.0f * style.WindowPadding.y;
  for (const EngineError& error : lines) {
    needed += ImGui::CalcTextSize(describe(error, lang).c_str(), nullptr, false, wrap).y + style.ItemSpacing.y;
    if (needed > ImGui::GetIO().DisplaySize.y) break;
  }
  const float height = std::min(needed, std::max(0.5f * ImGui::GetIO().DisplaySize.y, 120.0f));
  ImGui::BeginChild(id, ImVec2(width, height), true);
  ImGui::PushTextWrapPos(0.0f);
  for (const EngineError& error : lines) ImGui::TextUnformatted(describe(error, lang).c_str());
  ImGui::PopTextWrapPos();
  ImGui::EndChild();
}

}  // namespace

ResultWindow::ResultWindow(ResultSummary shown, Actions actions)
    : summary(std::move(shown)), actions_(std::move(actions)) {
  std::error_code error;
  if (summary.folder && !std::filesystem::is_directory(*summary.folder, error)) summary.folder.reset();
}

std::optional<WindowAnswer> ResultWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  const std::string title(tr(lang, title_key(summary.state)));
  const float content = 600.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;

  begin_modal("result", title, content);
  headline(summary.state, title, colours);
  ImGui::PushTextWrapPos(0.0f);
  for (const std::string& line : summary.lines) ImGui::TextUnformatted(line.c_str());
  ImGui::PopTextWrapPos();

  std::optional<WindowAnswer> answer;
  if (!summary.digests.empty()) {
    space(4.0f);
    ImGui::AlignTextToFramePadding();
    text_coloured("SHA-256", colours.muted);
    if (summary.digests.size() > 1) {
      ImGui::SameLine();
      if (ImGui::SmallButton(std::string(tr(lang, "copy_all")).c_str())) answer = WindowAnswer{WindowChoice::CopyAll};
    }
    const std::string copy(tr(lang, "copy"));
    // Many parts scroll inside the window, so its buttons stay in view.
    const float row = 2.0f * ImGui::GetTextLineHeightWithSpacing() + 2.0f;
    const float height = std::min(220.0f, row * static_cast<float>(summary.digests.size()) + 8.0f);
    ImGui::BeginChild("digests", ImVec2(content, height), false, ImGuiWindowFlags_NavFlattened);  // Tab goes through
    for (std::size_t i = 0; i < summary.digests.size(); ++i) {
      const auto& digest = summary.digests[i];
      ImGui::PushID(static_cast<int>(i));
      ImGui::AlignTextToFramePadding();
      ImGui::TextUnformatted(digest.file_name.c_str());
      ImGui::SameLine();
      const bool copied = ImGui::SmallButton(copy.c_str());
      text_coloured(digest.sha256, colours.muted);
      ImGui::PopID();
      if (copied) answer = WindowAnswer{WindowChoice::CopyDigest, i};
    }
    ImGui::EndChild();
  }
  if (!summary.errors.empty()) {
    space(4.0f);
    text_coloured(tr(lang, "errors"), accent::amber);
    text_list("errors", summary.errors, content, lang);
  }
  if (!summary.warnings.empty()) {
    space(4.0f);
    text_coloured(tr(lang, "warnings"), accent::amber);
    text_list("warnings", summary.warnings, content, lang);
  }

  space(6.0f);
  const std::string ok(tr(lang, "ok"));
  // After a wrong password the next step is another try: it is the default.
  if (summary.try_again) {
    if (primary_button(std::string(tr(lang, "try_again")).c_str())) answer = WindowAnswer{WindowChoice::TryAgain};
    ImGui::SameLine();
    if (ImGui::Button(ok.c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  } else if (primary_button(ok.c_str())) {
    answer = WindowAnswer{WindowChoice::Ok};
  }
  if (summary.folder) {
    ImGui::SameLine();
    const std::string open(tr(lang, "open_folder"));
    if (ImGui::Button(open.c_str())) answer = WindowAnswer{WindowChoice::OpenFolder};
  }
  end_modal();
  return answer;
}

std::optional<WindowAnswer> ErrorNotice::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const float content = 460.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;
  begin_modal("error_notice", tr(lang, "done_err"), content);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  const std::string ok(tr(lang, "ok"));
  const bool close = primary_button(ok.c_str());
  end_modal();
  if (close) return WindowAnswer{WindowChoice::Ok};
  return std::nullopt;
}

ModalWindow::Reply ResultWindow::answer(WindowAnswer answer, Clock::time_point) {
  switch (answer.choice) {
    case WindowChoice::Ok:  // Enter: the default button
      return summary.try_again ? close(std::move(summary.try_again)) : close();
    case WindowChoice::TryAgain:
      return summary.try_again ? close(std::move(summary.try_again)) : stay();
    case WindowChoice::Cancel: return close();
    case WindowChoice::CopyDigest:
      if (answer.value < summary.digests.size() && actions_.copy) {
        const ResultSummary::Digest& digest = summary.digests[answer.value];
        actions_.copy(digest.sha256 + "  " + digest.file_name);
      }
      return stay();
    case WindowChoice::CopyAll:
      // One "digest  name" line per part, as checksum files write them.
      if (!summary.digests.empty() && actions_.copy) {
        std::string lines;
        for (const ResultSummary::Digest& digest : summary.digests) lines += digest.sha256 + "  " + digest.file_name + "\n";
        actions_.copy(lines);
      }
      return stay();
    case WindowChoice::OpenFolder:
      if (summary.folder && actions_.open_folder) actions_.open_folder(*summary.folder);
      return stay();
    default: return stay();
  }
}

ModalWindow::Reply ErrorNotice::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Ok || answer.choice == WindowChoice::Cancel) return close();
  return stay();
}
