#pragma once
// Where this program finds itself and keeps its files.
#include <filesystem>

namespace platform {

// The running program's own file (/proc/self/exe); empty when unknown.
std::filesystem::path executable_path();

// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path config_home();

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path data_home();

// The user's home folder ($HOME, else the password database); empty when unknown.
std::filesystem::path home_dir();

}  // namespace platform
