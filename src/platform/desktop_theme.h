#pragma once
// Whether the desktop asks applications for a dark or a light look.
#include <optional>
#include <string_view>

namespace platform {

// True for dark, false for light; none when the desktop does not say. Asks
// the settings portal's colour scheme first, then looks at the GTK theme.
// On Windows, the "apps" light or dark mode of the user.
std::optional<bool> desktop_prefers_dark();

// The rule for a GTK theme name: dark when it names a dark variant
// ("Adwaita-dark", "Yaru-Dark", "Breeze Dark"), light otherwise.
bool theme_name_is_dark(std::string_view name);

}  // namespace platform
