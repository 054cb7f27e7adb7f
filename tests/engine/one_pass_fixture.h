#pragma once
// Comparing what a tarball read once leaves with what the usual run leaves.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive_fixture.h"
#include "engine/error_lines.h"
#include "engine/extract.h"
#include "engine/tarball_one_pass.h"

namespace one_pass {

namespace fs = std::filesystem;

// Every entry below `root` as one line: type, mode, time, target or content,
// link count. The root's own time is the run's.
inline std::vector<std::string> tree_of(const fs::path& root) {
  std::vector<std::string> lines;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& path = it->path();
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) continue;
    std::string line = path.lexically_relative(root).string() + " mode=" + std::to_string(info.st_mode);
    if (S_ISLNK(info.st_mode)) {
      line += " -> " + fs::read_symlink(path).string();
    } else {
      line += " time=" + std::to_string(info.st_mtime);
      if (S_ISREG(info.st_mode)) line += " links=" + std::to_string(info.st_nlink) + " " + fixture::read_file(path);
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Lines as the user reads them, with the destination's own path taken out.
inline std::vector<std::string> said(const ExtractOutcome& outcome, const fs::path& destination) {
  std::vector<std::string> lines = pt_lines(outcome.errors);
  for (auto& line : pt_lines(outcome.warnings)) lines.push_back("warning " + line);
  const std::string prefix = destination.string();
  for (auto& line : lines) {
    for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.replace(at, prefix.size(), "DEST");
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

inline std::vector<std::string> leftovers(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(std::string(kStagingPrefix)) || name.find(".uz-") != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

}  // namespace one_pass
