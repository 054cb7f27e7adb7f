#include "engine/part_names.h"
#include "platform/path_text.h"

#include <optional>
#include <regex>
#include <sstream>
#include <system_error>

namespace {

bool is_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool ends_with_ignoring_case(const std::string& text, const std::string& tail) {
  if (tail.size() > text.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char a = text[text.size() - tail.size() + i];
    char b = tail[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The first existing sibling among `names`.
std::optional<std::filesystem::path> first_existing(const std::filesystem::path& folder,
                                                    const std::vector<std::string>& names) {
  for (const auto& name : names) {
    if (is_file(folder / platform::path_from_utf8(name))) return folder / platform::path_from_utf8(name);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path opening_part(const std::filesystem::path& path) {
  const std::string name = platform::path_to_utf8(path.filename());
  const auto folder = path.parent_path();
  std::smatch match;
  // A split zip keeps its directory in the last part, x.zip.
  static const std::regex zip_part(R"(^(.+)\.([zZ])[0-9]{2,}$)");
  if (std::regex_match(name, match, zip_part)) {
    const std::string base = match[1];
    const bool upper = match[2] == "Z";
    if (auto found = first_existing(folder, upper ? std::vector<std::string>{base + ".ZIP", base + ".zip"}
                                                  : std::vector<std::string>{base + ".zip", base + ".ZIP"})) {
      return *found;
    }
    return path;
  }
  static const std::regex rar_part(R"(^(.+)\.([pP][aA][rR][tT])([0-9]+)\.([rR][aA][rR])$)");
  if (std::regex_match(name, match, rar_part)) {
    const std::string digits = match[3];
    std::string first = std::string(digits.size() - 1, '0') + "1";
    const auto candidate = folder / platform::path_from_utf8(std::string(match[1]) + "." + std::string(match[2]) + first + "." +
                                     std::string(match[4]));
    return is_file(candidate) ? candidate : path;
  }
  static const std::regex old_rar_part(R"(^(.+)\.([rR])[0-9]{2,}$)");
  if (std::regex_match(name, match, old_rar_part)) {
    const std::string base = match[1];
    if (auto found = first_existing(folder, {base + (match[2] == "R" ? ".RAR" : ".rar"), base + ".rar"})) {
      return *found;
    }
  }
  return path;
}

std::string stream_item_name(const std::string& archive_name, const std::vector<std::string>& extensions,
                             const std::string& add_extensions) {
  std::vector<std::string> adds;
  std::istringstream words(add_extensions);
  for (std::string word; words >> word;) adds.push_back(word == "*" ? std::string() : word);
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    const std::string tail = "." + extensions[i];
    if (archive_name.size() > tail.size() && ends_with_ignoring_case(archive_name, tail)) {
      return archive_name.substr(0, archive_name.size() - tail.size()) + (i < adds.size() ? adds[i] : "");
    }
  }
  const std::string add = adds.empty() ? std::string() : adds.front();
  const auto dot = archive_name.rfind('.');
  if (dot != std::string::npos && dot > 0) return archive_name.substr(0, dot) + add;
  return archive_name + (add.empty() ? "~" : add);
}
