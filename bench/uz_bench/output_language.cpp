#include "output_language.h"

#include <cstdio>
#include <optional>

#include "engine/error_text.h"

namespace {

Lang chosen = Lang::En;

std::optional<Lang> language_named(const std::string& name) {
  if (name == "en") return Lang::En;
  if (name == "pt") return Lang::Pt;
  if (name == "es") return Lang::Es;
  return std::nullopt;
}

}  // namespace

bool take_language_option(std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--lang") continue;
    if (i + 1 >= args.size()) return false;
    const auto lang = language_named(args[i + 1]);
    if (!lang) return false;
    chosen = *lang;
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return true;
  }
  return true;
}

Lang output_language() { return chosen; }

void print_line(const EngineError& line) { std::fprintf(stderr, "%s\n", describe(line, chosen).c_str()); }

void print_lines(const std::vector<EngineError>& lines) {
  for (const EngineError& line : lines) print_line(line);
}

void print_open_failure(EngineError error, const std::string& archive) {
  // Why it is not an archive, when known, says more than "not an archive".
  if (error.code == EngineErrc::not_archive && !error.causes.empty()) error = error.causes.front();
  if (error.path.empty()) error.path = archive;
  print_line(error);
}

std::string error_name(const EngineError& error) {
  const std::string_view key = message_key(error.code);
  return std::string(key.starts_with("e_") ? key.substr(2) : key);
}
