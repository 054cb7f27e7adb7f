#include "platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

std::filesystem::path executable_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : path;
}

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

static std::filesystem::path xdg_dir(const char* variable, const char* fallback) {
  // XDG says relative values are invalid and must be ignored.
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  auto home = home_dir();
  return home.empty() ? std::filesystem::path{} : home / fallback;
}

std::filesystem::path config_home() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }
std::filesystem::path data_home() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }

}  // namespace platform
