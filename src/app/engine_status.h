#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sevenzip/engine_load_error.h"

// What the status bar and the About window say about the engine library.
struct EngineStatus {
  bool loaded = false;
  std::string version;  // "26.02"; empty when the library does not say
  std::size_t format_count = 0;
  std::filesystem::path library_path;
  std::string library_date;  // the library file's date, "2024-05-31"; empty when unknown
  std::optional<EngineLoadError> error;  // why loading failed
  std::vector<EngineLoadError> passed_over;  // libraries found first and not used, and why
};
