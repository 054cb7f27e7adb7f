#pragma once
// Where the browser's table puts its columns, for a card `width` wide whose
// content starts at `left`.
#include <algorithm>

struct BrowserColumns {
  float name_width;
  float text_left;    // names and the "Name" title start here
  float name_right;   // names are cut off here
  float icon_centre;  // centre of the row's icon
  float type_left;
  float size_right;   // sizes end here
  float packed_right;
  float modified_left;
  float lock_centre;
};

inline constexpr float kBrowserRowHeight = 26.0f;
inline constexpr float kBrowserHeaderHeight = 24.0f;

constexpr BrowserColumns browser_columns(float left, float width) {
  constexpr float type = 90.0f, size = 110.0f, packed = 110.0f, modified = 150.0f;
  const float name = std::max(width - 560.0f, 200.0f);
  const float l = left + 6.0f;
  return BrowserColumns{name,
                        l + 26.0f,
                        l + name - 6.0f,
                        l + 15.0f,
                        l + name,
                        l + name + type + size - 10.0f,
                        l + name + type + size + packed - 10.0f,
                        l + name + type + size + packed,
                        l + name + type + size + packed + modified + 12.0f};
}
