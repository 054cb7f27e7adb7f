// The questions of editing an archive: delete the selected items, and the
// name of a renamed item or a new folder.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

std::optional<WindowAnswer> draw_confirm_delete_window(const App& app) {
  if (!app.pending_delete) return std::nullopt;
  const Lang lang = app.settings.lang;
  begin_modal("confirm_delete", tr(lang, "delete"), 440.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(tr_n(lang, "delete_question", app.pending_delete->paths.size()).c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  const auto answer = ok_cancel_buttons(tr(lang, "delete"), tr(lang, "cancel"));
  end_modal();
  return answer;
}

std::optional<WindowAnswer> draw_name_entry_window(App& app) {
  if (!app.name_entry) return std::nullopt;
  NameEntry& entry = *app.name_entry;
  const Lang lang = app.settings.lang;
  const bool rename = entry.purpose == NameEntry::Purpose::Rename;
  begin_modal("name_entry", tr(lang, rename ? "rename" : "new_folder"), 440.0f);
  if (rename) text_coloured(entry.from, palette(app.settings.dark).muted);
  // The field has the keyboard from the start, its text selected, so typing replaces it.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(400.0f);
  ImGui::InputText("##name", &entry.text, ImGuiInputTextFlags_AutoSelectAll);
  if (entry.invalid) text_coloured(tr(lang, "name_unusable"), accent::red);
  space(6.0f);
  const auto answer = ok_cancel_buttons(tr(lang, "ok"), tr(lang, "cancel"));
  end_modal();
  return answer;
}

std::optional<WindowAnswer> draw_put_back_window(const App& app) {
  if (!app.changed_copy) return std::nullopt;
  const Lang lang = app.settings.lang;
  begin_modal("put_back", tr(lang, "put_back_title"), 440.0f);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(
      fill_placeholder(tr(lang, "put_back_question"), "{name}", platform::path_to_utf8(app.changed_copy->file.filename())).c_str());
  ImGui::PopTextWrapPos();
  text_coloured(app.changed_copy->item_path, palette(app.settings.dark).muted);
  space(6.0f);
  const auto answer = ok_cancel_buttons(tr(lang, "put_back"), tr(lang, "not_now"));
  end_modal();
  return answer;
}
