#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// A file taken out of the archive and opened, as it was when last looked at.
struct OpenedCopy {
  std::string item_path;  // where it lives in the archive
  std::filesystem::path file;
  std::filesystem::file_time_type modified{};
  std::uintmax_t size = 0;
};
