#pragma once
// What the windows over the screens draw alike.
#include <optional>
#include <string_view>

#include "app/windows/window_answer.h"

// The default button, labelled `ok_label`, and Cancel beside it: the answer
// of the one pressed.
std::optional<WindowAnswer> ok_cancel_buttons(std::string_view ok_label, std::string_view cancel_label);
