#pragma once
// A picture in memory, as a window's icon takes it.
#include <cstdint>
#include <vector>

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // straight RGBA, rows top to bottom
};
