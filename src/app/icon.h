#pragma once
// The window icon, painted at start-up rather than read from a file.
#include "hosts/icon_image.h"

// 64 x 64: a rounded square, blue above and teal below, with a zipper on the
// right and a white "U" on the left.
IconImage window_icon();

// The same design at `side` x `side` pixels, for the icon theme's sizes.
IconImage program_icon(int side);
