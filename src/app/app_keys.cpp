// The keyboard: Tab through every control, Enter and Escape for the window
// on top, the shortcuts when no window is open, and the browser's list keys.
#include <imgui.h>

#include <utility>

#include "app/app.h"
#include "app/tab_order.h"
#include "app/windows/close_question_window.h"
#include "base/utf8.h"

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

// The letters typed this frame that no text field took.
std::string typed_text() {
  std::string text;
  for (ImWchar c : ImGui::GetIO().InputQueueCharacters) {
    if (c >= 0x20 && c != 0x7F) base::append_utf8(text, c);
  }
  return text;
}

}  // namespace

void App::handle_keys(Clock::time_point now) {
  ImGuiIO& io = ImGui::GetIO();
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  // A new screen or a new window on top starts without a focus ring: Enter
  // is then the window's default answer, and the home screen puts the
  // keyboard on its first card.
  if (screen != keyed_screen_ || modals.top() != keyed_window_) {
    tab_order_.forget_focus(screen != keyed_screen_);
    keyed_screen_ = screen;
    keyed_window_ = modals.top();
  }
  tab_order_.begin_frame();

  // The browser's list takes the arrows, Enter and the letters, unless the
  // user went with Tab to a control, which then has them.
  const bool browsing = screen == Screen::Browser && archive && !busy();
  const bool list_has_keys = browsing && (!TabOrder::control_focused() || TabOrder::focus_in_child("items"));
  if (list_has_keys || (browsing && io.KeyAlt)) TabOrder::drop_arrow_moves();

  const bool enter = pressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) || pressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
  const bool escape = pressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  // A drop-down list that was open takes Escape for itself; Enter picks the
  // entry with the ring, as Space does.
  const bool list_open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  const bool list_was_open = std::exchange(list_was_open_, list_open);
  if (list_open || list_was_open) {
    if (list_open && enter) TabOrder::press_focused();
    return;
  }

  const bool quit = io.KeyCtrl && !io.KeyAlt && pressed('Q');
  // Ctrl+Q works while a job runs too (and then asks first).
  if (quit && (!busy() || (running && !modals.find<CloseQuestionWindow>()))) {
    request_close();
    return;
  }
  // Enter on a control Tab went to presses it; otherwise it is the default.
  const bool press_control = enter && TabOrder::control_focused() && !io.WantTextInput;
  if (busy()) {
    if (escape)
      modals.press_escape(now);
    else if (press_control)
      TabOrder::press_focused();
    else if (enter)
      modals.press_enter(now);
    return;
  }
  const bool ctrl = io.KeyCtrl && !io.KeyAlt;
  const bool alt = io.KeyAlt && !io.KeyCtrl;
  if (ctrl && pressed('O')) use_shortcut(Shortcut::Open);
  else if (ctrl && pressed('N')) use_shortcut(Shortcut::Compress);
  else if (ctrl && pressed('W')) use_shortcut(Shortcut::CloseArchive);
  else if (ctrl && pressed('Q')) use_shortcut(Shortcut::Quit);
  else if (pressed(kKeyF1)) use_shortcut(Shortcut::About);
  else if (alt && repeated(ImGuiKey_LeftArrow)) go_back();
  else if (alt && repeated(ImGuiKey_RightArrow)) go_forward();
  else if (browsing && ctrl && pressed('F')) archive->browser.request_filter_focus();
  // The filter field keeps Escape however the keyboard got there.
  else if (list_has_keys || (browsing && io.WantTextInput)) handle_browser_keys(now);
  else if (press_control) TabOrder::press_focused();
}

void App::end_keys() { tab_order_.end_frame(); }

void App::handle_browser_keys(Clock::time_point now) {
  const ImGuiIO& io = ImGui::GetIO();
  BrowserState& browser = archive->browser;
  // The filter field has the keys; Escape empties it and gives them back
  // to the list.
  if (io.WantTextInput) {
    if (pressed(ImGuiKey_Escape)) {
      browser.set_filter({});
      tab_order_.forget_focus(false);
    }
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
  } else if (edit.editable() && pressed(ImGuiKey_Delete)) {
    if (browser.selected_count() > 0) edit.delete_selected();
  } else if (edit.editable() && pressed(kKeyF2)) {
    if (browser.cursor()) edit.rename_entry(*browser.cursor());
  } else if (!ctrl && !io.KeyAlt) {
    const std::string typed = typed_text();
    if (!typed.empty()) browser.type_ahead(typed, now);
  }
}
