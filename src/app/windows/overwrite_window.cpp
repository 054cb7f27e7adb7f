// Files of the extraction already exist: skip, replace or rename them.
#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/windows/overwrite_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/format.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

// Size over date, the date left out when unknown.
void copy_cell(std::uint64_t size, std::uint64_t modified, Lang lang, const Palette& colours) {
  ImGui::TextUnformatted(format_size(size, lang).c_str());
  if (modified != 0) text_coloured(format_file_time(modified, lang), colours.muted);
}

// One row per named file: its path, then the archive's copy and the one on disk.
void named_files(const std::vector<ExistingFile>& files, Lang lang, const Palette& colours) {
  constexpr ImGuiTableFlags kFlags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_BordersInnerH;
  if (!ImGui::BeginTable("named", 3, kFlags)) return;
  const std::string archive_title(tr(lang, "ow_in_archive"));
  const std::string disk_title(tr(lang, "ow_on_disk"));
  // Wide enough for its title and for a date, whichever is wider.
  const float date = ImGui::CalcTextSize("00/00/0000 00:00").x;
  const auto width = [&](const std::string& title) { return std::max(ImGui::CalcTextSize(title.c_str()).x, date) + 10.0f; };
  ImGui::TableSetupColumn("##name", ImGuiTableColumnFlags_WidthStretch);
  ImGui::TableSetupColumn("##archive", ImGuiTableColumnFlags_WidthFixed, width(archive_title));
  ImGui::TableSetupColumn("##disk", ImGuiTableColumnFlags_WidthFixed, width(disk_title));
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(1);
  text_coloured(archive_title, colours.muted);
  ImGui::TableSetColumnIndex(2);
  text_coloured(disk_title, colours.muted);
  for (const ExistingFile& file : files) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(file.item_path.c_str());
    ImGui::PopTextWrapPos();
    ImGui::TableSetColumnIndex(1);
    copy_cell(file.archive_size, file.archive_modified, lang, colours);
    ImGui::TableSetColumnIndex(2);
    copy_cell(file.disk_size, file.disk_modified, lang, colours);
  }
  ImGui::EndTable();
}

}  // namespace

std::optional<WindowAnswer> OverwriteWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  begin_modal("overwrite", tr(lang, "ow_title"), 480.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(tr_n(lang, "ow_text", pending.existing).c_str());
  ImGui::TextUnformatted(platform::path_to_utf8(pending.request.destination).c_str());
  ImGui::PopTextWrapPos();
  if (!pending.named.empty()) {
    space(4.0f);
    named_files(pending.named, lang, colours);
    more_line(lang, pending.existing, pending.named.size(), colours.muted);
  }
  space(6.0f);
  std::optional<WindowAnswer> answer;
  // Skip keeps every file on disk as it is: the safe answer comes first.
  if (primary_button(std::string(tr(lang, "ow_skip")).c_str())) answer = WindowAnswer{WindowChoice::Ok};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "ow_replace")).c_str())) answer = WindowAnswer{WindowChoice::Replace};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "ow_rename")).c_str())) answer = WindowAnswer{WindowChoice::Rename};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "cancel")).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}

ModalWindow::Reply OverwriteWindow::answer(WindowAnswer answer, Clock::time_point) {
  std::optional<Overwrite> policy;
  switch (answer.choice) {
    case WindowChoice::Replace: policy = Overwrite::Replace; break;
    case WindowChoice::Ok:
    case WindowChoice::Skip: policy = Overwrite::Skip; break;
    case WindowChoice::Rename: policy = Overwrite::Rename; break;
    case WindowChoice::Cancel: return close();
    default: break;
  }
  if (!policy) return stay();
  pending.request.overwrite = *policy;
  return close([extract = std::move(extract_), request = std::move(pending.request)]() mutable {
    if (extract) extract(std::move(request));
  });
}
