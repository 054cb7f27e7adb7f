// The entry point: read the command line, run the self-test or open the window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "app/icon.h"
#include "app/main_window.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "selftest/selftest.h"
#include "sevenzip/character_locale.h"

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

int run_window(const CommandLine& command_line) {
  WindowOptions options;
  options.app_name = "Ulmora Zip";
  options.title = "Ulmora Zip " ULMORA_VERSION;
  options.width = 1120;
  options.height = 740;
  options.min_width = 880;
  options.min_height = 600;
  options.icon = window_icon();
  options.screenshot = command_line.screenshot.has_value();

  auto window = MainWindow::create(options);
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
  if (command_line->info == CommandLine::Info::Help) return print(kUsageText);
  if (command_line->info == CommandLine::Info::Version) return print("Ulmora Zip " ULMORA_VERSION "\n");
  if (command_line->selftest_dir) return selftest_mode(*command_line->selftest_dir);
  return run_window(*command_line);
}
