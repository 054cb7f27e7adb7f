#pragma once
#include <cstdint>

// What an extraction does with an entry already at an item's name.
enum class Overwrite : std::uint8_t { Replace = 0, Skip = 1, Rename = 2 };
