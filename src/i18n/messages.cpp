#include "i18n/messages.h"
#include "i18n/plural.h"

#include <array>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "i18n/message_table.h"

namespace {

using TextMap = std::unordered_map<std::string_view, std::string_view>;

// One key-to-text map per language, built on the first lookup. The map
// entries point into the constant table, so nothing is copied.
const std::array<TextMap, 3>& text_maps() {
  static const std::array<TextMap, 3> maps = [] {
    std::array<TextMap, 3> built;
    auto rows = message_table();
    for (auto& map : built) map.reserve(rows.size());
    // The first row of a key wins, so this system's own rows go in first.
    for (const auto& table : {platform_message_table(), rows}) {
      for (const MessageRow& row : table) {
        built[static_cast<std::size_t>(Lang::Pt)].emplace(row.key, row.pt);
        built[static_cast<std::size_t>(Lang::En)].emplace(row.key, row.en);
        built[static_cast<std::size_t>(Lang::Es)].emplace(row.key, row.es);
      }
    }
    return built;
  }();
  return maps;
}

MissingMessageHook missing_message_hook = nullptr;

}  // namespace

std::optional<std::string_view> find_message(Lang lang, std::string_view key) {
  const auto index = static_cast<std::size_t>(lang);
  const auto& maps = text_maps();
  if (index >= maps.size()) return std::nullopt;
  const TextMap& map = maps[index];
  auto found = map.find(key);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

std::string_view tr(Lang lang, std::string_view key) {
  if (const auto text = find_message(lang, key)) return *text;
  if (missing_message_hook) missing_message_hook(key);
  return key;
}

MissingMessageHook set_missing_message_hook(MissingMessageHook hook) {
  return std::exchange(missing_message_hook, hook);
}

std::string fill_placeholder(std::string_view text, std::string_view placeholder,
                             std::string_view value) {
  if (placeholder.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() + value.size());
  for (;;) {
    auto at = text.find(placeholder);
    if (at == std::string_view::npos) break;
    out.append(text.substr(0, at));
    out.append(value);
    text.remove_prefix(at + placeholder.size());
  }
  out.append(text);
  return out;
}

std::string_view tr_for_count(Lang lang, std::string_view key, bool one) {
  if (one) {
    if (const auto singular = find_message(lang, std::string(key) + "_one")) return *singular;
  }
  return tr(lang, key);
}

std::string tr_n(Lang lang, std::string_view key, std::uint64_t n) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  return fill_placeholder(tr_for_count(lang, key, n == 1), "{n}", std::string_view(digits, end));
}

std::string tr_engine_ok(Lang lang, std::string_view version, std::uint64_t formats) {
  std::string with_count = tr_n(lang, "engine_ok", formats);
  if (version.empty()) return fill_placeholder(with_count, " {v}", "");
  return fill_placeholder(with_count, "{v}", version);
}

std::string_view language_name(Lang lang) {
  switch (lang) {
    case Lang::Pt: return "Português (Brasil)";
    case Lang::En: return "English";
    case Lang::Es: return "Español";
  }
  return "";
}
