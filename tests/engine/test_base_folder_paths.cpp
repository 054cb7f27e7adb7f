// The paths of items dragged from a folder of the browser: the folder's part
// goes (spelled as the browser reads folders), the rest is cleaned as any
// item path is.
#include <gtest/gtest.h>

#include "engine/base_folder.h"

namespace {

TEST(BaseFolder, APathBelowTheFolderLosesItsPart) {
  const struct {
    std::string_view path;
    std::string_view base;
    std::optional<std::string_view> below;
  } cases[] = {
      {"docs/readme.txt", "", "docs/readme.txt"},
      {"docs/readme.txt", "docs", "readme.txt"},
      {"docs/sub/a.txt", "docs", "sub/a.txt"},
      {"docs/sub/a.txt", "docs/sub", "a.txt"},
      // Spelled as the browser reads folders: either separator, "." and empty parts.
      {"./docs//readme.txt", "docs", "readme.txt"},
      {"docs\\readme.txt", "docs", "readme.txt"},
      {"/docs/readme.txt", "docs", "readme.txt"},
      {"docs/./sub/a.txt", "docs/sub", "a.txt"},
      {"Документы\\日本語/Relatório.txt", "Документы/日本語", "Relatório.txt"},
      // Names are compared whole and as stored.
      {"docsx/readme.txt", "docs", std::nullopt},
      {"Docs/readme.txt", "docs", std::nullopt},
      {"top.txt", "docs", std::nullopt},
      {"docs/sub/a.txt", "docs/other", std::nullopt},
      // The folder itself is the destination, not an item below it.
      {"docs", "docs", std::nullopt},
      {"docs/", "docs", std::nullopt},
      {"docs/.", "docs", std::nullopt},
      // What is left keeps its hostile parts, for the cleaning to judge.
      {"docs/../../etc/passwd", "docs", "../../etc/passwd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(below_base_folder(c.path, c.base), c.below) << c.path << " below " << c.base;
  }
}

TEST(BaseFolder, WhatIsLeftIsCleanedAsAnyItemPath) {
  const struct {
    std::string_view path;
    std::string_view base;
    NameRules rules;
    std::vector<std::string> written;
  } cases[] = {
      {"docs/readme.txt", "docs", NameRules::Posix, {"readme.txt"}},
      {"docs/../../etc/passwd", "docs", NameRules::Posix, {"etc", "passwd"}},
      {"docs/sub/..", "docs", NameRules::Posix, {"sub", "_.."}},
      {"docs/CON.txt", "docs", NameRules::Windows, {"_CON.txt"}},
      {"docs/a:b.txt", "docs", NameRules::Windows, {"a_b.txt"}},
  };
  for (const auto& c : cases) {
    const auto written = written_below(c.path, false, c.base, c.rules);
    ASSERT_TRUE(written) << c.path;
    EXPECT_EQ(written->components, c.written) << c.path;
  }
  EXPECT_FALSE(written_below("top.txt", false, "docs"));
}

}  // namespace
