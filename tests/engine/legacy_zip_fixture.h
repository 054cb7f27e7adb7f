#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive_fixture.h"
#include "engine/open_archive.h"

namespace fixture {

// A zip as Windows tools make it: two names in CP866 bytes with no UTF-8
// flag, and one flagged UTF-8 name that no choice may touch. Python flags
// every name that is not ASCII, so ASCII stand-ins of the same length are
// swapped for the bytes afterwards.
inline void make_legacy_zip(const std::filesystem::path& dir) {
  fixture::python(dir, R"(
import zipfile
with zipfile.ZipFile("legacy.zip", "w") as z:
    z.writestr("AAAAAA.txt", "hello")
    z.writestr("BBBBB/CCCC.txt", "inner")
    z.writestr("caf\u00e9.txt", "flagged")
data = open("legacy.zip", "rb").read()
data = data.replace(b"AAAAAA.txt", "привет.txt".encode("cp866"))
data = data.replace(b"BBBBB/CCCC.txt", "папка/файл.txt".encode("cp866"))
open("legacy.zip", "wb").write(data)
)");
}

// The listing's paths, sorted.
inline std::vector<std::string> sorted_paths(const Listing& items) {
  std::vector<std::string> paths;
  for (const auto& item : items) paths.emplace_back(item.path);
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace fixture
