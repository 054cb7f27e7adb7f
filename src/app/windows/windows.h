#pragma once
// What the windows over the screens draw alike.
#include <imgui.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/windows/window_answer.h"
#include "i18n/messages.h"

// The default button, labelled `ok_label`, and Cancel beside it: the answer
// of the one pressed.
std::optional<WindowAnswer> ok_cancel_buttons(std::string_view ok_label, std::string_view cancel_label);

// "and N more" under a list that names `shown` of `total` items; nothing
// when it names them all.
void more_line(Lang lang, std::size_t total, std::size_t shown, ImU32 colour);
