#include "settings/settings_json.h"

#include <array>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

constexpr std::array<std::pair<Lang, std::string_view>, 3> lang_codes{{
    {Lang::Pt, "Pt"},
    {Lang::En, "En"},
    {Lang::Es, "Es"},
}};

std::string_view lang_code(Lang lang) {
  for (const auto& [value, code] : lang_codes)
    if (value == lang) return code;
  return lang_codes[0].second;
}

bool read(const Json& value, bool& out) {
  if (!value.is_boolean()) return false;
  out = value.get<bool>();
  return true;
}

bool read(const Json& value, std::string& out) {
  if (!value.is_string()) return false;
  out = value.get_ref<const Json::string_t&>();
  return true;
}

// Only plain non-negative integers: -1, 1.5 and 1e3 are all the wrong type.
template <class Unsigned>
bool read(const Json& value, Unsigned& out) {
  if (!value.is_number_unsigned()) return false;
  const auto number = value.get<std::uint64_t>();
  if (number > std::numeric_limits<Unsigned>::max()) return false;
  out = static_cast<Unsigned>(number);
  return true;
}

bool read(const Json& value, Lang& out) {
  if (!value.is_string()) return false;
  for (const auto& [lang, code] : lang_codes) {
    if (value.get_ref<const Json::string_t&>() == code) {
      out = lang;
      return true;
    }
  }
  return false;
}

bool read(const Json& value, std::vector<std::string>& out) {
  if (!value.is_array()) return false;
  std::vector<std::string> paths;
  for (const Json& entry : value) {
    if (!entry.is_string()) return false;
    if (paths.size() < history_limit) paths.push_back(entry.get<std::string>());
  }
  out = std::move(paths);
  return true;
}

bool read(const Json& value, std::map<std::string, std::string>& out) {
  if (!value.is_object()) return false;
  std::map<std::string, std::string> entries;
  for (const auto& [key, entry] : value.items()) {
    if (!entry.is_string()) return false;
    entries.emplace(key, entry.get<std::string>());
  }
  out = std::move(entries);
  return true;
}

// Widths by column name. A cosmetic member: one that cannot be read is
// left out rather than costing the settings that matter.
void read_widths(const Json& value, std::map<std::string, std::uint32_t>& out) {
  if (!value.is_object()) return;
  std::map<std::string, std::uint32_t> widths;
  for (const auto& [key, entry] : value.items()) {
    std::uint32_t width = 0;
    if (read(entry, width)) widths.emplace(key, width);
  }
  out = std::move(widths);
}

struct Field {
  std::string_view name;
  bool (*read)(const Json&, Settings&);
};

// In stored order; the array form relies on it.
constexpr std::array<Field, 8> fields{{
    {"dark", [](const Json& v, Settings& s) { return read(v, s.dark); }},
    {"lang", [](const Json& v, Settings& s) { return read(v, s.lang); }},
    {"history", [](const Json& v, Settings& s) { return read(v, s.history); }},
    {"preset", [](const Json& v, Settings& s) { return read(v, s.preset); }},
    {"format", [](const Json& v, Settings& s) { return read(v, s.format); }},
    {"threads", [](const Json& v, Settings& s) { return read(v, s.threads); }},
    {"verify", [](const Json& v, Settings& s) { return read(v, s.verify); }},
    {"open_folder_after", [](const Json& v, Settings& s) { return read(v, s.open_folder_after); }},
}};

// Newer than the array form, so only ever stored in the object form.
constexpr Field name_encodings_field{"name_encodings",
                                     [](const Json& v, Settings& s) { return read(v, s.name_encodings); }};

std::optional<Settings> from_object(const Json& object) {
  Settings settings;
  for (const auto& [name, value] : object.items()) {
    for (const Field& field : fields) {
      if (field.name == name && !field.read(value, settings)) return std::nullopt;
    }
    if (name == name_encodings_field.name && !name_encodings_field.read(value, settings)) return std::nullopt;
    if (name == "browser_columns") read_widths(value, settings.browser_columns);
  }
  return settings;
}

std::optional<Settings> from_array(const Json& array) {
  if (array.size() != fields.size()) return std::nullopt;
  Settings settings;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].read(array[i], settings)) return std::nullopt;
  return settings;
}

// The library keeps the last of two equal members; we want to notice them.
std::optional<Json> parse_without_repeats(std::string_view text) {
  bool repeated = false;
  std::set<std::string, std::less<>> names;
  const Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 &&
        !names.insert(parsed.get<std::string>()).second)
      repeated = true;
    return true;
  };
  Json value = Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
  if (value.is_discarded() || repeated) return std::nullopt;
  return value;
}

}  // namespace

std::string settings_to_json(const Settings& settings) {
  nlohmann::ordered_json out;
  out["dark"] = settings.dark;
  out["lang"] = lang_code(settings.lang);
  out["history"] = settings.history;
  out["preset"] = settings.preset;
  out["format"] = settings.format;
  out["threads"] = settings.threads;
  out["verify"] = settings.verify;
  out["open_folder_after"] = settings.open_folder_after;
  if (!settings.name_encodings.empty()) out["name_encodings"] = settings.name_encodings;
  if (!settings.browser_columns.empty()) out["browser_columns"] = settings.browser_columns;
  // Paths need not be UTF-8; JSON text must be. A bad byte becomes U+FFFD
  // rather than costing the whole file.
  return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<Settings> settings_from_json(std::string_view text) {
  try {
    const std::optional<Json> value = parse_without_repeats(text);
    if (!value) return std::nullopt;
    if (value->is_object()) return from_object(*value);
    if (value->is_array()) return from_array(*value);
    return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool settings_json_holds_theme(std::string_view text) {
  if (!settings_from_json(text)) return false;
  const std::optional<Json> value = parse_without_repeats(text);
  return value && (value->is_array() || value->contains("dark"));
}
