/*
 * Checks that the per-user folders follow the environment, with HOME as fallback, and that the
 * program's path is absolute; setenv changes the whole process.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Paths, XdgVariablesWinAndRelativeOnesAreIgnored) {
  setenv("HOME", "/home/u", 1);
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(platform::config_home(), "/cfg");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(platform::config_home(), "/home/u/.config");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::data_home(), "/home/u/.local/share");
}

TEST(Paths, ExecutablePathIsAbsolute) {
  EXPECT_TRUE(platform::executable_path().is_absolute());
}
