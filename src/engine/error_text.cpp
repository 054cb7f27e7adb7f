#include "engine/error_text.h"

#include <string_view>

namespace {

// The singular form ("<key>_one") where the count {n} is 1 and the table has one.
std::string_view message_text(const EngineError& error, Lang lang) {
  const std::string_view key = message_key(error.code);
  if (key.empty()) return {};
  for (const auto& [name, value] : error.values) {
    if (name != "n" || value != "1") continue;
    const std::string singular = std::string(key) + "_one";
    if (const auto one = find_message(lang, singular)) return *one;
  }
  return tr(lang, key);
}

}  // namespace

std::string describe_message(const EngineError& error, Lang lang) {
  std::string text(message_text(error, lang));
  // A code from outside the engine's category: its own words are all we have.
  if (text.empty()) text = error.code.message();
  for (const auto& [name, value] : error.values) text = fill_placeholder(text, "{" + name + "}", value);
  for (const EngineError& cause : error.causes) {
    const std::string said = describe(cause, lang);
    if (text.find("{cause}") != std::string::npos)
      text = fill_placeholder(text, "{cause}", said);
    else
      text += " (" + said + ")";
  }
  if (!error.system_text.empty()) text += ": " + error.system_text;
  return text;
}

std::string describe(const EngineError& error, Lang lang) {
  const std::string message = describe_message(error, lang);
  return error.path.empty() ? message : error.path + ": " + message;
}

std::vector<std::string> describe_all(const std::vector<EngineError>& errors, Lang lang) {
  std::vector<std::string> lines;
  lines.reserve(errors.size());
  for (const EngineError& error : errors) lines.push_back(describe(error, lang));
  return lines;
}
