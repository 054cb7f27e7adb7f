#pragma once
// Loading a shared library at run time and looking up its exports.
#include <expected>
#include <filesystem>
#include <string>

namespace platform {

// An opaque handle of a loaded library.
struct LibraryHandle {
  void* native = nullptr;
};

// Loads with every symbol resolved now; the error is the loader's own text.
std::expected<LibraryHandle, std::string> load_library(const std::filesystem::path& path);

// The export's address, or nullptr when the library has no such export.
void* library_symbol(LibraryHandle library, const char* name);

void unload_library(LibraryHandle library);

}  // namespace platform
