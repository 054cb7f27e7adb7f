// The browser's listing: filter, rows, selection and the marks of an item.
#include "app/browser/browser_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

BrowserState listing(const std::vector<std::string>& paths) {
  std::vector<ArchiveItem> items;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    ArchiveItem item;
    item.path = paths[i];
    item.index = static_cast<std::uint32_t>(i);
    item.size = 10 * (i + 1);
    item.packed_size = i + 1;
    items.push_back(item);
  }
  return BrowserState(std::move(items));
}

std::vector<std::string> shown(const BrowserState& browser) {
  std::vector<std::string> paths;
  for (std::size_t position : browser.rows()) paths.push_back(browser.items()[position].path);
  return paths;
}

TEST(BrowserState, ANewListingShowsEveryItemAndItsTotals) {
  const BrowserState browser = listing({"a", "b", "c"});
  EXPECT_EQ(shown(browser), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(browser.total_size(), 60u);
  EXPECT_EQ(browser.total_packed(), 6u);
  EXPECT_TRUE(browser.selection().empty());
}

TEST(BrowserState, FilterMatchesPartsOfPathsWhateverTheirCase) {
  BrowserState browser = listing({"docs/readme.txt", "docs/Guide.PDF", "Árvore/ÍNDICE.md", "src/main.cpp"});
  const struct {
    const char* filter;
    std::vector<std::string> expected;
  } cases[] = {
      {"TXT", {"docs/readme.txt"}},
      {"docs/", {"docs/readme.txt", "docs/Guide.PDF"}},
      {"pdf", {"docs/Guide.PDF"}},
      {"árvore/índice", {"Árvore/ÍNDICE.md"}},
      {"ÁRVORE", {"Árvore/ÍNDICE.md"}},
      {"nothing like it", {}},
      {"txtdocs", {}},  // the end of one path and the start of the next
      {"", {"docs/readme.txt", "docs/Guide.PDF", "Árvore/ÍNDICE.md", "src/main.cpp"}},
  };
  for (const auto& c : cases) {
    browser.set_filter(c.filter);
    EXPECT_EQ(browser.filter(), c.filter) << "the field keeps what was typed";
    EXPECT_EQ(shown(browser), c.expected) << "filter \"" << c.filter << "\"";
  }
}

TEST(BrowserState, ClicksSelectAsTheRulesSay) {
  BrowserState browser = listing({"a", "b", "c"});
  using Set = std::set<std::uint32_t>;
  const struct {
    std::uint32_t index;
    bool ctrl;
    Set after;
  } clicks[] = {
      {0, false, {0}},     // a plain click selects
      {1, false, {1}},     // a plain click elsewhere moves the selection
      {1, false, {}},      // a plain click on the only selected row clears it
      {0, true, {0}},      // Ctrl adds
      {2, true, {0, 2}},   // and adds again
      {0, true, {2}},      // Ctrl on a selected row removes it
      {1, true, {1, 2}},   //
      {1, false, {1}},     // a plain click on one of several keeps only it
  };
  for (std::size_t i = 0; i < std::size(clicks); ++i) {
    browser.click(clicks[i].index, clicks[i].ctrl);
    EXPECT_EQ(browser.selection(), clicks[i].after) << "click " << i;
  }
}

TEST(BrowserState, TheFilterKeepsTheSelectionOfHiddenItems) {
  BrowserState browser = listing({"keep/a.txt", "keep/b.txt", "other/c.txt"});
  browser.click(2, false);
  browser.click(0, true);
  browser.set_filter("keep");
  EXPECT_EQ(shown(browser), (std::vector<std::string>{"keep/a.txt", "keep/b.txt"}));
  EXPECT_EQ(browser.selected_indices(), (std::vector<std::uint32_t>{0, 2}));
}

TEST(BrowserState, MarksProgramsAndPathsThatLeaveTheDestination) {
  const struct {
    const char* path;
    bool is_dir;
    bool risky;
    bool escapes;
  } cases[] = {
      {"tools/setup.EXE", false, true, false},
      {"tools.exe", true, false, false},  // a folder never runs
      {"../../etc/x.sh", false, true, true},
      {"../x.bat", false, true, true},
      {"/abs/readme.txt", false, false, true},
      {"a/..b/c.txt", false, false, false},
  };
  for (const auto& c : cases) {
    ArchiveItem item;
    item.path = c.path;
    item.is_dir = c.is_dir;
    const BrowserState::ItemMarks marks = BrowserState::marks(item);
    EXPECT_EQ(marks.risky, c.risky) << c.path;
    EXPECT_EQ(marks.escapes, c.escapes) << c.path;
  }
}

}  // namespace
