#pragma once
// Helpers shared by the compression tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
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

inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; its standard output when it exits with 0.
inline std::optional<std::string> capture(const std::string& command) {
  const auto out = std::filesystem::temp_directory_path() / ("uz-capture-" + std::to_string(std::random_device{}()));
  const int status =
      std::system((command + " </dev/null >" + shell_quote(out.string()) + " 2>/dev/null").c_str());
  std::string text = read_all(out);
  std::filesystem::remove(out);
  if (status != 0) return std::nullopt;
  return text;
}

inline std::string password_switch(const std::optional<std::string>& password) {
  return password ? " -p" + shell_quote(*password) : "";
}

// `7z t` of an archive (its first volume); true when the tool finds no error.
inline bool seven_zip_tests_ok(const std::filesystem::path& archive, const std::optional<std::string>& password) {
  return capture("7z t -bd" + password_switch(password) + " " + shell_quote(archive.string())).has_value();
}

struct ListedItem {
  std::uint64_t size = 0;
  bool folder = false;
  std::string attributes;
  std::string method;
};

// `7z l -slt` of an archive: each item by path. None when the tool fails.
inline std::optional<std::map<std::string, ListedItem>> seven_zip_listing(
    const std::filesystem::path& archive, const std::optional<std::string>& password) {
  const auto text = capture("7z l -slt -bd" + password_switch(password) + " " + shell_quote(archive.string()));
  if (!text) return std::nullopt;
  // Stream formats (xz, bzip2) list their one item without a Path line: it
  // is kept under "".
  std::map<std::string, ListedItem> items;
  std::istringstream lines(*text);
  std::string line, path;
  bool in_items = false;
  while (std::getline(lines, line)) {
    if (line == "----------") in_items = true;
    if (!in_items) continue;
    const auto equals = line.find(" = ");
    if (equals == std::string::npos) {
      path.clear();
      continue;
    }
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 3);
    if (key == "Path") {
      path = value;
      items[path];
    } else if (key == "Size") {
      items[path].size = value.empty() ? 0 : std::stoull(value);
    } else if (key == "Folder") {
      items[path].folder = items[path].folder || value == "+";
    } else if (key == "Attributes") {
      items[path].attributes = value;
      // 7z archives say so only in the attributes ("D drwxr-xr-x").
      items[path].folder = items[path].folder || value.starts_with('D');
    } else if (key == "Method") {
      items[path].method = value;
    }
  }
  return items;
}

// Incompressible bytes, the same for the same seed.
inline std::string noise(std::size_t size, std::uint32_t seed) {
  std::string out(size, '\0');
  for (auto& c : out) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    c = static_cast<char>(seed & 0xFF);
  }
  return out;
}

}  // namespace compress_test
