#include "engine/compress_request.h"

#include <algorithm>
#include <array>
#include <system_error>

#include "engine/compress_destination.h"
#include "engine/password_rules.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

// "dir/" names the same thing as "dir": drop the empty last component.
fs::path without_trailing_separator(const fs::path& path) {
  fs::path result = path;
  while (result.has_relative_path() && !result.has_filename()) result = result.parent_path();
  return result;
}

bool is_folder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// The archive name for one source: the full name for single-file formats and
// folders, else the name without its last extension.
std::string archive_base_name(const fs::path& source, std::string_view format) {
  const fs::path clean = without_trailing_separator(source);
  if (is_single_file_format(format) || is_folder(clean)) return platform::path_to_utf8(clean.filename());
  return platform::path_to_utf8(clean.stem());
}

std::string ascii_lowercase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// A typed destination keeps its name; only a known archive extension follows
// the format.
std::string switch_extension(std::string_view destination, std::string_view format) {
  const auto slash = destination.find_last_of('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view wanted_extension = archive_extension(format);
  // x.tar.gz is one extension: switching to 7z gives x.7z, not x.tar.7z.
  for (std::string_view tarball : {".tar.gz", ".tar.xz", ".tar.bz2"}) {
    const std::string name = ascii_lowercase(std::string{destination.substr(name_start)});
    if (name.size() > tarball.size() && name.ends_with(tarball)) {
      // A bare compressor keeps the tar: x.tar.xz becomes x.tar.gz for gzip.
      if (is_single_file_format(format)) break;
      if (tarball.substr(1) == wanted_extension) return std::string{destination};
      return std::string{destination.substr(0, destination.size() - tarball.size())} + "." + std::string{wanted_extension};
    }
  }
  const auto dot = destination.rfind('.');
  if (dot == std::string_view::npos || dot <= name_start) return std::string{destination};

  constexpr std::array<std::string_view, 7> known{"7z", "zip", "tar", "wim", "gz", "bz2", "xz"};
  const std::string extension = ascii_lowercase(std::string{destination.substr(dot + 1)});
  const std::string_view wanted = archive_extension(format);
  if (std::ranges::find(known, extension) == known.end() || extension == wanted)
    return std::string{destination};
  return std::string{destination.substr(0, dot + 1)} + std::string{wanted};
}

}  // namespace

std::optional<std::string_view> validate_compress_request(
    const std::vector<fs::path>& sources, std::string_view format, std::string_view password,
    std::string_view password_repeat, bool zip_crypto, bool each_separate) {
  if (sources.empty()) return "nothing_selected";
  if (is_single_file_format(format) &&
      ((sources.size() > 1 && !each_separate) || std::ranges::any_of(sources, is_folder)))
    return tarball_of(format).empty() ? "single_file_format" : "single_file_tarball";
  if ((format == "7z" || format == "zip") && !password.empty()) {
    if (password != password_repeat) return "password_mismatch";
    if (format == "zip") return check_zip_password(password, !zip_crypto);
  }
  return std::nullopt;
}

std::string suggest_destination(const std::vector<fs::path>& sources, std::string_view format,
                                bool each_separate, std::string_view current, bool edited) {
  if (edited) return each_separate ? std::string{current} : switch_extension(current, format);
  if (sources.empty()) return {};

  const fs::path parent = without_trailing_separator(sources.front()).parent_path();
  if (each_separate) return platform::path_to_utf8(parent);

  std::string base;
  if (sources.size() == 1) {
    base = archive_base_name(sources.front(), format);
  } else {
    base = platform::path_to_utf8(parent.filename());
    if (base.empty()) base = "arquivos";
  }
  return platform::path_to_utf8(parent / platform::path_from_utf8(base + "." + std::string{archive_extension(format)}));
}

std::vector<CompressTarget> plan_targets(const std::vector<fs::path>& sources,
                                         std::string_view destination, std::string_view format,
                                         bool each_separate) {
  if (!each_separate) return {CompressTarget{sources, platform::path_from_utf8(destination)}};
  const std::string extension = "." + std::string{archive_extension(format)};
  // Stems that clash (report.txt, report.csv) name their archives after the
  // whole item name; a clash left after that is numbered. Compared without
  // case, as Windows and macOS file systems compare names.
  std::vector<std::string> names;
  for (const auto& source : sources) names.push_back(archive_base_name(source, format));
  const auto count_of = [&](const std::string& name) {
    return std::ranges::count_if(names, [&](const std::string& other) { return ascii_lowercase(other) == ascii_lowercase(name); });
  };
  std::vector<std::string> chosen;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::string name = names[i];
    if (count_of(name) > 1) name = platform::path_to_utf8(without_trailing_separator(sources[i]).filename());
    chosen.push_back(name + extension);
  }
  std::vector<CompressTarget> targets;
  std::vector<std::string> used;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    std::string name = chosen[i];
    for (std::size_t n = 2; std::ranges::find(used, ascii_lowercase(name)) != used.end(); ++n)
      name = numbered_name(chosen[i], n);
    used.push_back(ascii_lowercase(name));
    targets.push_back({{sources[i]}, platform::path_from_utf8(destination) / platform::path_from_utf8(name)});
  }
  return targets;
}
