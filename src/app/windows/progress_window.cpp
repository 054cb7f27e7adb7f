// The progress window: what the running job does, how far it is, its speed
// and the time left, with pause, resume and cancel.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/windows/progress_window.h"
#include "app/fonts.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/format.h"
#include "i18n/messages.h"

namespace {

// A bar filled to `fraction`; with `sweeping`, a block that runs across
// instead, for a job that has not reported any progress yet.
void progress_bar(double fraction, bool sweeping, float width, const Palette& colours) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const float height = ImGui::GetFrameHeight() * 0.6f;
  ImGui::Dummy(ImVec2(width, height));
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 max(min.x + width, min.y + height);
  const float rounding = height * 0.5f;
  list->AddRectFilled(min, max, colours.border, rounding);
  if (sweeping) {
    const double phase = std::fmod(ImGui::GetTime() * 0.8, 1.0);
    const float block = width * 0.3f;
    const float left = min.x - block + static_cast<float>(phase) * (width + block);
    list->PushClipRect(min, max, true);
    list->AddRectFilled(ImVec2(left, min.y), ImVec2(left + block, max.y), accent::blue, rounding);
    list->PopClipRect();
  } else if (fraction > 0.0) {
    const float filled = width * static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    list->AddRectFilled(min, ImVec2(min.x + std::max(filled, height), max.y), accent::blue, rounding);
  }
}

void row(std::string_view label, const std::string& value, const Palette& colours) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  text_coloured(label, colours.muted);
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(value.c_str());
}

}  // namespace

std::optional<WindowAnswer> ProgressWindow::draw(const ModalLook& look) {
  if (!job_) return std::nullopt;
  const RunningJob& job = *job_;
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  const auto now = RunningJob::Clock::now();
  const std::string phase_key = job.phase->key();
  const std::string phase(tr(lang, phase_key));
  const float content = 520.0f - 2.0f * ImGui::GetStyle().WindowPadding.x;

  begin_modal("progress", "Ulmora Zip — " + phase, content);
  const std::uint64_t completed = job.control->completed.load();
  const std::uint64_t total = job.control->total.load();
  text_bold(phase + " — " + format_percent(100.0 * job.fraction), kBodySize, colours.text);
  const std::string item = job.control->current_item();
  ImGui::PushTextWrapPos(0.0f);
  text_coloured(item.empty() ? "…" : item, colours.muted);
  ImGui::PopTextWrapPos();

  space(4.0f);
  const bool sweeping = completed == 0 && !job.paused();
  progress_bar(job.fraction, sweeping, content, colours);
  space(4.0f);

  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(9.0f, 2.0f));
  if (ImGui::BeginTable("prog", 2, ImGuiTableFlags_SizingFixedFit)) {
    row(tr(lang, "speed"), job.paused() ? std::string(tr(lang, "paused")) : format_speed(job.speed, lang),
        colours);
    const bool can_estimate = job.speed > 0.0 && completed < total;
    row(tr(lang, "remaining"),
        format_duration(can_estimate ? static_cast<double>(total - completed) / job.speed
                                     : std::numeric_limits<double>::quiet_NaN()),
        colours);
    row(tr(lang, "processed"), format_size(completed, lang) + " / " + format_size(total, lang), colours);
    row(tr(lang, "elapsed"), format_duration(job.elapsed_seconds(now)), colours);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  space(6.0f);
  std::optional<WindowAnswer> answer;
  if (phase_key != "opening") {
    const std::string pause(tr(lang, "pause"));
    const std::string resume(tr(lang, "resume"));
    // As wide as the longer label, so that Cancel stays where it is.
    const float width = std::max(button_width(pause), button_width(resume));
    if (ImGui::Button((job.paused() ? resume : pause).c_str(), ImVec2(width, 0.0f))) {
      answer = WindowAnswer{WindowChoice::PauseOrResume};
    }
    ImGui::SameLine();
  }
  const std::string cancel(tr(lang, "cancel"));
  if (ImGui::Button(cancel.c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}

ModalWindow::Reply ProgressWindow::answer(WindowAnswer answer, Clock::time_point now) {
  if (!job_) return stay();
  if (answer.choice == WindowChoice::Cancel) job_->cancel(now);
  if (answer.choice == WindowChoice::PauseOrResume) job_->toggle_pause(now);
  return stay();
}
