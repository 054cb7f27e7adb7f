// The entry point: read the command line, run the self-test or open the
// window and draw App in it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/window_options.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/instance_handover.h"
#include "platform/path_text.h"
#include "selftest/selftest.h"
#include "sevenzip/character_locale.h"
#include "version.h"

namespace {

int fail(const std::string& message) {
  if (!platform::attach_parent_console()) platform::show_startup_error("Error: " + message);
  std::fprintf(stderr, "Error: %s\n", message.c_str());
  return 1;
}

// --help and --version print where the program was started from.
int print(const char* text) {
  platform::attach_parent_console();
  return std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
}

int selftest_mode(const std::filesystem::path& folder) {
  std::error_code ignored;  // the self-test reports a folder it cannot use
  std::filesystem::create_directories(folder, ignored);
  return run_selftest(folder) ? 0 : 1;
}

// Explorer starts one process per selected file: the first gathers the paths
// of the others into its own start, which then ends. False when this
// process handed its paths over and has nothing left to do.
bool gather_other_starts(CommandLine& command_line) {
  std::vector<std::filesystem::path>* paths = nullptr;
  std::vector<std::filesystem::path> first;
  std::string kind;
  if (auto* compress = std::get_if<start::Compress>(&command_line.mode)) {
    kind = "compress";
    paths = &compress->paths;
  } else if (auto* here = std::get_if<start::ExtractHere>(&command_line.mode)) {
    kind = "extract-here";
    first = {here->path};
    paths = &here->then;
  } else {
    return true;
  }
  std::vector<std::string> mine;
  for (const auto& path : first.empty() ? *paths : first) mine.push_back(platform::path_to_utf8(path));
  const auto others = platform::hand_over_or_gather(kind, mine);
  if (!others) return false;
  for (const auto& path : *others) paths->push_back(platform::path_from_utf8(path));
  return true;
}

int run_window(const CommandLine& command_line) {
  auto window = MainWindow::create(program_window_options(command_line.screenshot.has_value()));
  if (!window) return fail(window.error());
  {
    App app(desktop_services(**window), command_line.mode, command_line.screenshot);
    (*window)->run(app);
  }
  window->reset();
  // A job may still be running on a worker thread; its partial output stays as
  // the engine left it. End here, without tearing down static state under it.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  sevenzip::use_environment_locale();
  auto command_line = parse_command_line(platform::command_line_arguments(argc, argv));
  if (!command_line) return fail(command_line.error());
  // Jobs and the history need whole paths: a bare name has no parent folder.
  std::error_code no_folder;
  if (const auto current = std::filesystem::current_path(no_folder); !no_folder)
    make_paths_absolute(*command_line, current);
  if (!gather_other_starts(*command_line)) return 0;
  if (command_line->info == CommandLine::Info::Help) return print(kUsageText);
  if (command_line->info == CommandLine::Info::Version) return print("Ulmora Zip " ULMORA_VERSION "\n");
  if (command_line->selftest_dir) return selftest_mode(*command_line->selftest_dir);
  return run_window(*command_line);
}
