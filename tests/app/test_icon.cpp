#include "app/icon.h"
#include "app/desktop_icons.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>

#include "platform/scratch_dir.h"

namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

Pixel at(const IconImage& icon, int x, int y) {
  const auto* p = &icon.rgba[static_cast<std::size_t>((y * icon.width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kBlue{0x2f, 0x81, 0xf7, 255};
constexpr Pixel kTeal{0x14, 0x9c, 0x8e, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
constexpr Pixel kClear{0, 0, 0, 0};

struct Case {
  int x, y;
  Pixel expected;
  const char* what;
};

class WindowIcon : public ::testing::TestWithParam<Case> {};

TEST_P(WindowIcon, PaintsThePixel) {
  static const IconImage icon = window_icon();
  const Case& c = GetParam();
  EXPECT_EQ(at(icon, c.x, c.y), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, WindowIcon,
    ::testing::Values(Case{0, 0, kClear, "corners are transparent"}, Case{63, 0, kClear, "top right"},
                      Case{0, 63, kClear, "bottom left"}, Case{63, 63, kClear, "bottom right"},
                      Case{40, 20, kBlue, "upper half, between strokes"}, Case{40, 45, kTeal, "lower half"},
                      Case{46, 10, kWhite, "first tooth, centred on 46"},
                      Case{52, 19, kWhite, "second tooth, centred on 52"},
                      Case{46, 14, kBlue, "gap after the first tooth"},
                      Case{16, 20, kWhite, "left bar of the U"}, Case{31, 30, kWhite, "right bar of the U"},
                      Case{24, 47, kWhite, "bottom of the U"},
                      Case{24, 25, kBlue, "the U stays open between its bars"},
                      Case{24, 11, kBlue, "nothing above the U"}, Case{24, 52, kTeal, "nothing below the U"}));

TEST(WindowIconShape, IsSixtyFourSquareRgba) {
  const IconImage icon = window_icon();
  EXPECT_EQ(icon.width, 64);
  EXPECT_EQ(icon.height, 64);
  EXPECT_EQ(icon.rgba.size(), 64u * 64u * 4u);
}

TEST(ProgramIcon, EverySizeKeepsTheDesign) {
  for (int side : {16, 48, 256}) {
    SCOPED_TRACE(side);
    const IconImage icon = program_icon(side);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(side * side * 4));
    EXPECT_EQ(at(icon, 0, 0).a, 0) << "corners stay transparent";
    const Pixel upper = at(icon, side * 40 / 64, side * 20 / 64);
    EXPECT_EQ(upper.a, 255);
    EXPECT_GT(upper.b, upper.r) << "blue above";
  }
  EXPECT_EQ(program_icon(64).rgba, window_icon().rgba);
}

TEST(ProgramIcon, InstalledInTheIconThemeAndRemovedAgain) {
  ScratchDir data;
  ASSERT_TRUE(install_program_icons(data.path()));
  for (const char* size : {"16x16", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "icons/hicolor" / size / "apps/ulmora-zip.png")) << size;
  ASSERT_TRUE(uninstall_program_icons(data.path()));
  EXPECT_FALSE(std::filesystem::exists(data / "icons/hicolor/48x48/apps/ulmora-zip.png"));
}

}  // namespace
