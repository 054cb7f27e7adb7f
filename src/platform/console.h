#pragma once
// Where a windowed program writes what it has to say before any window:
// --help, --version and a failed start.
#include <string>

namespace platform {

// Makes the standard streams reach the console the program was started
// from. On Windows a windowed program has none of its own: it attaches to
// its parent's console (unless its output was redirected). False when there
// is nowhere to write to.
bool attach_parent_console();

// A failed start told to someone with no console to read it in: a message
// box on Windows; nothing elsewhere, where the standard error stream serves.
void show_startup_error(const std::string& message);

}  // namespace platform
