#pragma once
// What the command line asks for: one start action, a screenshot target, or
// an immediate self-test.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace start {
struct None {
  bool operator==(const None&) const = default;
};
struct Compress {
  std::vector<std::filesystem::path> paths;
  bool operator==(const Compress&) const = default;
};
struct Open {
  std::filesystem::path path;
  bool operator==(const Open&) const = default;
};
struct ExtractHere {
  std::filesystem::path path;
  // Archives handed over by other starts (Windows): extracted one after another.
  std::vector<std::filesystem::path> then = {};
  bool operator==(const ExtractHere&) const = default;
};
}  // namespace start

using StartMode = std::variant<start::None, start::Compress, start::Open, start::ExtractHere>;

struct CommandLine {
  StartMode mode = start::None{};
  std::optional<std::filesystem::path> screenshot;
  // Set when "--selftest" was reached; the folder to run it in.
  std::optional<std::filesystem::path> selftest_dir;
  // "--help" or "--version" was reached: print, exit, open no window.
  enum class Info { None, Help, Version } info = Info::None;
};

// What "--help" prints.
extern const char* const kUsageText;

// Reads the arguments after the program name. Fails with a message when an
// argument is not valid UTF-8, since it could not be shown or passed on as text.
// A "--" ends the options: every argument after it is a path.
std::expected<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args);

// Every path of `command_line` made absolute against `current_folder`, the
// folder the program was started in, so that a name typed in an archive's
// own folder still has a parent folder to extract into. "." parts are
// dropped; ".." parts stay, as the system resolves them through links.
void make_paths_absolute(CommandLine& command_line, const std::filesystem::path& current_folder);
