#pragma once
// The browser's filter: case-insensitive substring search over item paths.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"

// Fills `positions` with the positions of the items whose lower-cased path
// contains `lowered_filter`, in listing order (every position for an empty
// filter). Reuses the vector's memory: a rebuild allocates nothing.
void filter_items(const Listing& items, std::string_view lowered_filter,
                  std::vector<std::uint32_t>& positions);
