#include "app/command_line.h"

#include <cstddef>

#include "base/utf8.h"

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

  CommandLine result;
  std::vector<std::filesystem::path> compress_list;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool has_next = i + 1 < args.size();
    if (arg == "--open") {
      if (has_next) result.mode = start::Open{args[++i]};
    } else if (arg == "--extract-here") {
      if (has_next) result.mode = start::ExtractHere{args[++i]};
    } else if (arg == "--compress") {
      compress_list.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    } else if (arg == "--screenshot") {
      if (has_next)
        result.screenshot = args[++i];
      else
        result.screenshot.reset();
    } else if (arg == "--selftest") {
      // Acts at once: nothing before it matters, nothing after it is read.
      return CommandLine{.mode = start::None{},
                         .screenshot = std::nullopt,
                         .selftest_dir = has_next ? args[i + 1] : "selftest",
                         .info = CommandLine::Info::None};
    } else if (arg == "--help" || arg == "--version") {
      CommandLine info;
      info.info = arg == "--help" ? CommandLine::Info::Help : CommandLine::Info::Version;
      return info;
    } else if (arg.starts_with("--")) {
      // Unknown options are ignored.
    } else {
      result.mode = start::Open{arg};
    }
  }
  if (!compress_list.empty()) result.mode = start::Compress{std::move(compress_list)};
  return result;
}
