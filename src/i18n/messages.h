#pragma once
// The interface texts in three languages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Lang : std::uint8_t { Pt, En, Es };

// The text of `key` in `lang`; an unknown key returns the key itself, so a
// missing message shows on screen instead of failing.
std::string_view tr(Lang lang, std::string_view key);

// The text of `key` in `lang`, or none: for the rows a caller may do without.
std::optional<std::string_view> find_message(Lang lang, std::string_view key);

// Called by tr() with every key the table lacks. The tests fail on it; the
// program sets none and shows the key. Returns the hook it replaces.
using MissingMessageHook = void (*)(std::string_view key);
MissingMessageHook set_missing_message_hook(MissingMessageHook hook);

// tr() with every "{n}" replaced by the plain decimal digits of n. For n = 1
// the singular form "<key>_one" is used where the table has one.
std::string tr_n(Lang lang, std::string_view key, std::uint64_t n);

// The name shown in the language picker, the same whatever the current language.
std::string_view language_name(Lang lang);

// `text` with every `placeholder` (for example "{v}") replaced by `value`.
std::string fill_placeholder(std::string_view text, std::string_view placeholder,
                             std::string_view value);

// The engine line of the settings and About windows: "engine_ok" with "{v}"
// the version the loaded engine reports (for example "26.02") and "{n}" its
// number of formats. An empty version drops "{v}" and the blank before it.
std::string tr_engine_ok(Lang lang, std::string_view version, std::uint64_t formats);
