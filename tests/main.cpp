// The test runner starts as the program does: with the character locale the
// engine decodes names by.
#include <gtest/gtest.h>

#include "sevenzip/character_locale.h"

int main(int argc, char** argv) {
  sevenzip::use_environment_locale();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
