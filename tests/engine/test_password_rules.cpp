#include "engine/password_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StrengthCase {
  std::string password;
  PasswordStrength strength;
  double bits;
};

void PrintTo(const StrengthCase& c, std::ostream* os) { *os << "[" << c.password << "]"; }

class PasswordStrengthGrades : public ::testing::TestWithParam<StrengthCase> {};

TEST_P(PasswordStrengthGrades, ByPoolLengthAndCommonList) {
  const auto& c = GetParam();
  const auto grade = password_strength(c.password);
  EXPECT_EQ(grade.strength, c.strength);
  EXPECT_NEAR(grade.bits, c.bits, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordStrengthGrades,
    ::testing::Values(
        StrengthCase{"", PasswordStrength::None, 0.0},
        // Eight different lower-case letters: log2(26) * 8.
        StrengthCase{"bcdfghjk", PasswordStrength::Fair, 37.6},
        StrengthCase{"bcdfghj1", PasswordStrength::Good, 41.4},
        // All four ASCII classes, twelve different characters: log2(95) * 12.
        StrengthCase{"aB3$cD4%eF5&", PasswordStrength::Strong, 78.8},
        // One letter twelve times: E = 1 + 0.35 * 11.
        StrengthCase{"zzzzzzzzzzzz", PasswordStrength::Weak, 22.8},
        // A list entry in 11 bytes is weak and capped; in 12 bytes it is graded by bits.
        StrengthCase{"Xy$password", PasswordStrength::Weak, 20.0},
        StrengthCase{"Xy$%password", PasswordStrength::Strong, 72.7},
        StrengthCase{"PASSWORD", PasswordStrength::Weak, 20.0},
        StrengthCase{"ContraSeña", PasswordStrength::Weak, 20.0},
        StrengthCase{"ContraSeña!", PasswordStrength::Strong, 74.3},
        // Non-ASCII adds 60 to the pool; code points, not bytes, are counted.
        StrengthCase{"çãé", PasswordStrength::Weak, 17.7},
        // Only control characters: pool 1.
        StrengthCase{"\t\t", PasswordStrength::Weak, 0.0}));

TEST(StrengthKey, NamesEachGrade) {
  EXPECT_EQ(strength_key(PasswordStrength::None), "s_none");
  EXPECT_EQ(strength_key(PasswordStrength::Strong), "s_strong");
}

TEST(CheckZipPassword, RefusesNonAsciiAndLongAesPasswords) {
  const std::string ninety_nine(99, 'a'), hundred(100, 'a');
  const struct {
    std::string password;
    bool aes;
    std::optional<std::string_view> key;
  } cases[] = {
      {"pão", true, "zip_pw_ascii"},      {"pão", false, "zip_pw_ascii"},
      {"a\tb", true, "zip_pw_ascii"},     {"a\tb", false, "zip_pw_ascii"},
      {ninety_nine, true, std::nullopt},  {hundred, true, "zip_pw_long"},
      {hundred, false, std::nullopt},     {"~!@ #$", true, std::nullopt},
      {"a\x7f", true, std::nullopt},      {"\xff", true, "zip_pw_ascii"},
  };
  for (const auto& c : cases) EXPECT_EQ(check_zip_password(c.password, c.aes), c.key) << c.password;
}

}  // namespace
