#pragma once
// What the engine library is called here, where the system keeps its own
// install, and where the string functions shared with it come from.
#include <filesystem>
#include <string>

#include "platform/dynamic_library.h"

namespace platform {

// "7z.so" on Linux, "7z.dll" on Windows.
std::string engine_file_name();

// The system-wide install, tried before the copies beside the program.
std::filesystem::path system_engine_path();

// The engine frees the strings we hand it and we free the ones it hands us,
// so both sides share one allocator: the engine's own exports on Linux,
// oleaut32.dll on Windows. nullptr when `name` cannot be found.
void* string_function(LibraryHandle engine, const char* name);

}  // namespace platform
