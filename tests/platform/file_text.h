#pragma once
// Whole-file helpers for tests, through the standard library only.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

inline void write_text(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string contents;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    contents.append(chunk, static_cast<std::size_t>(in.gcount()));
  return contents;
}
