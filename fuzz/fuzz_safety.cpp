// Item paths from a hostile archive through the naming rules of extraction.
//
// Invariants:
// Under both the Linux and the Windows naming rules:
// - safe_relative_path is relative, has no empty, "." or ".." component, no
//   separator, drive, control character (nor, under Windows rules, a
//   character Windows reserves) inside a component, and (Windows rules) no
//   component that starts or ends with a blank or ends with a dot; joined
//   to any destination it stays strictly inside it; cleaning it again changes
//   nothing and escapes_destination never flags it.
// - A file whose cleaned name is risky is flagged risky by is_risky_name on
//   the raw path, so the warning sees what will be written.
// - sanitize_component keeps the length and touches only the reserved bytes.
// - unique_name returns the first name the caller says is free, and a clean
//   name stays clean after renaming.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/safety.h"
#include "fuzz_check.h"

namespace {

// Control characters (DEL too) everywhere; the characters Windows forbids in names
// only under its rules (a Linux file name may hold them).
bool is_reserved(char c, NameRules rules) {
  if (static_cast<unsigned char>(c) < 32 || c == 0x7F) return true;
  return rules == NameRules::Windows &&
         (c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*');
}

void check_component(const std::string& component, std::string_view input, NameRules rules) {
  FUZZ_CHECK(!component.empty(), input);
  FUZZ_CHECK(component != "." && component != "..", input);
  FUZZ_CHECK(component.find_first_of("/\\") == std::string::npos, input);
  for (const char c : component) FUZZ_CHECK(!is_reserved(c, rules), input);
  // Windows drops a trailing blank or dot (and "a." would then be "a"); a
  // Linux name keeps them as they are.
  if (rules == NameRules::Windows) {
    FUZZ_CHECK(component.front() != ' ', input);
    FUZZ_CHECK(component.back() != ' ' && component.back() != '.', input);
  }
}

void check_relative_path(std::string_view input, NameRules rules) {
  const auto components = safe_components(input, rules);
  const std::filesystem::path relative = safe_relative_path(input, rules);
  for (const auto& component : components) check_component(component, input, rules);
  FUZZ_CHECK(relative.is_relative() && !relative.has_root_name() && !relative.has_root_directory(), input);
  FUZZ_CHECK(components.empty() == relative.empty(), input);

  const std::string text = relative.generic_string();
  FUZZ_CHECK(!escapes_destination(text, rules), input);
  FUZZ_CHECK(safe_relative_path(text, rules) == relative, input);

  for (const std::filesystem::path destination : {"/", "/srv/dest", "relative/dest"}) {
    const auto joined = (destination / relative).lexically_normal();
    const auto inside = joined.lexically_relative(destination.lexically_normal());
    FUZZ_CHECK(!inside.empty() || relative.empty(), input);
    FUZZ_CHECK(inside.empty() || *inside.begin() != "..", input);
  }

  if (!components.empty() && is_risky_name(components.back())) FUZZ_CHECK(is_risky_name(input), input);
}

void check_sanitize(std::string_view input, NameRules rules) {
  const std::string clean = sanitize_component(input, rules);
  FUZZ_CHECK(clean.size() == input.size(), input);
  for (std::size_t i = 0; i < input.size(); ++i) {
    FUZZ_CHECK(is_reserved(input[i], rules) ? clean[i] == '_' : clean[i] == input[i], input);
  }
}

void check_unique_name(std::string_view input) {
  if (input.empty()) return;
  // The first byte says how many candidates are already taken.
  const std::size_t taken_count = static_cast<unsigned char>(input[0]);
  const std::string name(input.substr(1));
  std::size_t asked = 0;
  std::string last_free;
  const std::optional<std::string> found = unique_name(name, [&](const std::string& candidate) {
    ++asked;
    if (asked <= taken_count) return true;
    last_free = candidate;
    return false;
  });
  // At most 255 names are taken: far below the point where it gives up.
  FUZZ_CHECK(found.has_value(), input);
  const std::string& result = *found;
  FUZZ_CHECK(asked == taken_count + 1, input);
  FUZZ_CHECK(result == last_free, input);
  FUZZ_CHECK(result != name, input);
  FUZZ_CHECK(result.find("_" + std::to_string(taken_count + 1)) != std::string::npos, input);
  const auto clean = safe_components(name);
  if (clean.size() == 1 && clean.front() == name) {
    const auto renamed = safe_components(result);
    FUZZ_CHECK(renamed.size() == 1 && renamed.front() == result, input);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const NameRules rules : {NameRules::Posix, NameRules::Windows}) {
    check_relative_path(input, rules);
    check_sanitize(input, rules);
  }
  check_unique_name(input);
  return 0;
}
