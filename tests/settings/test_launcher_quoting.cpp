/*
 * Checks the quoting of text for desktop entries and for the shell, first against exact strings
 * and then by sending awkward names through a reader. Desktop text is read back with
 * key_file_value and desktop_exec_argv, shell text by the real shell.
 */
#include "settings/launcher_quoting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/file_text.h"
#include "platform/scratch_dir.h"
#include "settings/launcher_parsing.h"

namespace {
// Names that break naive quoting, one trap each.
const char* const awkward[] = {
    "plain",
    "with blanks  inside",
    "double \"quotes\"",
    "single 'quotes'",
    "dollar $HOME ${x} $(id)",
    "back`tick`",
    "back\\slash\\",
    "percent %f %F %% 100%",
    "line\nbreak\ttab\rreturn",
    " leading blank",
    "--option-looking",
    "\xC3\xA9t\xC3\xA9 \xF0\x9F\x93\xA6",
    "",
};
}  // namespace

TEST(LauncherQuoting, ExactForms) {
  EXPECT_EQ(desktop_exec_quote("/opt/a b/prog"), "\"/opt/a b/prog\"");
  // Quote, backtick, dollar and backslash each gain a backslash and % is doubled, while the single
  // quote stays as it is.
  EXPECT_EQ(desktop_exec_quote("a\"b`c$d\\e%f'g"), "\"a\\\"b\\`c\\$d\\\\e%%f'g\"");
  // Only the leading blank becomes \s; the one at the end is kept.
  EXPECT_EQ(key_file_escape(" a\\b\nc\td\re "), "\\sa\\\\b\\nc\\td\\re ");
  // A single quote can't be escaped inside single quotes, so the word is closed, \' added and the
  // word reopened.
  EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_quote(""), "''");
}

TEST(LauncherQuoting, DesktopExecArgumentSurvivesTheLauncherRules) {
  for (const char* text : awkward) {
    SCOPED_TRACE(text);
    // The field code is added after quoting, so this %f is replaced by the clicked file while a %f
    // within the name stays literal.
    const std::string stored = key_file_escape(desktop_exec_quote(text) + " --open %f");
    // A raw line break would end the Exec entry early.
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    const auto value = key_file_value("[G]\nExec=" + stored + "\n", "G", "Exec");
    ASSERT_TRUE(value);
    EXPECT_EQ(desktop_exec_argv(*value, {"/x/clicked.zip"}),
              (std::vector<std::string>{text, "--open", "/x/clicked.zip"}));
  }
}

TEST(LauncherQuoting, ShellWordSurvivesTheShell) {
  ScratchDir dir;
  for (const char* text : awkward) {
    SCOPED_TRACE(text);
    const auto out = dir / "out";
    // The name is an argument to %s and not the format, so its percent signs and backslashes print
    // unchanged.
    const std::string command = "printf %s " + shell_quote(text) + " > " + shell_quote(out.string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_text(out), text);
  }
}
