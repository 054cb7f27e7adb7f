#include "app/extract_paths.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "base/text.h"
#include "engine/safety.h"
#include "platform/path_text.h"

namespace {

constexpr std::string_view kArchiveExtensions[] = {
    "z",   "7z",  "gz",  "xz",  "lz",  "zip", "rar", "tar", "tgz", "bz2", "wim",
    "iso", "cab", "arj", "lzh", "zst", "lzma", "tbz2", "tbz", "txz", "tzst", "tlz", "taz"};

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

constexpr const char* kFallbackFolder = "extraido";

// Nothing but dots and blanks: as a folder name it is the archive's own
// folder, its parent, or no name at all.
bool names_no_folder(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c == '.' || c == ' ' || c == '\t'; });
}

std::string folder_name(std::string name) { return names_no_folder(name) ? kFallbackFolder : name; }

bool is_real_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::directory;
}

bool nothing_at(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found;
}

// The folder itself when it is missing or a real folder; otherwise the first
// free name beside it.
std::filesystem::path usable_folder(const std::filesystem::path& folder) {
  if (nothing_at(folder) || is_real_folder(folder)) return folder;
  const auto parent = folder.parent_path();
  const auto free = unique_name(platform::path_to_utf8(folder.filename()),
                                [&](const std::string& candidate) { return !nothing_at(parent / platform::path_from_utf8(candidate)); });
  return free ? parent / platform::path_from_utf8(*free) : parent / kFallbackFolder;
}

// The name without its archive extensions: "proj" for proj.tar.gz and
// proj.7z.001; "report.2024" for report.2024.zip.
std::string archive_stem(const std::filesystem::path& archive) {
  std::string name = platform::path_to_utf8(archive.filename());
  for (int round = 0; round < 3; ++round) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) break;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    // A volume number is only ever the last extension: backup.2024.zip keeps its year.
    if (!(round == 0 && is_volume_number(extension)) && !is_archive_extension(extension)) break;
    name.erase(dot);
  }
  return name;
}

}  // namespace

std::filesystem::path default_extract_folder(const std::filesystem::path& archive) {
  return usable_folder(archive.parent_path() / platform::path_from_utf8(folder_name(archive_stem(archive))));
}

std::filesystem::path extract_here_destination(const std::filesystem::path& archive,
                                               const Listing& items) {
  const std::string stem = archive_stem(archive);
  const bool already_in_folder =
      !names_no_folder(stem) && std::all_of(items.begin(), items.end(), [&](const ArchiveItem& item) {
        return base::ascii_iequals(first_component(item.path), stem);
      });
  if (already_in_folder) return archive.parent_path();
  return usable_folder(archive.parent_path() / platform::path_from_utf8(folder_name(stem)));
}
