#pragma once
// The windows drawn over the screens, each while its state in App is present.
// A window draws its body from App and returns what the user did, if anything;
// only the fields being typed into are edited in place. The frame loop draws
// the open ones in the order of App::open_windows() and hands each answer to
// App::answer.
#include <optional>
#include <string_view>

#include "app/windows/window_answer.h"
#include "app/windows/window_kind.h"

class App;

std::optional<WindowAnswer> draw_window(App& app, WindowKind kind);

// The default button, labelled `ok_label`, and Cancel beside it: the answer
// of the one pressed.
std::optional<WindowAnswer> ok_cancel_buttons(std::string_view ok_label, std::string_view cancel_label);

std::optional<WindowAnswer> draw_progress_window(const App& app);
std::optional<WindowAnswer> draw_extract_options_window(App& app);
std::optional<WindowAnswer> draw_warning_window(const App& app);
std::optional<WindowAnswer> draw_overwrite_window(const App& app);
std::optional<WindowAnswer> draw_password_prompt(App& app);
std::optional<WindowAnswer> draw_result_window(const App& app);
std::optional<WindowAnswer> draw_error_notice(const App& app);
std::optional<WindowAnswer> draw_properties_window(const App& app);
std::optional<WindowAnswer> draw_about_window(const App& app);
std::optional<WindowAnswer> draw_confirm_delete_window(const App& app);
std::optional<WindowAnswer> draw_name_entry_window(App& app);
std::optional<WindowAnswer> draw_put_back_window(const App& app);
std::optional<WindowAnswer> draw_settings_window(const App& app);
std::optional<WindowAnswer> draw_compress_exists_window(const App& app);
std::optional<WindowAnswer> draw_close_question_window(const App& app);
