#pragma once
// States of App that only a job or an archive would otherwise reach, set up
// for pictures: an archive in the browser and each window over it.
#include <string_view>

class App;

// The names ulmora-shot takes after --window.
inline constexpr std::string_view kStagedWindows =
    "browser browser-folder browser-filter properties properties-link extract warning overwrite password progress "
    "result error compress-exists close-question delete browser-damaged desktop-failure result-password open-failed";

// Sets up `name`; false for a name it does not know.
bool stage_window(App& app, std::string_view name);
