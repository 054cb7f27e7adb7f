#include "engine/error_text.h"

#include <string_view>

#include "i18n/plural.h"

namespace {

// The singular form where the count {n} is 1.
std::string_view message_text(const EngineError& error, Lang lang) {
  const std::string_view key = message_key(error.code);
  if (key.empty()) return {};
  bool one = false;
  for (const auto& [name, value] : error.values) one = one || (name == "n" && value == "1");
  return tr_for_count(lang, key, one);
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
