// The keyboard: Enter and Escape answer the window on top; the shortcuts act
// when no window is open.
#include <imgui.h>

#include <utility>

#include "app/app.h"
#include "app/windows/close_question_window.h"

namespace {

// ImGui 1.86 indexes keys by the window backend's own codes. Letters are
// their ASCII capitals in both GLFW and Win32; F1 differs.
#ifdef _WIN32
constexpr int kKeyF1 = 0x70;  // VK_F1
constexpr int kKeyF2 = 0x71;  // VK_F2
#else
constexpr int kKeyF1 = 290;  // GLFW_KEY_F1
constexpr int kKeyF2 = 291;  // GLFW_KEY_F2
#endif

bool pressed(int key) { return key >= 0 && ImGui::IsKeyPressed(key, false); }
bool pressed(ImGuiKey_ key) { return pressed(ImGui::GetKeyIndex(key)); }
// Held down, the key repeats, as moving through a list should.
bool repeated(ImGuiKey_ key) {
  const int index = ImGui::GetKeyIndex(key);
  return index >= 0 && ImGui::IsKeyPressed(index, true);
}

}  // namespace

void App::handle_keys(Clock::time_point now) {
  ImGuiIO& io = ImGui::GetIO();
  // The browser moves its own cursor with the arrows and Space; the
  // toolkit's keyboard navigation would move a second focus through the
  // buttons and press one with Space.
  if (screen == Screen::Browser && archive && !busy())
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  else
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  // A drop-down list that was open takes Escape and Enter for itself.
  const bool list_open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  const bool list_was_open = std::exchange(list_was_open_, list_open);
  if (list_open || list_was_open) return;

  const bool enter = pressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) || pressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
  const bool escape = pressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  const bool quit = io.KeyCtrl && !io.KeyAlt && pressed('Q');
  // Ctrl+Q works while a job runs too (and then asks first).
  if (quit && (!busy() || (running && !modals.find<CloseQuestionWindow>()))) {
    request_close();
    return;
  }
  if (busy()) {
    if (escape)
      modals.press_escape(now);
    else if (enter)
      modals.press_enter(now);
    return;
  }
  const bool ctrl = io.KeyCtrl && !io.KeyAlt;
  if (ctrl && pressed('O')) use_shortcut(Shortcut::Open);
  else if (ctrl && pressed('N')) use_shortcut(Shortcut::Compress);
  else if (ctrl && pressed('W')) use_shortcut(Shortcut::CloseArchive);
  else if (ctrl && pressed('Q')) use_shortcut(Shortcut::Quit);
  else if (pressed(kKeyF1)) use_shortcut(Shortcut::About);
  else if (screen == Screen::Browser && archive) handle_browser_keys();
}

void App::handle_browser_keys() {
  const ImGuiIO& io = ImGui::GetIO();
  BrowserState& browser = archive->browser;
  // The filter field has the keys; Escape empties it.
  if (io.WantTextInput) {
    if (pressed(ImGuiKey_Escape)) browser.set_filter({});
    return;
  }
  const bool ctrl = (io.KeyCtrl || io.KeySuper) && !io.KeyAlt;
  const SelectHow how = io.KeyShift ? SelectHow::Range : (ctrl ? SelectHow::Toggle : SelectHow::Plain);
  const std::pair<ImGuiKey_, CursorMove> moves[] = {
      {ImGuiKey_UpArrow, CursorMove::Up},       {ImGuiKey_DownArrow, CursorMove::Down},
      {ImGuiKey_PageUp, CursorMove::PageUp},   {ImGuiKey_PageDown, CursorMove::PageDown},
      {ImGuiKey_Home, CursorMove::Home},       {ImGuiKey_End, CursorMove::End},
  };
  if (io.KeyAlt && pressed(ImGuiKey_UpArrow)) {
    archives.go_up();
    return;
  }
  for (const auto& [key, move] : moves) {
    if (!io.KeyAlt && repeated(key)) {
      browser.move_cursor(move, how);
      return;
    }
  }
  if (pressed(ImGuiKey_Backspace)) {
    archives.go_up();
  } else if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) {
    if (browser.cursor()) open_entry(*browser.cursor());
  } else if (pressed(ImGuiKey_Escape)) {
    browser.clear_filter_or_selection();
  } else if (ctrl && pressed(ImGuiKey_Space)) {
    browser.toggle_at_cursor();
  } else if (ctrl && pressed('A')) {
    browser.select_all();
  } else if (ctrl && pressed('F')) {
    browser.request_filter_focus();
  } else if (edit.editable() && pressed(ImGuiKey_Delete)) {
    if (browser.selected_count() > 0) edit.delete_selected();
  } else if (edit.editable() && pressed(kKeyF2)) {
    if (browser.cursor()) edit.rename_entry(*browser.cursor());
  }
}
