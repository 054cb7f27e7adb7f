// Writes what the packages take from the program itself, so that they cannot
// drift from it:
//   package-assets icons DIR    the icon theme's PNGs up to 64 and the Windows
//                               .ico, painted by the program's own icon painter
//                               (its design is drawn on a 64-pixel grid; the
//                               larger sizes come from the SVG of the same
//                               design, and the .ico takes its 256 from there),
//                               and the installer's side picture
//   package-assets desktop-entry IN OUT
//                               the desktop entry IN with @MIME_TYPES@ replaced
//                               by the archive types the program opens
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/icon.h"
#include "app/png_file.h"
#include "i18n/messages.h"
#include "settings/context_menu_files.h"

namespace fs = std::filesystem;

namespace {

// The hicolor theme's sizes that the painter draws sharp.
constexpr std::array kThemeSizes{16, 22, 24, 32, 48, 64};
// The sizes Windows asks an .ico for (small icons at 100 % to 250 %, the
// large list views, and 256 for the tiles), as in Windows' own programs.
constexpr std::array kIcoSizes{16, 20, 24, 32, 40, 48, 64, 256};

int fail(const std::string& message) {
  std::fprintf(stderr, "package-assets: %s\n", message.c_str());
  return 1;
}

void put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xff));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::size_t value) {
  put16(out, static_cast<unsigned>(value & 0xffff));
  put16(out, static_cast<unsigned>((value >> 16) & 0xffff));
}

// An .ico entry as Windows draws it best below 256: a 32-bit bottom-up DIB
// with its (unused, all clear) 1-bit mask.
std::vector<std::uint8_t> dib_entry(const IconImage& icon) {
  const auto side = static_cast<std::size_t>(icon.width);
  std::vector<std::uint8_t> out;
  put32(out, 40);
  put32(out, side);
  put32(out, side * 2);  // colour rows and mask rows
  put16(out, 1);
  put16(out, 32);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  for (std::size_t row = side; row-- > 0;) {
    for (std::size_t x = 0; x < side; ++x) {
      const std::uint8_t* pixel = &icon.rgba[(row * side + x) * 4];
      out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
    }
  }
  const std::size_t mask_row = (side + 31) / 32 * 4;
  out.insert(out.end(), mask_row * side, 0);
  return out;
}

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The installer's welcome and finish pages' side picture (164 x 314, the
// size NSIS's Modern UI shows): the icon at the top on white.
std::vector<std::uint8_t> sidebar_bitmap() {
  constexpr std::size_t kWidth = 164, kHeight = 314, kIconSide = 128, kLeft = 18, kTop = 40;
  const IconImage icon = program_icon(static_cast<int>(kIconSide));
  const std::size_t row_size = (kWidth * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> out{'B', 'M'};
  put32(out, 14 + 40 + row_size * kHeight);
  put32(out, 0);
  put32(out, 14 + 40);
  put32(out, 40);
  put32(out, kWidth);
  put32(out, kHeight);
  put16(out, 1);
  put16(out, 24);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  for (std::size_t row = kHeight; row-- > 0;) {
    for (std::size_t x = 0; x < kWidth; ++x) {
      double r = 255.0, g = 255.0, b = 255.0;
      if (row >= kTop && row < kTop + kIconSide && x >= kLeft && x < kLeft + kIconSide) {
        const std::uint8_t* pixel = &icon.rgba[((row - kTop) * kIconSide + (x - kLeft)) * 4];
        const double alpha = pixel[3] / 255.0;
        r = pixel[0] * alpha + r * (1.0 - alpha);
        g = pixel[1] * alpha + g * (1.0 - alpha);
        b = pixel[2] * alpha + b * (1.0 - alpha);
      }
      for (const double channel : {b, g, r}) out.push_back(static_cast<std::uint8_t>(channel + 0.5));
    }
    out.insert(out.end(), row_size - kWidth * 3, 0);
  }
  return out;
}

int write_icons(const fs::path& dir) {
  std::error_code error;
  for (const int side : kThemeSizes) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const fs::path path = dir / "hicolor" / size / "apps" / "ulmora-zip.png";
    fs::create_directories(path.parent_path(), error);
    if (error) return fail(path.parent_path().string() + ": " + error.message());
    const IconImage icon = program_icon(side);
    if (auto written = write_png(path, icon.width, icon.height, icon.rgba); !written)
      return fail(path.string() + ": " + written.error());
  }

  // 256 goes in as a PNG, as the format allows for that size.
  std::vector<std::vector<std::uint8_t>> entries;
  for (const int side : kIcoSizes) {
    entries.push_back(side == 256 ? read_bytes(dir / "hicolor" / "256x256" / "apps" / "ulmora-zip.png")
                                  : dib_entry(program_icon(side)));
  }
  std::vector<std::uint8_t> ico;
  put16(ico, 0);
  put16(ico, 1);
  put16(ico, static_cast<unsigned>(entries.size()));
  std::size_t offset = 6 + 16 * entries.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto side = static_cast<std::uint8_t>(kIcoSizes[i] == 256 ? 0 : kIcoSizes[i]);
    ico.insert(ico.end(), {side, side, 0, 0});
    put16(ico, 1);
    put16(ico, 32);
    put32(ico, entries[i].size());
    put32(ico, offset);
    offset += entries[i].size();
  }
  for (const auto& entry : entries) ico.insert(ico.end(), entry.begin(), entry.end());
  const fs::path ico_path = dir / "ulmora-zip.ico";
  if (!write_bytes(ico_path, ico)) return fail(ico_path.string() + ": cannot write");
  const fs::path sidebar_path = dir / "installer-sidebar.bmp";
  if (!write_bytes(sidebar_path, sidebar_bitmap())) return fail(sidebar_path.string() + ": cannot write");
  return 0;
}

// The per-user application entry's list is the one list of what we open.
std::string mime_types() {
  const auto files = context_menu_files(Lang::En, "/usr/bin/ulmora-zip");
  constexpr std::string_view key = "\nMimeType=";
  const std::string& text = files.front().text;
  const auto start = text.find(key);
  if (start == std::string::npos) return {};
  const auto begin = start + key.size();
  return text.substr(begin, text.find('\n', begin) - begin);
}

int write_desktop_entry(const fs::path& in, const fs::path& out) {
  const std::vector<std::uint8_t> bytes = read_bytes(in);
  std::string text(bytes.begin(), bytes.end());
  constexpr std::string_view placeholder = "@MIME_TYPES@";
  const auto at = text.find(placeholder);
  const std::string types = mime_types();
  if (at == std::string::npos || types.empty()) return fail(in.string() + ": no MimeType to fill in");
  text.replace(at, placeholder.size(), types);
  if (!write_bytes(out, {text.begin(), text.end()})) return fail(out.string() + ": cannot write");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "icons") return write_icons(args[1]);
  if (args.size() == 3 && args[0] == "desktop-entry") return write_desktop_entry(args[1], args[2]);
  std::fputs("usage: package-assets icons DIR | package-assets desktop-entry IN OUT\n", stderr);
  return 2;
}
