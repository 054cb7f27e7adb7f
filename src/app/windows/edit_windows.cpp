// The questions of editing an archive: delete the selected items, and the
// name of a renamed item or a new folder.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <optional>
#include <string>

#include "app/windows/edit_windows.h"
#include "base/text.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

std::optional<WindowAnswer> ConfirmDeleteWindow::draw(const ModalLook& look) {
  constexpr std::size_t kNamed = 5;
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  begin_modal("confirm_delete", tr(lang, "delete"), 440.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(tr_n(lang, "delete_question", paths.size()).c_str());
  space(4.0f);
  for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i) text_coloured(paths[i], colours.text);
  ImGui::PopTextWrapPos();
  more_line(lang, paths.size(), kNamed, colours.muted);
  space(6.0f);
  // Nothing can bring the items back: Enter cancels, deleting takes a click.
  std::optional<WindowAnswer> answer;
  if (primary_button(std::string(tr(lang, "cancel")).c_str())) answer = WindowAnswer{WindowChoice::Cancel};
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "delete")).c_str())) answer = WindowAnswer{WindowChoice::Delete};
  end_modal();
  return answer;
}

std::size_t rename_selection_length(std::string_view name, bool is_folder) {
  if (is_folder) return name.size();
  const std::size_t dot = name.rfind('.');
  // A leading dot starts the name (".profile"), not an extension.
  if (dot == std::string_view::npos || dot == 0) return name.size();
  // A compressed tar keeps both of its extensions.
  const std::string_view stem = name.substr(0, dot);
  if (stem.size() > 4 && base::lower_case(stem.substr(stem.size() - 4)) == ".tar") return stem.size() - 4;
  return dot;
}

int NameEntryWindow::place_selection(ImGuiInputTextCallbackData* data) {
  auto* window = static_cast<NameEntryWindow*>(data->UserData);
  // Once, the first frame the field has the keyboard; then the user's own.
  if (window->selection_placed_) return 0;
  window->selection_placed_ = true;
  const int end = static_cast<int>(rename_selection_length(window->entry.text, window->entry.is_folder));
  data->SelectionStart = 0;
  data->SelectionEnd = end;
  data->CursorPos = end;
  return 0;
}

std::optional<WindowAnswer> NameEntryWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  const bool rename = entry.purpose == NameEntry::Purpose::Rename;
  begin_modal("name_entry", tr(lang, rename ? "rename" : "new_folder"), 440.0f);
  if (rename) text_coloured(entry.from, palette(look.dark).muted);
  // The field has the keyboard from the start with the name selected (for
  // Rename without its extension), so typing replaces it.
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(400.0f);
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_AutoSelectAll;
  if (rename) flags = selection_placed_ ? ImGuiInputTextFlags_None : ImGuiInputTextFlags_CallbackAlways;
  // A name being typed is not yet the one refused.
  if (ImGui::InputText("##name", &entry.text, flags, rename ? &NameEntryWindow::place_selection : nullptr, this))
    entry.invalid = false;
  if (entry.invalid) text_coloured(tr(lang, "name_unusable"), accent::red);
  space(6.0f);
  const auto answer = ok_cancel_buttons(tr(lang, "ok"), tr(lang, "cancel"));
  end_modal();
  return answer;
}

std::optional<WindowAnswer> PutBackWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  begin_modal("put_back", tr(lang, "put_back_title"), 440.0f);
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(
      fill_placeholder(tr(lang, "put_back_question"), "{name}", platform::path_to_utf8(copy.file.filename())).c_str());
  ImGui::PopTextWrapPos();
  text_coloured(copy.item_path, palette(look.dark).muted);
  space(6.0f);
  const auto answer = ok_cancel_buttons(tr(lang, "put_back"), tr(lang, "not_now"));
  end_modal();
  return answer;
}

ModalWindow::Reply ConfirmDeleteWindow::answer(WindowAnswer answer, Clock::time_point) {
  // Ok is Enter, the default: Cancel.
  if (answer.choice == WindowChoice::Cancel || answer.choice == WindowChoice::Ok) return close();
  if (answer.choice != WindowChoice::Delete) return stay();
  return close([remove = std::move(remove_), chosen = std::move(paths)]() mutable {
    if (remove) remove(std::move(chosen));
  });
}

namespace {

// A name for one item: not empty, no separator, not "." or "..".
bool usable_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

ModalWindow::Reply NameEntryWindow::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Cancel) return close();
  if (answer.choice != WindowChoice::Ok) return stay();
  std::string name(base::trim(entry.text));
  if (!usable_name(name)) {
    entry.invalid = true;
    return stay();
  }
  return close([use = std::move(use_), given = std::move(entry), name = std::move(name)]() mutable {
    if (use) use(given, std::move(name));
  });
}

ModalWindow::Reply PutBackWindow::answer(WindowAnswer answer, Clock::time_point) {
  if (answer.choice == WindowChoice::Cancel) return close();
  if (answer.choice != WindowChoice::Ok) return stay();
  return close([put_back = std::move(put_back_), changed = std::move(copy)]() mutable {
    if (put_back) put_back(std::move(changed));
  });
}
