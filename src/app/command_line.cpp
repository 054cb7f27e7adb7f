#include "app/command_line.h"

#include <cstddef>
#include <system_error>
#include <type_traits>

#include "base/utf8.h"
#include "platform/path_text.h"

const char* const kUsageText =
    "Usage: ulmora-zip [ARCHIVE]\n"
    "       ulmora-zip --open ARCHIVE\n"
    "       ulmora-zip --extract-here ARCHIVE\n"
    "       ulmora-zip --compress PATH...\n"
    "       ulmora-zip --selftest [DIR]\n"
    "       ulmora-zip --screenshot FILE.png [ARCHIVE]\n"
    "\n"
    "  ARCHIVE, --open      open an archive and show its contents\n"
    "  --extract-here       extract an archive into a folder beside it\n"
    "  --compress           compress the files and folders that follow\n"
    "  --selftest           run the self-test; its report goes to DIR/selftest.txt\n"
    "  --screenshot         save a picture of the window to FILE.png, then close\n"
    "  --help, --version    print this text or the version, then exit\n";

std::expected<CommandLine, std::string> parse_command_line(const std::vector<std::string>& args) {
  for (const auto& arg : args)
    if (!base::is_valid_utf8(arg)) return std::unexpected("an argument is not valid UTF-8 text");

  const auto path = [](const std::string& arg) { return platform::path_from_utf8(arg); };
  CommandLine result;
  std::vector<std::filesystem::path> compress_list;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_next = i + 1 < args.size();
    if (options_ended) {
      result.mode = start::Open{path(arg)};
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--open") {
      if (has_next) result.mode = start::Open{path(args[++i])};
    } else if (arg == "--extract-here") {
      if (has_next) result.mode = start::ExtractHere{path(args[++i])};
    } else if (arg == "--compress") {
      std::size_t first = i + 1;
      if (first < args.size() && args[first] == "--") ++first;  // "--compress -- -a.txt"
      for (std::size_t k = first; k < args.size(); ++k) compress_list.push_back(path(args[k]));
      break;
    } else if (arg == "--screenshot") {
      if (has_next)
        result.screenshot = path(args[++i]);
      else
        result.screenshot.reset();
    } else if (arg == "--selftest") {
      // Acts at once: nothing before it matters, nothing after it is read.
      return CommandLine{.mode = start::None{},
                         .screenshot = std::nullopt,
                         .selftest_dir = path(has_next ? args[i + 1] : "selftest"),
                         .info = CommandLine::Info::None};
    } else if (arg == "--help" || arg == "--version") {
      CommandLine info;
      info.info = arg == "--help" ? CommandLine::Info::Help : CommandLine::Info::Version;
      return info;
    } else if (arg.starts_with("--")) {
      // Unknown options are ignored.
    } else {
      result.mode = start::Open{path(arg)};
    }
  }
  if (!compress_list.empty()) result.mode = start::Compress{std::move(compress_list)};
  return result;
}

namespace {

std::filesystem::path absolute(const std::filesystem::path& path, const std::filesystem::path& current_folder) {
  if (path.empty()) return path;  // no name: nothing to resolve, and opening it fails with a message
  std::filesystem::path joined;
  if (path.is_absolute()) {
    joined = path;
  } else if (path.has_root_name()) {
    // "D:x" on Windows: relative to that drive's own current folder.
    std::error_code ignored;
    joined = std::filesystem::absolute(path, ignored);
  } else {
    joined = current_folder / path;
  }
  std::filesystem::path cleaned;
  for (const auto& part : joined)
    if (part != ".") cleaned /= part;
  // "x/." names the folder x, and a trailing separator a folder: keep that.
  if (!joined.has_filename() || joined.filename() == ".") cleaned /= "";
  return cleaned;
}

}  // namespace

void make_paths_absolute(CommandLine& command_line, const std::filesystem::path& current_folder) {
  const auto resolve = [&](std::filesystem::path& path) { path = absolute(path, current_folder); };
  std::visit(
      [&](auto& mode) {
        using Mode = std::decay_t<decltype(mode)>;
        if constexpr (std::is_same_v<Mode, start::Compress>) {
          for (auto& path : mode.paths) resolve(path);
        } else if constexpr (!std::is_same_v<Mode, start::None>) {
          resolve(mode.path);
        }
      },
      command_line.mode);
  if (command_line.screenshot) resolve(*command_line.screenshot);
  if (command_line.selftest_dir) resolve(*command_line.selftest_dir);
}
