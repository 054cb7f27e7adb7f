/*
 * Checks the text shown for a code page: its name, a dash and its script in the chosen language,
 * or the name alone when the code page is not in the list.
 */
#include "app/code_page_label.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/name_encoding.h"

namespace {

TEST(CodePageLabel, NamesTheScriptInTheUsersLanguage) {
  const struct {
    Lang lang;
    const char* code_page;
    const char* label;
  } cases[] = {
      {Lang::En, "CP866", "CP866 — Cyrillic (DOS)"},
      {Lang::En, "CP437", "CP437 — English (DOS)"},
      {Lang::En, "CP1251", "CP1251 — Cyrillic (Windows)"},
      {Lang::En, "CP932", "CP932 — Japanese (Shift_JIS)"},
      {Lang::Pt, "CP1251", "CP1251 — Cirílico (Windows)"},
      {Lang::Es, "ISO-8859-7", "ISO-8859-7 — Griego"},
      {Lang::En, "UTF-8", "UTF-8"},  // not in the list: the name alone
  };
  for (const auto& c : cases) EXPECT_EQ(code_page_label(c.lang, c.code_page), c.label) << c.code_page;
}

// Every code page offered carries its script, and no two read the same.
TEST(CodePageLabel, EveryCodePageOfTheListHasItsOwnScript) {
  for (Lang lang : {Lang::Pt, Lang::En, Lang::Es}) {
    std::set<std::string> scripts;
    for (std::string_view code_page : name_code_pages) {
      const std::string label = code_page_label(lang, code_page);
      const std::string prefix = std::string(code_page) + " — ";
      // This must stop the test on failure: the substr below throws when the label is shorter than
      // the prefix.
      ASSERT_TRUE(label.starts_with(prefix)) << label;
      // insert reports false for a script already in the set, which is emptied for each language
      // because scripts are compared within one language.
      EXPECT_TRUE(scripts.insert(label.substr(prefix.size())).second) << label << " names a script twice";
    }
  }
}

}  // namespace
