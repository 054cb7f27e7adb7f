#include "app/extract_paths.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "base/text.h"

namespace {

constexpr std::string_view kArchiveExtensions[] = {
    "z",   "7z",  "gz",  "xz",  "lz",  "zip", "rar", "tar", "tgz", "bz2", "wim",
    "iso", "cab", "arj", "lzh", "zst", "lzma"};

bool is_volume_number(std::string_view extension) {
  return extension.size() > 2 &&
         std::all_of(extension.begin(), extension.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_archive_extension(std::string_view extension) {
  const std::string lower = base::ascii_lower(extension);
  return std::find(std::begin(kArchiveExtensions), std::end(kArchiveExtensions), lower) !=
         std::end(kArchiveExtensions);
}

std::string_view first_component(std::string_view item_path) {
  return item_path.substr(0, item_path.find_first_of("/\\"));
}

}  // namespace

std::filesystem::path default_extract_folder(const std::filesystem::path& archive) {
  std::string name = archive.has_filename() ? archive.filename().string() : "extraido";
  for (int round = 0; round < 3; ++round) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) break;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    if (!is_volume_number(extension) && !is_archive_extension(extension)) break;
    name.erase(dot);
  }
  return archive.parent_path() / name;
}

std::filesystem::path extract_here_destination(const std::filesystem::path& archive,
                                               const std::vector<ArchiveItem>& items) {
  const std::string stem = archive.stem().string();
  const bool already_in_folder = std::all_of(items.begin(), items.end(), [&](const ArchiveItem& item) {
    return base::ascii_iequals(first_component(item.path), stem);
  });
  return already_in_folder ? archive.parent_path() : archive.parent_path() / stem;
}
