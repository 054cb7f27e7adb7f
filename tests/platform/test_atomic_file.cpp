#include "platform/atomic_file.h"

#include <gtest/gtest.h>
// Only to simulate a full disk: a file size limit makes write() fail midway.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "platform/file_text.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {
// Everything in `dir`, so a test can see that no temporary was left behind.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(AtomicFile, CreatesAndReplacesLeavingNoTemporary) {
  ScratchDir dir;
  const auto target = dir / "settings.json";
  ASSERT_TRUE(platform::write_file_atomically(target, "first"));
  EXPECT_EQ(read_text(target), "first");
  ASSERT_TRUE(platform::write_file_atomically(target, std::string("se\0cond", 7)));
  EXPECT_EQ(read_text(target), std::string("se\0cond", 7));
  ASSERT_TRUE(platform::write_file_atomically(target, ""));
  EXPECT_EQ(read_text(target), "");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});
}

TEST(AtomicFile, AppliesRequestedPermissions) {
  ScratchDir dir;
  const auto script = dir / "script";
  ASSERT_TRUE(platform::write_file_atomically(script, "#!/bin/sh\n", fs::perms{0755}));
  EXPECT_NE(fs::status(script).permissions() & fs::perms::owner_exec, fs::perms::none);
  ASSERT_TRUE(platform::write_file_atomically(script, "plain"));
  EXPECT_EQ(fs::status(script).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(AtomicFile, FailuresLeaveTheOldStateAndNameTheFile) {
  struct Case {
    const char* what;
    void (*prepare)(const fs::path& target);
    fs::path target_in_dir;
  };
  const Case cases[] = {
      {"folder missing", [](const fs::path&) {}, "missing/settings.json"},
      {"target is a folder with contents",
       [](const fs::path& target) {
         fs::create_directory(target);
         write_text(target / "keep", "kept");
       },
       "settings.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const auto target = dir / c.target_in_dir;
    c.prepare(target);
    const auto before = names_in(dir.path());
    const auto result = platform::write_file_atomically(target, "new");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find(target.string() + ": "), std::string::npos) << result.error();
    EXPECT_EQ(names_in(dir.path()), before);
  }
}

TEST(AtomicFile, FullDiskKeepsTheOldFile) {
  ScratchDir dir;
  const auto target = dir / "settings.json";
  write_text(target, "old contents");

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto result = platform::write_file_atomically(target, std::string(100000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);

  ASSERT_FALSE(result);
  EXPECT_NE(result.error().find("too large"), std::string::npos) << result.error();
  EXPECT_EQ(read_text(target), "old contents");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"settings.json"});
}
