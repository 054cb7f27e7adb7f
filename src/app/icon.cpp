#include "app/icon.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSide = 64;

struct Rgb {
  double r, g, b;
};

constexpr Rgb kBlue{0x2f, 0x81, 0xf7};
constexpr Rgb kTeal{0x14, 0x9c, 0x8e};
constexpr Rgb kWhite{255, 255, 255};

// The rounded square: 1 inside, 0 outside, a one-pixel ramp on the edge.
double shape_coverage(double a, double b) {
  const double dx = b - std::clamp(b, 15.0, 49.0);
  const double dy = a - std::clamp(a, 15.0, 49.0);
  return std::clamp(15.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
}

// Teeth 5 rows tall with 4-row gaps; the first is centred on column 46,
// then they alternate between 52 and 46.
bool is_tooth(double a, double b) {
  if (!(a > 8.0 && a < 54.0)) return false;
  const double offset = a - 8.0;
  const int period = static_cast<int>(std::floor(offset / 9.0));
  if (offset - 9.0 * period >= 5.0) return false;
  const double centre = period % 2 == 0 ? 46.0 : 52.0;
  return std::abs(b - centre) < 3.0;
}

// A "U" drawn with 7 px strokes from row 13 down to row 51, centred on
// column 24: two upright bars joined by a half ring.
double monogram_coverage(double a, double b) {
  constexpr double kHalfStroke = 3.5;
  constexpr double kTop = 13.0;
  constexpr double kBendY = 40.0;
  constexpr double kCentreX = 24.0;
  constexpr double kRadius = 7.5;
  double distance;
  if (a <= kBendY) {
    distance = std::min(std::abs(b - (kCentreX - kRadius)), std::abs(b - (kCentreX + kRadius)));
  } else {
    distance = std::abs(std::hypot(b - kCentreX, a - kBendY) - kRadius);
  }
  const double across = std::clamp(kHalfStroke + 0.5 - distance, 0.0, 1.0);
  const double below_top = std::clamp(a - kTop + 0.5, 0.0, 1.0);
  return across * below_top;
}

std::uint8_t channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

struct Sample {
  double coverage;
  Rgb colour;
};

// The design at one point of the 64-pixel square (row a, column b).
Sample sample_at(double a, double b) {
  const double coverage = shape_coverage(a, b);
  if (coverage <= 0.0) return {0.0, kWhite};
  Rgb colour = a < 32.0 ? kBlue : kTeal;
  if (is_tooth(a, b)) {
    colour = kWhite;
  } else if (const double m = monogram_coverage(a, b); m > 0.0) {
    colour = {colour.r + (kWhite.r - colour.r) * m, colour.g + (kWhite.g - colour.g) * m,
              colour.b + (kWhite.b - colour.b) * m};
  }
  return {coverage, colour};
}

}  // namespace

IconImage window_icon() {
  IconImage icon{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 0)};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Sample sample = sample_at(y + 0.5, x + 0.5);
      if (sample.coverage <= 0.0) continue;
      std::uint8_t* pixel = &icon.rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
      pixel[0] = channel(sample.colour.r);
      pixel[1] = channel(sample.colour.g);
      pixel[2] = channel(sample.colour.b);
      pixel[3] = static_cast<std::uint8_t>(sample.coverage * 255.0);
    }
  }
  return icon;
}

IconImage program_icon(int side) {
  if (side == kSide) return window_icon();
  // Each pixel averages 4 x 4 samples of the 64-pixel design.
  constexpr int kSamples = 4;
  const double scale = static_cast<double>(kSide) / side;
  const auto count = static_cast<std::size_t>(side);
  IconImage icon{side, side, std::vector<std::uint8_t>(count * count * 4, 0)};
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      double alpha = 0.0, r = 0.0, g = 0.0, b = 0.0;
      for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
          const Sample sample = sample_at((y + (i + 0.5) / kSamples) * scale, (x + (j + 0.5) / kSamples) * scale);
          alpha += sample.coverage;
          r += sample.colour.r * sample.coverage;
          g += sample.colour.g * sample.coverage;
          b += sample.colour.b * sample.coverage;
        }
      }
      if (alpha <= 0.0) continue;
      std::uint8_t* pixel = &icon.rgba[(static_cast<std::size_t>(y) * count + static_cast<std::size_t>(x)) * 4];
      pixel[0] = channel(r / alpha);
      pixel[1] = channel(g / alpha);
      pixel[2] = channel(b / alpha);
      pixel[3] = channel(255.0 * alpha / (kSamples * kSamples));
    }
  }
  return icon;
}
