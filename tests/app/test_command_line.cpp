#include "app/command_line.h"

#include "platform/path_text.h"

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
        Case{{"ação.7z"}, Open{std::filesystem::path(u8"ação.7z")}},
        // "--" ends the options: names that look like options are paths.
        Case{{"--", "--open"}, Open{"--open"}},
        Case{{"--", "-a.7z", "--help"}, Open{"--help"}},
        Case{{"--screenshot", "s.png", "--", "--screenshot"}, Open{"--screenshot"}, "s.png"},
        Case{{"--compress", "--", "-a.txt", "--b"}, Compress{{"-a.txt", "--b"}}},
        Case{{"--", "--compress", "x"}, Open{"x"}}));

TEST(CommandLine, UnicodeArgumentsBecomeTheSamePaths) {
  auto parsed = parse_command_line({"--compress", "Relatório ção.txt", "日本語", "emoji 😀"});
  ASSERT_TRUE(parsed.has_value());
  const auto& paths = std::get<Compress>(parsed->mode).paths;
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0], std::filesystem::path(u8"Relatório ção.txt"));
  EXPECT_EQ(paths[1], std::filesystem::path(u8"日本語"));
  EXPECT_EQ(paths[2], std::filesystem::path(u8"emoji 😀"));
}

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

namespace {

// The folder the program was started in, as this system writes one.
std::filesystem::path started_in() {
#ifdef _WIN32
  return L"C:\\Users\\Zé\\Documentos";
#else
  return "/home/zé/documentos";
#endif
}

std::filesystem::path in(const std::filesystem::path& folder, std::initializer_list<const char8_t*> parts) {
  std::filesystem::path out = folder;
  for (const char8_t* part : parts) out /= std::filesystem::path(part);
  return out;
}

}  // namespace

// "ulmora-zip --extract-here project-1.0.tar.gz" typed in the archive's own
// folder once gave a path with no parent folder, and extracting aborted.
TEST(CommandLine, PathsAreMadeAbsoluteAgainstTheStartFolder) {
  const auto folder = started_in();
  struct PathCase {
    std::vector<std::string> args;
    std::filesystem::path expected;
  };
  const PathCase cases[] = {
      {{"--extract-here", "project-1.0.tar.gz"}, in(folder, {u8"project-1.0.tar.gz"})},
      {{"--extract-here", "./x.zip"}, in(folder, {u8"x.zip"})},
      {{"--open", "../x.zip"}, in(folder, {u8"..", u8"x.zip"})},
      {{"sub/./a b.7z"}, in(folder, {u8"sub", u8"a b.7z"})},
      {{"Relatório ção.zip"}, in(folder, {u8"Relatório ção.zip"})},
      {{"--", "-dash.7z"}, in(folder, {u8"-dash.7z"})},
      {{"--", "--dashes.7z"}, in(folder, {u8"--dashes.7z"})},
      {{platform::path_to_utf8(in(folder, {u8"abs.7z"}))}, in(folder, {u8"abs.7z"})},
  };
  for (const PathCase& c : cases) {
    auto parsed = parse_command_line(c.args);
    ASSERT_TRUE(parsed.has_value());
    make_paths_absolute(*parsed, folder);
    const auto* path = std::get_if<Open>(&parsed->mode);
    const auto* here = std::get_if<ExtractHere>(&parsed->mode);
    ASSERT_TRUE(path || here) << c.args.back();
    const auto& got = path ? path->path : here->path;
    EXPECT_EQ(got, c.expected) << c.args.back();
    EXPECT_FALSE(got.parent_path().empty()) << c.args.back();
  }
}

TEST(CommandLine, EveryKindOfPathIsMadeAbsolute) {
  const auto folder = started_in();
  auto parsed = parse_command_line({"--screenshot", "shot.png", "--compress", "a.txt", "./日本語", "emoji 😀"});
  ASSERT_TRUE(parsed.has_value());
  make_paths_absolute(*parsed, folder);
  EXPECT_EQ(parsed->screenshot, in(folder, {u8"shot.png"}));
  EXPECT_EQ(std::get<Compress>(parsed->mode).paths,
            (std::vector{in(folder, {u8"a.txt"}), in(folder, {u8"日本語"}), in(folder, {u8"emoji 😀"})}));

  auto selftest = parse_command_line({"--selftest"});
  ASSERT_TRUE(selftest.has_value());
  make_paths_absolute(*selftest, folder);
  EXPECT_EQ(selftest->selftest_dir, in(folder, {u8"selftest"}));

  // An empty argument names nothing: it stays empty and opening it fails.
  auto empty = parse_command_line({""});
  ASSERT_TRUE(empty.has_value());
  make_paths_absolute(*empty, folder);
  EXPECT_EQ(empty->mode, StartMode{Open{""}});
}
