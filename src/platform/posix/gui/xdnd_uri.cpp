#include "platform/posix/gui/xdnd_uri.h"

#include <sys/stat.h>

namespace platform::xdnd {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::expected<std::string, UriProblem> file_uri_path(std::string_view uri, std::string_view this_host) {
  // Targets may end the property with a line end or a NUL.
  while (!uri.empty() && (uri.back() == '\n' || uri.back() == '\r' || uri.back() == '\0')) uri.remove_suffix(1);
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size() || !ascii_iequal(uri.substr(0, kScheme.size()), kScheme))
    return std::unexpected(UriProblem::NotFileScheme);
  uri.remove_prefix(kScheme.size());
  const std::size_t slash = uri.find('/');
  const std::string_view host = uri.substr(0, slash);
  if (!host.empty() && !ascii_iequal(host, "localhost") && !(!this_host.empty() && ascii_iequal(host, this_host)))
    return std::unexpected(UriProblem::OtherHost);
  if (slash == std::string_view::npos) return std::unexpected(UriProblem::NotAbsolute);
  const std::string_view encoded = uri.substr(slash);
  if (encoded.find_first_of("?#") != std::string_view::npos) return std::unexpected(UriProblem::QueryOrFragment);

  std::string path;
  path.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c != '%') {
      // Bytes a URI never holds raw: a target that sends them is not to be guessed at.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::unexpected(UriProblem::BadEscape);
      path += c;
      continue;
    }
    const int high = i + 1 < encoded.size() ? hex_value(encoded[i + 1]) : -1;
    const int low = i + 2 < encoded.size() ? hex_value(encoded[i + 2]) : -1;
    if (high < 0 || low < 0) return std::unexpected(UriProblem::BadEscape);
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return std::unexpected(UriProblem::BadEscape);
    path += byte;
    i += 2;
  }
  if (path.empty() || path.front() != '/') return std::unexpected(UriProblem::NotAbsolute);
  // "." and ".." are judged after decoding: %2e%2e is the same climb.
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part == "." || part == "..") return std::unexpected(UriProblem::DotSegment);
    start = end + 1;
  }
  return path;
}

std::string folder_part(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::filesystem::path checked_save_folder(std::string_view uri, std::string_view this_host) {
  const auto path = file_uri_path(uri, this_host);
  if (!path) return {};
  const std::string folder = folder_part(*path);
  if (folder.empty()) return {};
  // Component by component with lstat: a link anywhere on the way is refused,
  // so the folder the target named is the one written to.
  std::string sofar;
  std::size_t start = 1;
  struct stat status {};
  if (::lstat("/", &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  while (start <= folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    if (end > start) {
      sofar += '/';
      sofar.append(folder, start, end - start);
      if (::lstat(sofar.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
    }
    start = end + 1;
  }
  return sofar.empty() ? std::filesystem::path("/") : std::filesystem::path(sofar);
}

std::string percent_encode_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (unreserved(byte) || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0f];
    }
  }
  return out;
}

std::string uri_list(const std::vector<std::filesystem::path>& paths) {
  std::string list;
  for (const std::filesystem::path& path : paths) {
    list += "file://";
    list += percent_encode_path(path.native());
    list += "\r\n";
  }
  return list;
}

}  // namespace platform::xdnd
