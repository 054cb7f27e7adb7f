/*
 * Turns text and desktop settings into one scale, then applies it to sizes. Text must parse to its
 * last character and lie in range, so a malformed setting counts as absent, not as a partial
 * number. window_scale() falls back from one source to the next, and the size functions round
 * width and height separately.
 */
#include "hosts/ui_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace hosts {

namespace {

bool usable(float scale) { return std::isfinite(scale) && scale >= kMinScale && scale <= kMaxScale; }

// GTK takes GDK_SCALE as a whole number; anything else it ignores.
std::optional<int> gdk_integer(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses "1.5" and "2x", where from_chars stops after the first digit.
  if (error != std::errc{} || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

std::optional<float> parse_scale(std::string_view text) {
  // from_chars for floats needs no locale: "1.5" everywhere.
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !usable(value)) return std::nullopt;
  return value;
}

std::optional<float> scale_from_environment() {
  const char* value = std::getenv("ULMORA_SCALE");
  return value ? parse_scale(value) : std::nullopt;
}

float window_scale(const ScaleSources& sources) {
  if (sources.fixed && usable(*sources.fixed)) return *sources.fixed;
  if (sources.screenshot) return 1.0f;
  // A content scale that is zero, negative or not finite counts as 1.
  float scale = std::isfinite(sources.content_scale) && sources.content_scale > 0.0f ? sources.content_scale : 1.0f;
  if (const auto gdk = gdk_integer(sources.gdk_scale)) scale = std::max(scale, static_cast<float>(*gdk));
  return std::clamp(scale, kMinScale, kMaxScale);
}

PixelSize at_scale(PixelSize logical, float scale) {
  return {static_cast<int>(std::lround(static_cast<float>(logical.width) * scale)),
          static_cast<int>(std::lround(static_cast<float>(logical.height) * scale))};
}

PixelSize rescaled(PixelSize device, float from, float to) {
  // Written as negations so that NaN is refused too.
  if (!(from > 0.0f) || !(to > 0.0f)) return device;
  // 1200 pixels going from 1.5 to 2 become 1200 * 2 / 1.5 = 1600.
  return {static_cast<int>(std::lround(static_cast<float>(device.width) * to / from)),
          static_cast<int>(std::lround(static_cast<float>(device.height) * to / from))};
}

}  // namespace hosts
