#pragma once
// The interface texts in three languages.
#include <cstdint>
#include <string>
#include <string_view>

enum class Lang : std::uint8_t { Pt, En, Es };

// The text of `key` in `lang`; an unknown key returns the key itself, so a
// missing message shows on screen instead of failing.
std::string_view tr(Lang lang, std::string_view key);

// tr() with every "{n}" replaced by the plain decimal digits of n.
std::string tr_n(Lang lang, std::string_view key, std::uint64_t n);

// The name shown in the language picker, the same whatever the current language.
std::string_view language_name(Lang lang);
