#include "platform/file_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

// Runs argv[0] from PATH with no terminal, no inherited descriptors and its
// own session, and waits for it; none when it exited with 0.
std::optional<DesktopFailure> run_and_wait(const std::vector<std::string>& args) {
  DesktopFailure failure{args.front(), {}, 0};
  const auto not_started = [&](int code) {
    failure.error = std::error_code(code, std::system_category());
    return failure;
  };
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (const int code = posix_spawn_file_actions_init(&actions); code != 0) return not_started(code);
  if (const int code = posix_spawnattr_init(&attributes); code != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return not_started(code);
  }
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A file manager started here may outlive us: it must not hold our archives open.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  sigset_t no_signals;
  sigset_t all_signals;
  sigemptyset(&no_signals);
  sigfillset(&all_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setsigdefault(&attributes, &all_signals);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                           POSIX_SPAWN_SETSID));

  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return not_started(spawned);

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return not_started(errno);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  // Killed by a signal counts as a failure too: 128 + the signal, as shells say.
  failure.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return failure;
}

// Runs the commands in order on a thread of its own until one works, then
// tells `done`. The thread reaps each child, so none is left a zombie, and
// lets the caller go on at once.
void run_in_background(std::vector<std::vector<std::string>> commands, DesktopDone done) {
  try {
    std::thread([commands = std::move(commands), done = std::move(done)] {
      std::optional<DesktopFailure> failure;
      for (const auto& command : commands) {
        failure = run_and_wait(command);
        if (!failure) break;
      }
      if (done) done(std::move(failure));
    }).detach();
  } catch (const std::system_error& error) {
    if (done) done(DesktopFailure{commands.back().front(), error.code(), 0});
  }
}

PathKind kind_of(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return PathKind::Unknown;
  return std::filesystem::is_directory(status) ? PathKind::Folder : PathKind::File;
}

}  // namespace

std::string file_uri(const std::filesystem::path& absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char byte : absolute_path.native()) {
    const auto c = static_cast<unsigned char>(byte);
    if (is_unreserved(c) || c == '/') {
      uri += byte;
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

std::vector<std::vector<std::string>> file_manager_commands(
    const std::filesystem::path& absolute_path, PathKind kind) {
  if (kind != PathKind::File) return {{"xdg-open", absolute_path.native()}};
  return {
      // --print-reply makes a missing file manager service an exit code.
      {"dbus-send", "--session", "--print-reply", "--reply-timeout=10000",
       "--dest=org.freedesktop.FileManager1", "--type=method_call", "/org/freedesktop/FileManager1",
       "org.freedesktop.FileManager1.ShowItems", "array:string:" + file_uri(absolute_path), "string:"},
      {"xdg-open", absolute_path.parent_path().native()},
  };
}

void open_in_file_manager(const std::filesystem::path& path, DesktopDone done) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) {
    if (done) done(DesktopFailure{"xdg-open", error, 0});
    return;
  }
  run_in_background(file_manager_commands(absolute, kind_of(absolute)), std::move(done));
}

void open_with_default_application(const std::filesystem::path& file, DesktopDone done) {
  run_in_background({{"xdg-open", file.native()}}, std::move(done));
}

}  // namespace platform
