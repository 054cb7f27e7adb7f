#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::vector<std::string> args;
  StartMode mode;
  std::optional<std::filesystem::path> screenshot = std::nullopt;
  std::optional<std::filesystem::path> selftest = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "args:";
  for (const auto& a : c.args) *os << " [" << a << "]";
}

class CommandLineGrammar : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineGrammar, ReadsModeScreenshotAndSelftest) {
  const Case& c = GetParam();
  auto parsed = parse_command_line(c.args);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->mode, c.mode);
  EXPECT_EQ(parsed->screenshot, c.screenshot);
  EXPECT_EQ(parsed->selftest_dir, c.selftest);
}

using start::Compress, start::ExtractHere, start::None, start::Open;

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineGrammar,
    ::testing::Values(
        Case{{}, None{}},
        Case{{"a.7z", "b.zip"}, Open{"b.zip"}},
        Case{{"--open", "a.7z", "--extract-here", "b.7z"}, ExtractHere{"b.7z"}},
        Case{{"--extract-here", "b.7z", "--open", "a.7z"}, Open{"a.7z"}},
        Case{{"--extract-here", "a.7z", "--compress", "x", "y"}, Compress{{"x", "y"}}},
        Case{{"--compress", "--open", "a.7z"}, Compress{{"--open", "a.7z"}}},
        Case{{"--compress"}, None{}},
        Case{{"a.7z", "--compress"}, Open{"a.7z"}},
        Case{{"--open"}, None{}},
        Case{{"--open", "--compress"}, Open{"--compress"}},
        Case{{"--verbose", "a.7z"}, Open{"a.7z"}},
        Case{{"--Open", "a.7z"}, Open{"a.7z"}},
        Case{{"-"}, Open{"-"}},
        Case{{""}, Open{""}},
        Case{{"x"}, Open{"x"}},
        Case{{"--screenshot", "shot.png", "a.7z"}, Open{"a.7z"}, "shot.png"},
        Case{{"--screenshot", "a.png", "--screenshot", "b.png"}, None{}, "b.png"},
        Case{{"--screenshot", "a.png", "--screenshot"}, None{}},
        Case{{"--selftest"}, None{}, std::nullopt, "selftest"},
        Case{{"--selftest", "out", "--open", "a.7z"}, None{}, std::nullopt, "out"},
        Case{{"--open", "a.7z", "--selftest", "--open"}, None{}, std::nullopt, "--open"},
        Case{{"--compress", "--selftest"}, Compress{{"--selftest"}}},
        Case{{"ação.7z"}, Open{"ação.7z"}}));

TEST(CommandLine, RejectsArgumentsThatAreNotUtf8) {
  for (std::string bad : {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
    auto parsed = parse_command_line({"--open", bad});
    EXPECT_FALSE(parsed.has_value()) << bad;
  }
}

}  // namespace

TEST(CommandLine, HelpAndVersionActWhenReached) {
  struct InfoCase {
    std::vector<std::string> args;
    CommandLine::Info info;
  };
  const InfoCase cases[] = {
      {{"--help"}, CommandLine::Info::Help},
      {{"a.7z", "--version", "--help"}, CommandLine::Info::Version},
      {{"--open", "--help"}, CommandLine::Info::None},
      {{"--compress", "x", "--help"}, CommandLine::Info::None},
      {{"--selftest", "--help"}, CommandLine::Info::None},
  };
  for (const InfoCase& c : cases) {
    auto parsed = parse_command_line(c.args);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->info, c.info) << c.args.front();
  }
}
