#pragma once
// Sizes of the home screen's card row for the width available.

struct CardRowLayout {
  float card_width;
  float row_width;
  float leading;  // space before the row that centres it; never negative
};

inline constexpr float kCardGap = 20.0f;
inline constexpr float kCardHeight = 200.0f;

CardRowLayout card_row_layout(float available_width);
