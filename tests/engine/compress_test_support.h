#pragma once
// Helpers shared by the compression tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace compress_test {

// A fresh folder under the system's temporary folder, removed afterwards.
// The random part keeps parallel runs (ctest -j, other build trees) apart.
class TempFolder {
 public:
  TempFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("uz-" + std::string{test ? test->name() : "test"} + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Writes `content` to `name` (folders created), returns the full path.
  std::filesystem::path write(const std::filesystem::path& name, const std::string& content) const {
    const auto full = path_ / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream{full, std::ios::binary} << content;
    return full;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace compress_test
