#include "engine/password_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <set>
#include <string>
#include <vector>

namespace {

// Well-known weak passwords, lower case. Any of them inside a short password
// makes it weak.
constexpr std::array<std::string_view, 17> COMMON_PASSWORDS{
    "123456", "password", "123456789", "12345",    "12345678",  "qwerty",
    "abc123", "111111",   "123123",    "senha",    "iloveyou",  "dragon",
    "monkey", "passw0rd", "qwerty123", "admin",    "contraseña",
};

constexpr std::size_t LIST_CHECK_MAX_BYTES = 11;
constexpr double LIST_MATCH_MAX_BITS = 20.0;
constexpr double REPEAT_WEIGHT = 0.35;
constexpr std::size_t ZIP_AES_MAX_CHARS = 99;

// UTF-8 to code points; each byte of a malformed sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1, code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07u;
    }
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + k]);
      valid = (next & 0xC0u) == 0x80u;
      code = (code << 6) | (next & 0x3Fu);
    }
    valid = valid && !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000) &&
            !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF;
    out.push_back(valid ? code : U'\uFFFD');
    i += valid ? length : 1;
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Unicode lower case through the C.UTF-8 tables; ASCII only if they are missing.
std::string lower_case(std::u32string text) {
  static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale utf8{"C.UTF-8"};
      return &std::use_facet<std::ctype<wchar_t>>(utf8);
    } catch (...) {
      return nullptr;
    }
  }();
  for (char32_t& c : text) {
    if (facet)
      c = static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(c)));
    else if (c >= U'A' && c <= U'Z')
      c = c - U'A' + U'a';
  }
  return encode_utf8(text);
}

bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

}  // namespace

PasswordGrade password_strength(std::string_view password) {
  if (password.empty()) return {PasswordStrength::None, 0.0};
  const std::u32string chars = decode_utf8(password);

  auto contains = [&](auto predicate) { return std::ranges::any_of(chars, predicate); };
  int pool = 0;
  if (contains([](char32_t c) { return c >= U'a' && c <= U'z'; })) pool += 26;
  if (contains([](char32_t c) { return c >= U'A' && c <= U'Z'; })) pool += 26;
  if (contains([](char32_t c) { return c >= U'0' && c <= U'9'; })) pool += 10;
  if (contains(is_ascii_punctuation)) pool += 33;
  if (contains([](char32_t c) { return c > 0x7F; })) pool += 60;
  if (pool == 0) pool = 1;

  const auto n = static_cast<double>(chars.size());
  const auto d = static_cast<double>(std::set<char32_t>(chars.begin(), chars.end()).size());
  const double effective_length = d + REPEAT_WEIGHT * (n - d);
  const double bits = std::log2(static_cast<double>(pool)) * std::max(1.0, effective_length);

  const std::string lowered = lower_case(chars);
  if (lowered.size() <= LIST_CHECK_MAX_BYTES &&
      std::ranges::any_of(COMMON_PASSWORDS, [&](std::string_view common) {
        return lowered.find(common) != std::string::npos;
      }))
    return {PasswordStrength::Weak, std::min(bits, LIST_MATCH_MAX_BITS)};

  if (bits < 28) return {PasswordStrength::Weak, bits};
  if (bits < 40) return {PasswordStrength::Fair, bits};
  if (bits < 64) return {PasswordStrength::Good, bits};
  return {PasswordStrength::Strong, bits};
}

std::string_view strength_key(PasswordStrength strength) {
  switch (strength) {
    case PasswordStrength::None: return "s_none";
    case PasswordStrength::Weak: return "s_weak";
    case PasswordStrength::Fair: return "s_fair";
    case PasswordStrength::Good: return "s_good";
    case PasswordStrength::Strong: return "s_strong";
  }
  return "s_none";
}

std::optional<std::string_view> check_zip_password(std::string_view password, bool aes) {
  const std::u32string chars = decode_utf8(password);
  if (std::ranges::any_of(chars, [](char32_t c) { return c < 0x20 || c > 0x7F; })) return "zip_pw_ascii";
  if (aes && chars.size() > ZIP_AES_MAX_CHARS) return "zip_pw_long";
  return std::nullopt;
}
