#include "app/tab_order.h"

#include <imgui_internal.h>

#include <cstring>
#include <string_view>

namespace {

// The two panels Tab goes round between; the status bar has no controls.
constexpr const char* kPanels[] = {"top", "central"};

ImGuiWindow* other_panel(ImGuiWindow* window) {
  if (window == nullptr) return nullptr;
  const std::string_view name = window->RootWindow->Name;
  if (name == kPanels[0]) return ImGui::FindWindowByName(kPanels[1]);
  if (name == kPanels[1]) return ImGui::FindWindowByName(kPanels[0]);
  return nullptr;
}

void show_ring() {
  ImGuiContext& g = *GImGui;
  g.NavDisableHighlight = false;
  g.NavDisableMouseHover = true;
}

}  // namespace

void TabOrder::begin_frame() {
  ImGuiContext& g = *GImGui;
  if (new_screen_) {
    // The screen's panel has the keyboard, on none of its controls yet.
    if (ImGuiWindow* screen = ImGui::FindWindowByName(kPanels[1])) {
      // Not when a window over the screens has it.
      if (g.NavWindow == nullptr || other_panel(g.NavWindow) != nullptr) {
        ImGui::FocusWindow(screen);
        g.NavId = 0;
      }
      new_screen_ = false;
    }
  }
  // Where Tab landed shows the ring (the toolkit hides it for a field, and
  // for the one control of a window, where Tab lands again).
  const bool moved = g.NavJustMovedToId != 0 && g.NavId == g.NavJustMovedToId;
  if (g.NavId != 0 && (tab_dir_ != 0 || moved) && g.NavInputSource == ImGuiInputSource_Keyboard) show_ring();

  tab_dir_ = 0;
  const bool tabbing = g.NavMoveSubmitted && (g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing) != 0 &&
                       (g.NavMoveFlags & ImGuiNavMoveFlags_FocusApi) == 0;
  if (tabbing) {
    // The toolkit starts over at the first stop unless a field is being
    // edited; from a focused button, Tab goes on to the next one.
    if (g.NavTabbingDir == 0 && g.NavId != 0) g.NavTabbingDir = 1;
    tab_dir_ = g.NavTabbingDir < 0 ? -1 : 1;
    g.NavInputSource = ImGuiInputSource_Keyboard;
  } else if (next_panel_dir_ != 0 && g.NavWindow != nullptr && !g.NavMoveSubmitted) {
    // On into the other panel: its first stop, or going back its last.
    const ImGuiScrollFlags scroll = ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY;
    ImGui::NavMoveRequestSubmit(ImGuiDir_None, next_panel_dir_ < 0 ? ImGuiDir_Up : ImGuiDir_Down,
                                ImGuiNavMoveFlags_Tabbing, scroll);
    g.NavTabbingDir = next_panel_dir_ < 0 ? -1 : 0;
    g.NavTabbingResultFirst.Clear();
    g.NavTabbingCounter = -1;
    g.NavInputSource = ImGuiInputSource_Keyboard;
  }
  next_panel_dir_ = 0;

  // Every control is a stop, not only the text fields. Landing on a button
  // does not press it: only fields and sliders take the toolkit's "input"
  // activation that tabbing sends.
  ImGui::PushItemFlag(ImGuiItemFlags_Inputable, true);
  pushed_ = true;
}

void TabOrder::end_frame() {
  if (pushed_) ImGui::PopItemFlag();
  pushed_ = false;
  ImGuiContext& g = *GImGui;
  // Still looking at the end of the frame: the Tab went past the panel's
  // last stop (or before its first), and would go round inside it.
  if (tab_dir_ == 0 || !g.NavMoveSubmitted || !g.NavMoveScoringItems) return;
  // Forward, the control Tab left was found when the count stopped at 1;
  // otherwise it is gone (the rows changed) and Tab starts over in the panel.
  const bool gone = tab_dir_ > 0 && g.NavTabbingCounter != 1;
  ImGuiWindow* next = gone ? (g.NavWindow ? g.NavWindow->RootWindow : nullptr) : other_panel(g.NavWindow);
  if (next == nullptr || next->Hidden || other_panel(next) == nullptr) return;
  ImGui::NavMoveRequestCancel();
  ImGui::FocusWindow(next);
  g.NavId = 0;
  next_panel_dir_ = tab_dir_;
}

void TabOrder::forget_focus(bool new_screen) {
  GImGui->NavDisableHighlight = true;
  new_screen_ = new_screen_ || new_screen;
}

bool TabOrder::control_focused() {
  const ImGuiContext& g = *GImGui;
  return g.NavId != 0 && !g.NavDisableHighlight && g.NavWindow != nullptr;
}

void TabOrder::press_focused() {
  ImGuiContext& g = *GImGui;
  if (!control_focused() || g.ActiveId != 0) return;
  g.NavActivateId = g.NavActivateDownId = g.NavActivatePressedId = g.NavId;
  g.NavActivateFlags = ImGuiActivateFlags_None;
}

bool TabOrder::focus_in_child(const char* name) {
  const ImGuiContext& g = *GImGui;
  if (g.NavWindow == nullptr) return false;
  // A child window is named "<parent>/<name>_<id>".
  const std::string_view window = g.NavWindow->Name;
  const std::size_t slash = window.rfind('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view child = window.substr(slash + 1);
  const std::size_t length = std::strlen(name);
  return child.size() > length && child.substr(0, length) == name && child[length] == '_';
}

void TabOrder::drop_arrow_moves() {
  ImGuiContext& g = *GImGui;
  if (!g.NavMoveSubmitted || g.NavMoveDir == ImGuiDir_None) return;
  ImGui::NavMoveRequestCancel();
  // A move from no control would also put the ring on the first one.
  if (g.NavInitRequestFromMove) {
    g.NavInitRequest = g.NavInitRequestFromMove = false;
    g.NavDisableHighlight = true;
  }
}

void push_tab_stop(bool stop) { ImGui::PushItemFlag(ImGuiItemFlags_NoTabStop, !stop); }
void pop_tab_stop() { ImGui::PopItemFlag(); }

bool window_focused_without_control() {
  const ImGuiContext& g = *GImGui;
  return g.NavId == 0 && g.NavWindow != nullptr && g.NavWindow->RootWindow == g.CurrentWindow->RootWindow;
}

void focus_last_item() {
  ImGuiContext& g = *GImGui;
  ImGui::SetFocusID(g.LastItemData.ID, g.CurrentWindow);
  ImGui::FocusWindow(g.CurrentWindow);
  g.NavInputSource = ImGuiInputSource_Keyboard;
  show_ring();
}

bool last_item_shows_focus() {
  const ImGuiContext& g = *GImGui;
  return g.NavId != 0 && g.NavId == g.LastItemData.ID && !g.NavDisableHighlight;
}

void draw_focus_ring(ImVec2 min, ImVec2 max, float rounding) {
  // As the toolkit draws its own: 2 px, 3 px outside the control.
  constexpr float kThickness = 2.0f, kDistance = 3.0f + kThickness * 0.5f;
  ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - kDistance, min.y - kDistance),
                                      ImVec2(max.x + kDistance, max.y + kDistance),
                                      ImGui::GetColorU32(ImGuiCol_NavHighlight), rounding + kDistance, 0, kThickness);
}
