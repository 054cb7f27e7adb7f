#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "app/views/browser_layout.h"
#include "app_fixture.h"

namespace {

// The browser over a listing made here, without an engine archive behind it.
class Browser : public AppTest {
 protected:
  void SetUp() override { make_app(); }

  void show(const std::vector<std::string>& paths) {
    OpenArchive open;
    open.path = "/data/x.zip";
    for (std::size_t i = 0; i < paths.size(); ++i) {
      ArchiveItem item;
      item.path = paths[i];
      item.index = static_cast<std::uint32_t>(i);
      open.items.push_back(item);
      open.filtered.push_back(i);
    }
    app_->archive = std::move(open);
    app_->screen = Screen::Browser;
  }

  std::vector<std::string> shown() const {
    std::vector<std::string> paths;
    for (std::size_t position : app_->archive->filtered) paths.push_back(app_->archive->items[position].path);
    return paths;
  }

  void filter(const std::string& text) {
    app_->archive->filter = text;
    app_->refresh_filter();
  }
};

TEST_F(Browser, FilterMatchesPartsOfPathsWhateverTheirCase) {
  show({"docs/readme.txt", "docs/Guide.PDF", "Árvore/ÍNDICE.md", "src/main.cpp"});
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
    filter(c.filter);
    EXPECT_EQ(shown(), c.expected) << "filter \"" << c.filter << "\"";
  }
}

TEST_F(Browser, TheViewIsRebuiltOnlyWhenTheFilterChanges) {
  show({"a.txt", "b.txt", "c.doc"});
  filter("TXT");
  EXPECT_EQ(app_->archive->filtered_for, "txt");
  // Marks the view, so a rebuild would show.
  app_->archive->filtered = {2};
  app_->refresh_filter();
  EXPECT_EQ(app_->archive->filtered, std::vector<std::size_t>{2}) << "same text, upper case included";
  filter("txt");
  EXPECT_EQ(app_->archive->filtered, std::vector<std::size_t>{2}) << "the same filter once lower-cased";
  filter("b.");
  EXPECT_EQ(app_->archive->filtered, std::vector<std::size_t>{1});
}

TEST_F(Browser, ClicksSelectAsTheRulesSay) {
  show({"a", "b", "c"});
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
    app_->click_item(clicks[i].index, clicks[i].ctrl);
    EXPECT_EQ(app_->archive->selection, clicks[i].after) << "click " << i;
  }
}

TEST_F(Browser, SelectedItemsHiddenByTheFilterAreStillExtracted) {
  show({"keep/a.txt", "keep/b.txt", "other/c.txt"});
  app_->click_item(0, false);
  app_->click_item(2, true);
  filter("keep");
  EXPECT_EQ(shown(), (std::vector<std::string>{"keep/a.txt", "keep/b.txt"}));
  EXPECT_EQ(app_->archive->selection.size(), 2u);
  app_->extract_selected();
  ASSERT_TRUE(app_->extract_form);
  EXPECT_EQ(app_->extract_form->selected_count, 2u);
  EXPECT_EQ(app_->extract_form->selection, (std::vector<std::uint32_t>{0, 2}));
}

TEST_F(Browser, ExtractSelectedWithNothingSelectedDoesNothing) {
  show({"a"});
  app_->extract_selected();
  EXPECT_FALSE(app_->extract_form);
}

TEST_F(Browser, CloseDropsTheArchiveAndShowsHome) {
  show({"a"});
  app_->close_archive();
  EXPECT_FALSE(app_->archive);
  EXPECT_EQ(app_->screen, Screen::Home);
}

TEST(BrowserMarks, ProgramsAndPathsThatLeaveTheDestination) {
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
    const App::ItemMarks marks = App::item_marks(item);
    EXPECT_EQ(marks.risky, c.risky) << c.path;
    EXPECT_EQ(marks.escapes, c.escapes) << c.path;
  }
}

TEST(BrowserColumns, NameTakesWhatTheOthersLeaveButNeverLessThan200) {
  const BrowserColumns wide = browser_columns(100.0f, 1000.0f);
  EXPECT_FLOAT_EQ(wide.name_width, 530.0f);
  EXPECT_FLOAT_EQ(wide.text_left, 132.0f);
  EXPECT_FLOAT_EQ(wide.size_right, 106.0f + 530.0f + 100.0f);
  EXPECT_FLOAT_EQ(wide.packed_right, 106.0f + 530.0f + 210.0f);
  EXPECT_FLOAT_EQ(wide.modified_left, 106.0f + 530.0f + 220.0f);
  EXPECT_FLOAT_EQ(wide.lock_centre, 106.0f + 530.0f + 382.0f);
  EXPECT_FLOAT_EQ(browser_columns(0.0f, 600.0f).name_width, 200.0f);
}

}  // namespace
