#include "app/desktop_icons.h"

#include <array>
#include <system_error>

#include "app/icon.h"
#include "app/png_file.h"

namespace {

// The sizes the hicolor theme lists for applications.
constexpr std::array kSizes{16, 24, 32, 48, 64, 128, 256};

std::filesystem::path icon_path(const std::filesystem::path& data_home, int side) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  return data_home / "icons" / "hicolor" / size / "apps" / "ulmora-zip.png";
}

}  // namespace

std::expected<void, std::string> install_program_icons(const std::filesystem::path& data_home) {
  for (int side : kSizes) {
    const std::filesystem::path path = icon_path(data_home, side);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return std::unexpected(path.parent_path().string() + ": " + error.message());
    const IconImage icon = program_icon(side);
    if (auto written = write_png(path, icon.width, icon.height, icon.rgba); !written)
      return std::unexpected(path.string() + ": " + written.error());
  }
  return {};
}

std::expected<void, std::string> uninstall_program_icons(const std::filesystem::path& data_home) {
  for (int side : kSizes) {
    const std::filesystem::path path = icon_path(data_home, side);
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) return std::unexpected(path.string() + ": " + error.message());
  }
  return {};
}
