/*
 * Checks the text helpers through a table and single calls. The two lowering functions get the
 * same input: the ASCII one leaves accented and Greek capitals alone, the Unicode one changes them
 * too.
 */
#include "base/text.h"

#include <gtest/gtest.h>

TEST(Text, LowerCase) {
  struct Case {
    std::string_view text, ascii, unicode;
  };
  const Case cases[] = {
      {"README.TXT", "readme.txt", "readme.txt"},
      {"ÁRVORE Ç", "Árvore Ç", "árvore ç"},
      {"ΣΟΦΙΑ", "ΣΟΦΙΑ", "σοφια"},
      // A byte that is not UTF-8 stays, the letters around it change.
      {"A\xFF" "B", "a\xFF" "b", "a\xFF" "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::ascii_lower(c.text), c.ascii) << c.text;
    EXPECT_EQ(base::lower_case(c.text), c.unicode) << c.text;
  }
  EXPECT_TRUE(base::ascii_iequals("Proj", "PROJ"));
  EXPECT_FALSE(base::ascii_iequals("proj", "proj2"));
}

TEST(Text, Trim) {
  EXPECT_EQ(base::trim("  a b \t\r\n"), "a b");
  // Form feed and vertical tab count as blanks, and a text of blanks alone trims to an empty one.
  EXPECT_EQ(base::trim(" \f\v "), "");
  EXPECT_EQ(base::trim(""), "");
  EXPECT_EQ(base::trim("x"), "x");
}
