#pragma once
// Test archives made at test time, in a fresh temporary folder per test,
// with the 7z command-line tool and Python's zipfile and tarfile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fixture {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("uz_test_" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const fs::path& child) const { return path_ / child; }

 private:
  fs::path path_;
};

inline std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command; true when it exits with 0.
inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// What a command prints on standard output (its errors are dropped).
inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

inline void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names directly in `folder`, sorted.
inline std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// `7z a` with extra switches, run inside `from` so names stay relative.
inline void seven_zip(const fs::path& from, const fs::path& archive, const std::string& inputs,
                      const std::string& switches = "") {
  const std::string command = "cd " + quote(from.string()) + " && 7z a -bd -y " + switches + " " +
                              quote(archive.string()) + " " + inputs;
  ASSERT_TRUE(run(command)) << command;
}

// Runs a Python script (given as its text) with the folder as its working directory.
inline void python(const fs::path& in, const std::string& script) {
  const fs::path file = in / "make_fixture.py";
  write_file(file, script);
  const std::string command = "cd " + quote(in.string()) + " && python3 " + quote(file.string());
  ASSERT_TRUE(run(command)) << script;
  fs::remove(file);
}

}  // namespace fixture
