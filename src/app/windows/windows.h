#pragma once
// The windows drawn over the screens, each while its state in App is present.
// A window draws its body from App and answers through App's methods; the
// frame loop draws the open ones in the order of App::open_windows().
#include "app/windows/window_kind.h"

class App;

void draw_window(App& app, WindowKind kind);

void draw_progress_window(App& app);
void draw_extract_options_window(App& app);
void draw_warning_window(App& app);
void draw_overwrite_window(App& app);
void draw_password_prompt(App& app);
void draw_result_window(App& app);
void draw_error_notice(App& app);
void draw_about_window(App& app);
void draw_settings_window(App& app);
