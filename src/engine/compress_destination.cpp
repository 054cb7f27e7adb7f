#include "engine/compress_destination.h"

#include <algorithm>
#include <system_error>

#include "base/text.h"
#include "engine/volume_writer.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

bool exists_here(const fs::path& path) {
  std::error_code ec;
  // A dangling link is taken too: writing there would go through it.
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Where the extension that names the archive starts: ".tar.gz" as a whole.
std::size_t extension_start(const std::string& name) {
  const std::string lower = base::ascii_lower(name);
  for (std::string_view tarball : {".tar.gz", ".tar.xz", ".tar.bz2"})
    if (lower.size() > tarball.size() && lower.ends_with(tarball)) return name.size() - tarball.size();
  const auto dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

bool destination_taken(const fs::path& destination, bool split) {
  if (exists_here(destination)) return true;
  return split && exists_here(destination.parent_path() / platform::path_from_utf8(volume_file_name(platform::path_to_utf8(destination.filename()), 1)));
}

std::string numbered_name(const std::string& name, std::size_t n) {
  const std::size_t at = extension_start(name);
  return name.substr(0, at) + " (" + std::to_string(n) + ")" + name.substr(at);
}

fs::path free_destination(const fs::path& destination, bool split, const std::vector<fs::path>& reserved) {
  const std::string name = platform::path_to_utf8(destination.filename());
  for (std::size_t n = 2;; ++n) {
    fs::path candidate = destination.parent_path() / platform::path_from_utf8(numbered_name(name, n));
    if (!destination_taken(candidate, split) && std::ranges::find(reserved, candidate) == reserved.end())
      return candidate;
  }
}

std::vector<platform::FileIdentity> destination_files(const fs::path& destination, bool split) {
  std::vector<platform::FileIdentity> files;
  if (auto status = platform::file_status(destination, true)) files.push_back(status->identity);
  for (std::size_t n = 1; split; ++n) {
    auto status = platform::file_status(destination.parent_path() / platform::path_from_utf8(volume_file_name(platform::path_to_utf8(destination.filename()), n)), true);
    if (!status) break;
    files.push_back(status->identity);
  }
  return files;
}
