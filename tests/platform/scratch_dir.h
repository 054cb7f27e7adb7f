#pragma once
// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the test ends.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class ScratchDir {
 public:
  ScratchDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    const auto base = std::filesystem::temp_directory_path();
    do {
      path_ = base / ("ulmora-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};
