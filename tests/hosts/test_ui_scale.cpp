/*
 * Checks how the window scale is chosen, how scale text is parsed and how window sizes follow the
 * scale. Tables of inputs go through window_scale and parse_scale, while the size tests call
 * at_scale and rescaled directly. In the expected results a fixed scale in range comes first, then
 * 1 for a screenshot, and otherwise the larger of the content scale and a whole GDK_SCALE, held
 * between kMinScale and kMaxScale. The tests share no changing state, so their order does not
 * matter.
 */
#include "hosts/ui_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

using hosts::PixelSize;
using hosts::ScaleSources;

struct ScaleCase {
  const char* what;
  ScaleSources sources;
  float expected;
};

// Xft.dpi reaches us as GLFW's content scale (192 dpi: 2).
const ScaleCase kScaleCases[] = {
    {"a plain desktop", {false, std::nullopt, 1.0f, ""}, 1.0f},
    {"Xft.dpi 192", {false, std::nullopt, 2.0f, ""}, 2.0f},
    {"Xft.dpi 120 (large text)", {false, std::nullopt, 1.25f, ""}, 1.25f},
    {"GDK_SCALE=2 alone", {false, std::nullopt, 1.0f, "2"}, 2.0f},
    {"GDK_SCALE=2 with Xft.dpi 192 is 2, not 4", {false, std::nullopt, 2.0f, "2"}, 2.0f},
    {"GDK_SCALE=1 does not shrink Xft.dpi 192", {false, std::nullopt, 2.0f, "1"}, 2.0f},
    {"GDK_SCALE=2 with 2.5 for larger text", {false, std::nullopt, 2.5f, "2"}, 2.5f},
    {"GDK_SCALE=3", {false, std::nullopt, 1.0f, "3"}, 3.0f},
    {"GDK_SCALE is whole: 1.5 is ignored", {false, std::nullopt, 1.0f, "1.5"}, 1.0f},
    {"GDK_SCALE=0 is ignored", {false, std::nullopt, 1.0f, "0"}, 1.0f},
    {"GDK_SCALE=-2 is ignored", {false, std::nullopt, 1.0f, "-2"}, 1.0f},
    {"GDK_SCALE=2x is ignored", {false, std::nullopt, 1.0f, "2x"}, 1.0f},
    {"GDK_SCALE=99 is held at the largest", {false, std::nullopt, 1.0f, "99"}, hosts::kMaxScale},
    {"a content scale of 0", {false, std::nullopt, 0.0f, ""}, 1.0f},
    {"a content scale that is not a number", {false, std::nullopt, std::numeric_limits<float>::quiet_NaN(), ""}, 1.0f},
    {"a huge content scale", {false, std::nullopt, 12.0f, ""}, hosts::kMaxScale},
    {"a tiny content scale", {false, std::nullopt, 0.1f, ""}, hosts::kMinScale},
    {"a screenshot ignores the desktop", {true, std::nullopt, 2.0f, "2"}, 1.0f},
    {"a fixed scale wins over the desktop", {false, 1.0f, 2.0f, "2"}, 1.0f},
    {"a screenshot at a fixed 2", {true, 2.0f, 1.0f, ""}, 2.0f},
    {"a fixed scale out of range is ignored", {false, 9.0f, 1.5f, ""}, 1.5f},
};

// With GDK_SCALE 2 and a content scale of 2.5 the result is 2.5, the larger one and not the
// product 5. A fixed 9 is out of range, so it is dropped rather than clamped, and the content
// scale 1.5 is used.
TEST(UiScale, ComesFromTheFixedScaleGdkScaleAndTheContentScale) {
  for (const ScaleCase& c : kScaleCases) EXPECT_FLOAT_EQ(hosts::window_scale(c.sources), c.expected) << c.what;
}

// The whole text has to be a number: 2x and 1,5 fail on what follows the first digit. 4 passes and
// 4.5 does not, so the upper limit itself is accepted.
TEST(UiScale, ParsesOnlyAScaleInRange) {
  const struct {
    std::string_view text;
    std::optional<float> expected;
  } cases[] = {{"2", 2.0f},       {"1.5", 1.5f},         {"0.5", 0.5f},        {"4", 4.0f},
               {"", std::nullopt}, {"4.5", std::nullopt}, {"0", std::nullopt},  {"-1", std::nullopt},
               {"2x", std::nullopt}, {"1,5", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(hosts::parse_scale(c.text), c.expected) << c.text;
}

TEST(UiScale, WindowSizesAtAScale) {
  EXPECT_EQ(hosts::at_scale({1120, 740}, 1.0f), (PixelSize{1120, 740}));
  EXPECT_EQ(hosts::at_scale({1120, 740}, 2.0f), (PixelSize{2240, 1480}));
  EXPECT_EQ(hosts::at_scale({880, 600}, 2.0f), (PixelSize{1760, 1200}));
  EXPECT_EQ(hosts::at_scale({1120, 740}, 1.25f), (PixelSize{1400, 925}));
  EXPECT_EQ(hosts::at_scale({880, 600}, 1.5f), (PixelSize{1320, 900}));
  EXPECT_EQ(hosts::at_scale({1120, 741}, 1.5f), (PixelSize{1680, 1112}));  // 1111.5 rounds up
}

TEST(UiScale, AMoveToAnotherScaleKeepsTheLogicalSize) {
  EXPECT_EQ(hosts::rescaled({2240, 1480}, 2.0f, 1.0f), (PixelSize{1120, 740}));
  EXPECT_EQ(hosts::rescaled({1300, 800}, 1.0f, 2.0f), (PixelSize{2600, 1600}));
  EXPECT_EQ(hosts::rescaled({1400, 925}, 1.25f, 1.5f), (PixelSize{1680, 1110}));
  EXPECT_EQ(hosts::rescaled({1000, 700}, 0.0f, 2.0f), (PixelSize{1000, 700}));  // no scale known: unchanged
}

}  // namespace
