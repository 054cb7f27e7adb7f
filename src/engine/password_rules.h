#pragma once
// How strong a password is, and which passwords ZIP encryption can take.
#include <cstdint>
#include <optional>
#include <string_view>

enum class PasswordStrength : std::uint8_t { None, Weak, Fair, Good, Strong };

struct PasswordGrade {
  PasswordStrength strength = PasswordStrength::None;
  // Estimated entropy, drawn as the strength bar.
  double bits = 0.0;
};

// Grades a UTF-8 password by its character pool and length, counting
// repeated characters only partly; short texts that contain a well-known
// password are Weak whatever their length.
PasswordGrade password_strength(std::string_view password);

// The message key of the grade ("s_none" ... "s_strong").
std::string_view strength_key(PasswordStrength strength);

// The message key of the ZIP rule a password breaks ("zip_pw_ascii" or
// "zip_pw_long"), or none. `aes` is false when ZipCrypto is chosen.
std::optional<std::string_view> check_zip_password(std::string_view password, bool aes);
