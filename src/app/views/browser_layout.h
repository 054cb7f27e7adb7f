#pragma once
// Where the browser's table puts its columns, for a card `width` wide whose
// content starts at `left`, and how dragging a column's edge resizes them.
#include <algorithm>
#include <array>
#include <cstddef>

// The widths the user can change; the name column takes what they leave.
struct BrowserColumnWidths {
  float type = 90.0f;
  float size = 110.0f;
  float packed = 110.0f;
  float modified = 150.0f;

  bool operator==(const BrowserColumnWidths&) const = default;
};

// The column each draggable edge resizes: the one after it.
inline constexpr float BrowserColumnWidths::*kColumnAfterEdge[] = {
    &BrowserColumnWidths::type, &BrowserColumnWidths::size, &BrowserColumnWidths::packed,
    &BrowserColumnWidths::modified};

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
  // The edges that can be dragged: after the name, the type, the size and
  // the packed size.
  std::array<float, 4> edges;
};

inline constexpr float kBrowserRowHeight = 26.0f;
inline constexpr float kBrowserHeaderHeight = 24.0f;
inline constexpr float kBrowserNameLeast = 200.0f;
// Room for the lock after the last column and for the scroll bar.
inline constexpr float kBrowserRightRoom = 100.0f;

// The narrowest each resizable column gets, and the widest.
inline constexpr BrowserColumnWidths kBrowserColumnsLeast{40.0f, 60.0f, 60.0f, 90.0f};
inline constexpr float kBrowserColumnMost = 600.0f;

constexpr float browser_name_width(float width, const BrowserColumnWidths& w) {
  return std::max(width - (w.type + w.size + w.packed + w.modified + kBrowserRightRoom), kBrowserNameLeast);
}

constexpr BrowserColumns browser_columns(float left, float width, const BrowserColumnWidths& w = {}) {
  const float name = browser_name_width(width, w);
  const float l = left + 6.0f;
  const float type_end = l + name + w.type, size_end = type_end + w.size, packed_end = size_end + w.packed;
  return BrowserColumns{name,
                        l + 26.0f,
                        l + name - 6.0f,
                        l + 15.0f,
                        l + name,
                        size_end - 10.0f,
                        packed_end - 10.0f,
                        packed_end,
                        packed_end + w.modified + 12.0f,
                        {l + name, type_end, size_end, packed_end}};
}

// Edge `edge` (of BrowserColumns::edges) dragged by `dx`. The columns are
// held at the right, so the edge follows the pointer: the column after it
// gives or takes the room and the name column takes or gives it back, never
// going below its least width.
constexpr BrowserColumnWidths drag_browser_column_edge(BrowserColumnWidths w, std::size_t edge, float dx,
                                                       float width) {
  if (edge >= std::size(kColumnAfterEdge)) return w;
  float BrowserColumnWidths::*column = kColumnAfterEdge[edge];
  // Moving left widens the column after the edge, out of the name's room.
  const float name_spare = std::max(browser_name_width(width, w) - kBrowserNameLeast, 0.0f);
  const float shrink_most = std::max(w.*column - kBrowserColumnsLeast.*column, 0.0f);
  const float grow_most = std::max(std::min(kBrowserColumnMost - w.*column, name_spare), 0.0f);
  w.*column += std::clamp(-dx, -shrink_most, grow_most);
  return w;
}
