#include "app/views/home_layout.h"

#include <algorithm>
#include <cmath>

CardRowLayout card_row_layout(float available_width) {
  const float card = std::clamp((available_width - 2.0f * kCardGap) / 3.0f, 190.0f, 320.0f);
  const float row = 3.0f * card + 2.0f * kCardGap;
  const float leading = std::round(std::max((available_width - row) / 2.0f, 0.0f) * 32.0f) / 32.0f;
  return {card, row, leading};
}
