#pragma once
// How many device pixels the window gives each logical pixel, and the sizes
// that follow from it. Shared by both window systems: the scale decides the
// window's size and minimum size, the pixel size the fonts are rasterised
// at, and (through the frame's framebuffer scale) every other length.
#include <optional>
#include <string_view>

namespace hosts {

inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 4.0f;

// What the scale is decided from.
struct ScaleSources {
  // Pictures come out the same everywhere: scale 1 unless fixed.
  bool screenshot = false;
  // WindowOptions::scale or $ULMORA_SCALE: wins over the desktop.
  std::optional<float> fixed;
  // The window system's own: Xft.dpi / 96 on X11 (through GLFW), the
  // monitor's DPI / 96 on Windows.
  float content_scale = 1.0f;
  // $GDK_SCALE (Linux only): GTK's integer window scale; empty when unset.
  std::string_view gdk_scale;
};

// The fixed scale, if any; else 1 for a screenshot; else the larger of
// GDK_SCALE and the content scale. The larger, not the product: desktops
// that set GDK_SCALE=2 usually also set Xft.dpi to 192 for the text, and the
// two together mean 2 (GTK's text would come out 4x without GDK_DPI_SCALE=0.5
// to undo it). GDK_DPI_SCALE is not read: text and layout share one scale
// here, and text grown alone would overflow its fixed boxes. Kept within
// kMinScale..kMaxScale.
float window_scale(const ScaleSources& sources);

// A scale written as text ("2", "1.5"); none for anything else or outside
// kMinScale..kMaxScale.
std::optional<float> parse_scale(std::string_view text);

// $ULMORA_SCALE, parsed.
std::optional<float> scale_from_environment();

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// A logical size in device pixels at `scale`, rounded to the nearest pixel.
PixelSize at_scale(PixelSize logical, float scale);

// A window's device size after its scale changed from `from` to `to`: the
// same logical size, so the window keeps its look on the new monitor.
PixelSize rescaled(PixelSize device, float from, float to);

}  // namespace hosts
