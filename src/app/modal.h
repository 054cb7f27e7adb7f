#pragma once
// The windows drawn over the screens (progress, results, questions, settings)
// all go through here: centred, a fixed content width, a title bar with the
// title in the current language and no close control of their own; they
// close through their own buttons. The veil behind them is drawn by the frame
// loop while the application is busy.
#include <string_view>

// Begins the window `id` (stable across languages) titled `title`, its
// content `content_width` logical pixels wide. Always pair with end_modal().
void begin_modal(const char* id, std::string_view title, float content_width);
void end_modal();

// Darkens the whole window (black at alpha 110 of 255) and takes the clicks
// meant for the screens under it; windows begun after it stay above it.
void draw_veil();
