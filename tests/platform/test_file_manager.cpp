#include "platform/file_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using platform::PathKind;

TEST(FileManager, FileUriEscapesEverythingButPlainCharacters) {
  struct Case { std::string path; std::string expected; };
  const Case cases[] = {
      {"/home/ana/notes.txt", "file:///home/ana/notes.txt"},
      {"/tmp/a b", "file:///tmp/a%20b"},
      {"/tmp/a,b", "file:///tmp/a%2Cb"},  // a comma would split dbus-send's array
      {"/tmp/100%#?:", "file:///tmp/100%25%23%3F%3A"},
      {"/tmp/ação", "file:///tmp/a%C3%A7%C3%A3o"},
      {"/tmp/\xff\n", "file:///tmp/%FF%0A"},
      {"/tmp/~-._", "file:///tmp/~-._"},
      {"/", "file:///"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::file_uri(c.path), c.expected) << c.path;
}

TEST(FileManager, CommandsSelectAFileAndOpenAFolder) {
  using Commands = std::vector<std::vector<std::string>>;
  struct Case { PathKind kind; Commands expected; };
  const Case cases[] = {
      {PathKind::File,
       {{"dbus-send", "--session", "--print-reply", "--reply-timeout=10000",
         "--dest=org.freedesktop.FileManager1", "--type=method_call", "/org/freedesktop/FileManager1",
         "org.freedesktop.FileManager1.ShowItems", "array:string:file:///d/my%20file%2Cv", "string:"},
        {"xdg-open", "/d"}}},
      {PathKind::Folder, {{"xdg-open", "/d/my file,v"}}},
      {PathKind::Unknown, {{"xdg-open", "/d/my file,v"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::file_manager_commands("/d/my file,v", c.kind), c.expected);
}

// Children of this process that ended and were never waited for.
int zombie_children() {
  const std::string self = fs::read_symlink("/proc/self").string();
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 1));
    std::string state, parent;
    rest >> state >> parent;
    if (state == "Z" && parent == self) ++zombies;
  }
  return zombies;
}

// Runs open_in_file_manager against stand-in dbus-send and xdg-open scripts
// that log their arguments, so the whole start-and-reap path runs without a
// desktop.
class FileManagerLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs tests of this binary side by side: each needs its own folder.
    dir_ = fs::temp_directory_path() /
           ("uz-fm-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "some folder");
    std::ofstream(dir_ / "some folder" / "a file.txt") << "x";
    log_ = dir_ / "log";
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    setenv("PATH", (dir_ / "bin").c_str(), 1);
  }
  void TearDown() override {
    if (saved_path_) setenv("PATH", saved_path_->c_str(), 1);
    fs::remove_all(dir_);
  }

  void fake(const std::string& name, int exit_code) {
    const fs::path script = dir_ / "bin" / name;
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"${0##*/}\" \"$@\" >> '" << log_.string()
                          << "'\nprintf '\\n' >> '" << log_.string() << "'\nexit " << exit_code << "\n";
    fs::permissions(script, fs::perms::owner_all);
  }

  // The log once `lines` commands have written to it (or what is there after 10 s).
  std::string wait_for_log(std::size_t lines) {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(log_);
      std::stringstream content;
      content << in.rdbuf();
      text = content.str();
      if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return text;
  }

  fs::path dir_;
  fs::path log_;
  std::optional<std::string> saved_path_;
};

TEST_F(FileManagerLaunch, FallsBackToTheFolderWhenShowItemsFails) {
  fake("dbus-send", 1);
  fake("xdg-open", 0);
  platform::open_in_file_manager(dir_ / "some folder" / "a file.txt");
  const std::string log = wait_for_log(2);
  EXPECT_NE(log.find("ShowItems|array:string:" + platform::file_uri(dir_ / "some folder" / "a file.txt")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("xdg-open|" + (dir_ / "some folder").string() + "|\n"), std::string::npos) << log;
  int zombies = zombie_children();
  for (int i = 0; i < 100 && zombies > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    zombies = zombie_children();
  }
  EXPECT_EQ(zombies, 0);
}

TEST_F(FileManagerLaunch, StopsAfterShowItemsSucceeds) {
  fake("dbus-send", 0);
  fake("xdg-open", 0);
  platform::open_in_file_manager(dir_ / "some folder" / "a file.txt");
  std::string log = wait_for_log(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // room for a wrong second launch
  log = wait_for_log(1);
  EXPECT_NE(log.find("ShowItems"), std::string::npos) << log;
  EXPECT_EQ(log.find("xdg-open"), std::string::npos) << log;
}

TEST_F(FileManagerLaunch, OpensAFolderAndIgnoresAMissingProgram) {
  fake("xdg-open", 0);
  platform::open_in_file_manager(dir_ / "some folder");
  EXPECT_EQ(wait_for_log(1), "xdg-open|" + (dir_ / "some folder").string() + "|\n");
  fs::remove(dir_ / "bin" / "xdg-open");
  platform::open_in_file_manager(dir_ / "some folder");  // nothing to start: no crash, no wait
}

// The answer comes from the waiting thread: none when xdg-open exited with 0,
// else its exit status, or the system's error when it is not installed.
TEST_F(FileManagerLaunch, TellsWhetherTheDesktopOpenedIt) {
  struct Case {
    std::optional<int> exit_code;  // none: no xdg-open at all
    bool opened;
    int exit_status;
  };
  const Case cases[] = {{0, true, 0}, {3, false, 3}, {std::nullopt, false, 0}};
  for (const Case& c : cases) {
    for (const bool folder : {true, false}) {
      SCOPED_TRACE(std::to_string(c.exit_code.value_or(-1)) + (folder ? " folder" : " file"));
      fs::remove(dir_ / "bin" / "xdg-open");
      if (c.exit_code) fake("xdg-open", *c.exit_code);
      std::promise<std::optional<platform::DesktopFailure>> told;
      auto answer = told.get_future();
      const auto done = [&told](std::optional<platform::DesktopFailure> failure) { told.set_value(std::move(failure)); };
      if (folder)
        platform::open_in_file_manager(dir_ / "some folder", done);
      else
        platform::open_with_default_application(dir_ / "some folder" / "a file.txt", done);
      ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
      const auto failure = answer.get();
      ASSERT_EQ(!failure, c.opened);
      if (!failure) continue;
      EXPECT_EQ(failure->command, "xdg-open");
      EXPECT_EQ(failure->exit_status, c.exit_status);
      EXPECT_EQ(failure->error == std::errc::no_such_file_or_directory, !c.exit_code);
    }
  }
}
