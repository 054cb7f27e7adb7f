#include "engine/password_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/utf8.h"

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

bool is_ascii_punctuation(char32_t c) {
  return (c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}

}  // namespace

PasswordGrade password_strength(std::string_view password) {
  if (password.empty()) return {PasswordStrength::None, 0.0};
  const std::u32string chars = base::decode_utf8(password);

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

  const std::string lowered = base::lower_case(password);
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
  const std::u32string chars = base::decode_utf8(password);
  if (std::ranges::any_of(chars, [](char32_t c) { return c < 0x20 || c > 0x7F; })) return "zip_pw_ascii";
  if (aes && chars.size() > ZIP_AES_MAX_CHARS) return "zip_pw_long";
  return std::nullopt;
}
