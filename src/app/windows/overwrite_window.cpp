// Files of the extraction already exist: skip, replace or rename them.
#include <imgui.h>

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

// "408 B, 04/01/2027 02:49", the date left out when unknown.
std::string size_and_date(std::uint64_t size, std::uint64_t modified, Lang lang) {
  std::string text = format_size(size, lang);
  if (modified != 0) text += ", " + format_file_time(modified, lang);
  return text;
}

void named_file(const ExistingFile& file, Lang lang, const Palette& colours) {
  ImGui::TextUnformatted(file.item_path.c_str());
  ImGui::Indent(12.0f);
  const std::string archive = fill_placeholder(tr(lang, "ow_in_archive"), "{what}",
                                               size_and_date(file.archive_size, file.archive_modified, lang));
  const std::string disk =
      fill_placeholder(tr(lang, "ow_on_disk"), "{what}", size_and_date(file.disk_size, file.disk_modified, lang));
  text_coloured(archive + "  ·  " + disk, colours.muted, true);
  ImGui::Unindent(12.0f);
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
    ImGui::PushTextWrapPos(0.0f);
    for (const ExistingFile& file : pending.named) named_file(file, lang, colours);
    ImGui::PopTextWrapPos();
    if (pending.existing > pending.named.size()) {
      text_coloured(tr_n(lang, "warn_more", pending.existing - pending.named.size()), colours.muted);
    }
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
