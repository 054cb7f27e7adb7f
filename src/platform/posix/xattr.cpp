#include "platform/xattr.h"

#include <sys/xattr.h>

#include <cstdio>
#include <fstream>
#include <string_view>

namespace platform {

namespace {

Attributes read_attributes_named(const std::filesystem::path& path, std::string_view prefix) {
  Attributes found;
  const ssize_t list_size = ::listxattr(path.c_str(), nullptr, 0);
  if (list_size <= 0) return found;
  std::string names(static_cast<std::size_t>(list_size), '\0');
  const ssize_t got = ::listxattr(path.c_str(), names.data(), names.size());
  if (got <= 0) return found;
  names.resize(static_cast<std::size_t>(got));
  std::size_t at = 0;
  while (at < names.size()) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (!name.starts_with(prefix)) continue;
    const ssize_t value_size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (value_size < 0) continue;
    std::string value(static_cast<std::size_t>(value_size), '\0');
    const ssize_t read = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    if (read < 0) continue;
    value.resize(static_cast<std::size_t>(read));
    found.emplace_back(name, std::move(value));
  }
  return found;
}

}  // namespace

Attributes read_download_mark(const std::filesystem::path& path) { return read_attributes_named(path, "user.xdg."); }

Attributes read_user_attributes(const std::filesystem::path& path) { return read_attributes_named(path, "user."); }

bool write_attributes(const File& file, const Attributes& attributes) {
  bool all = true;
  for (const auto& [name, value] : attributes) {
    if (::fsetxattr(file.native(), name.c_str(), value.data(), value.size(), 0) != 0) all = false;
  }
  return all;
}

bool supports_user_attributes(const std::filesystem::path& folder) {
  const auto probe = folder / ".uz_xattr_probe";
  std::ofstream(probe).put('x');
  const bool ok = ::setxattr(probe.c_str(), "user.uz.probe", "1", 1, 0) == 0;
  std::error_code ec;
  std::filesystem::remove(probe, ec);
  return ok;
}

std::uint32_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    unsigned mask = 0;
    if (std::sscanf(line.c_str(), "Umask: %o", &mask) == 1) return mask;
  }
  return 022;
}

}  // namespace platform
