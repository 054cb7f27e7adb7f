#pragma once
// The program's window as both the program and the picture tool open it.
#include "hosts/main_window.h"

// The title, sizes, icons and fonts of the main window; `screenshot` gives a
// fixed-size window drawn at scale 1 (or at $ULMORA_SCALE).
WindowOptions program_window_options(bool screenshot);
