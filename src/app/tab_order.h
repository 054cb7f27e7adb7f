#pragma once
// The keyboard's way through the window. Dear ImGui 1.86 tabs only between
// text fields and sliders, and only inside one window; here Tab and
// Shift+Tab reach every button, field, check box, list and card, go on from
// the header to the screen below it and round again, and the control Tab
// landed on shows its focus ring. Enter presses the control with the ring,
// as Space does.
#include <imgui.h>

class TabOrder {
 public:
  // Once a frame, after the toolkit's NewFrame and before anything is drawn.
  void begin_frame();
  // Once a frame, after everything is drawn.
  void end_frame();

  // Hides the ring; `new_screen` also lets go of the control the screen
  // before had, so Tab starts at the top of the new one (once it is drawn).
  void forget_focus(bool new_screen);
  // A control shows the focus ring: the keys are its own (Enter and Space
  // press it, the arrows move to its neighbours).
  static bool control_focused();
  // Enter on the focused control: pressed this frame as Space would.
  static void press_focused();
  // The focus is in the child window `name` (a list that takes the arrows).
  static bool focus_in_child(const char* name);
  // The toolkit's arrow moves are dropped this frame (the list moves its
  // own cursor instead).
  static void drop_arrow_moves();

 private:
  // A Tab pressed this frame: +1 forward, -1 back, 0 none.
  int tab_dir_ = 0;
  // The Tab went past the last stop of the header or the screen: the next
  // frame starts on the other one, at its first stop (+1) or last (-1);
  // on the same one when the control Tab left is gone.
  int next_panel_dir_ = 0;
  bool pushed_ = false;
  bool new_screen_ = true;  // the first frame starts on the screen too
};

// Whether the items drawn until pop_tab_stop() are Tab stops (a list is one
// stop, not one per row).
void push_tab_stop(bool stop);
void pop_tab_stop();
// The window being drawn has the keyboard but none of its controls does.
bool window_focused_without_control();
// The item just drawn takes the keyboard, its ring shown (the home screen's
// first card when the screen opens).
void focus_last_item();
// The item just drawn has the keyboard and its ring is to be shown.
bool last_item_shows_focus();
// The focus ring of a hand-drawn control, around min..max.
void draw_focus_ring(ImVec2 min, ImVec2 max, float rounding);
