// The keyboard: Enter and Escape answer the window on top; the shortcuts act
// when no window is open.
#include <imgui.h>

#include "app/app.h"

namespace {

// ImGui 1.86 indexes keys by the window backend's own codes. Letters are
// their ASCII capitals in both GLFW and Win32; F1 differs.
#ifdef _WIN32
constexpr int kKeyF1 = 0x70;  // VK_F1
#else
constexpr int kKeyF1 = 290;  // kKeyF1
#endif

bool pressed(int key) { return key >= 0 && ImGui::IsKeyPressed(key, false); }

}  // namespace

void App::handle_keys(Clock::time_point now) {
  const ImGuiIO& io = ImGui::GetIO();
  // A drop-down list that was open takes Escape and Enter for itself.
  const bool list_open = ImGui::IsPopupOpen(nullptr, ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  const bool list_was_open = std::exchange(list_was_open_, list_open);
  if (list_open || list_was_open) return;

  const bool enter = pressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) || pressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter));
  const bool escape = pressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
  if (!open_windows().empty()) {
    if (escape)
      press_escape(now);
    else if (enter)
      press_enter();
    return;
  }
  const bool ctrl = io.KeyCtrl && !io.KeyAlt;
  if (ctrl && pressed('O')) use_shortcut(Shortcut::Open);
  else if (ctrl && pressed('N')) use_shortcut(Shortcut::Compress);
  else if (ctrl && pressed('W')) use_shortcut(Shortcut::CloseArchive);
  else if (ctrl && pressed('Q')) use_shortcut(Shortcut::Quit);
  else if (pressed(kKeyF1)) use_shortcut(Shortcut::About);
}
