// The test runner starts as the program does: with the character locale the
// engine decodes names by. A message key the table lacks fails the test that
// asked for it.
#include <gtest/gtest.h>

#include <string>

#include "i18n/messages.h"
#include "sevenzip/character_locale.h"

int main(int argc, char** argv) {
  sevenzip::use_environment_locale();
  set_missing_message_hook([](std::string_view key) { ADD_FAILURE() << "no message for key \"" << std::string(key) << "\""; });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
