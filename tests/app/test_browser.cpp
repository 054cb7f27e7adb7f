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
    std::vector<ItemFields> items;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      ItemFields item;
      item.path = paths[i];
      item.index = static_cast<std::uint32_t>(i);
      item.is_dir = item.path.ends_with('/');
      items.push_back(item);
    }
    open.browser = BrowserState(std::move(items));
    app_->archive = std::move(open);
    app_->screen = Screen::Browser;
  }

  std::vector<std::string> shown() const {
    std::vector<std::string> names;
    const BrowserState& browser = app_->archive->browser;
    for (BrowserEntry entry : browser.rows()) names.emplace_back(browser.entry_name(entry));
    return names;
  }

  BrowserEntry row(std::string_view name) const {
    const BrowserState& browser = app_->archive->browser;
    for (BrowserEntry entry : browser.rows()) {
      if (browser.entry_name(entry) == name) return entry;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
  }

  void filter(const std::string& text) { app_->archive->browser.set_filter(text); }
};

// Extract selected takes what is highlighted, never rows out of view: the
// folder a double click selected and then entered, or rows a filter hides.
TEST_F(Browser, ExtractSelectedTakesOnlyWhatIsHighlighted) {
  show({"keep/a.txt", "keep/b.txt", "other/c.txt"});
  BrowserState& browser = app_->archive->browser;
  browser.click(row("keep"), SelectHow::Plain);
  app_->open_entry(row("keep"));
  EXPECT_EQ(shown(), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(browser.selected_count(), 0u);
  app_->extract_selected();
  EXPECT_FALSE(app_->modals.find<ExtractOptionsWindow>()) << "nothing selected, nothing to extract";

  browser.set_flat(true);
  browser.click(row("keep/a.txt"), SelectHow::Plain);
  browser.click(row("other/c.txt"), SelectHow::Toggle);
  filter("keep");
  EXPECT_EQ(shown(), (std::vector<std::string>{"keep/a.txt", "keep/b.txt"}));
  EXPECT_EQ(browser.selected_count(), 1u);
  app_->extract_selected();
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.selected_count, 1u);
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.selection, (std::vector<std::uint32_t>{0}));
}

// Back (the header's button, Alt+Left) goes through the folders visited and
// then home; Forward (Alt+Right) from home returns to the archive still open.
TEST_F(Browser, BackGoesThroughTheFoldersVisitedThenHome) {
  show({"docs/a.txt", "src/b.txt"});
  app_->open_entry(row("docs"));
  app_->go_back();
  EXPECT_EQ(app_->screen, Screen::Browser);
  EXPECT_EQ(shown(), (std::vector<std::string>{"docs", "src"}));
  app_->go_forward();
  EXPECT_EQ(shown(), (std::vector<std::string>{"a.txt"}));
  app_->go_back();
  app_->go_back();
  EXPECT_EQ(app_->screen, Screen::Home);
  ASSERT_TRUE(app_->archive) << "Back leaves the archive open";
  app_->go_forward();
  EXPECT_EQ(app_->screen, Screen::Browser);
  EXPECT_EQ(shown(), (std::vector<std::string>{"docs", "src"}));

  // From the compress screen Back is the way home.
  app_->screen = Screen::Compress;
  app_->go_back();
  EXPECT_EQ(app_->screen, Screen::Home);
}

TEST_F(Browser, ASelectedFolderExtractsEverythingUnderIt) {
  show({"docs/", "docs/a.txt", "docs/deep/b.txt", "other.txt", "docs2/c.txt"});
  app_->archive->browser.click(row("docs"), SelectHow::Plain);
  app_->extract_selected();
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.selection, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST_F(Browser, OpeningAFolderMatchClearsTheFilterAndShowsThatFolder) {
  show({"docs/", "docs/a.txt", "src/main.cpp"});
  filter("doc");
  EXPECT_EQ(shown(), (std::vector<std::string>{"docs/", "docs/a.txt"}));
  app_->open_entry(row("docs/"));
  EXPECT_EQ(app_->archive->browser.filter(), "");
  EXPECT_EQ(shown(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(Browser, PropertiesIsAWindowThatEscapeCloses) {
  show({"a.txt"});
  app_->show_properties(row("a.txt"));
  EXPECT_EQ(app_->modals.names(), (std::vector<std::string_view>{"properties"}));
  EXPECT_TRUE(app_->busy());
  app_->modals.press_escape(Clock::now());
  EXPECT_TRUE(app_->modals.names().empty());
}

TEST_F(Browser, CopyPathPutsTheSelectedPathsOnTheClipboard) {
  show({"docs/a.txt", "top.txt"});
  app_->archive->browser.click(row("docs"), SelectHow::Plain);
  app_->archive->browser.click(row("top.txt"), SelectHow::Toggle);
  app_->copy_selected_paths();
  EXPECT_EQ(clipboard_, (std::vector<std::string>{"docs\ntop.txt"}));
}

TEST_F(Browser, ExtractSelectedWithNothingSelectedDoesNothing) {
  show({"a"});
  app_->extract_selected();
  EXPECT_FALSE(app_->modals.find<ExtractOptionsWindow>());
}

TEST_F(Browser, CloseDropsTheArchiveAndShowsHome) {
  show({"a"});
  app_->close_archive();
  EXPECT_FALSE(app_->archive);
  EXPECT_EQ(app_->screen, Screen::Home);
}

TEST_F(Browser, DraggedColumnWidthsAreShownAndSavedOnceTheDragEnds) {
  show({"a"});
  BrowserChoice drag;
  drag.columns = BrowserColumnWidths{90.0f, 150.0f, 110.0f, 150.0f};
  app_->act_on(drag);
  EXPECT_FLOAT_EQ(app_->browser_screen_shown().columns.size, 150.0f);
  EXPECT_TRUE(load_settings(settings_path()).browser_columns.empty()) << "not saved while dragging";
  drag.columns_settled = true;
  app_->act_on(drag);
  EXPECT_EQ(load_settings(settings_path()).browser_columns, (std::map<std::string, std::uint32_t>{{"size", 150}}));
}

TEST(BrowserColumns, NameTakesWhatTheOthersLeaveButNeverLessThan200) {
  const BrowserColumns wide = browser_columns(100.0f, 1000.0f);
  EXPECT_FLOAT_EQ(wide.name_width, 440.0f);
  EXPECT_FLOAT_EQ(wide.text_left, 132.0f);
  EXPECT_FLOAT_EQ(wide.type_left, 106.0f + 440.0f);
  EXPECT_FLOAT_EQ(wide.size_right, 106.0f + 440.0f + 190.0f);
  EXPECT_FLOAT_EQ(wide.packed_right, 106.0f + 440.0f + 300.0f);
  EXPECT_FLOAT_EQ(wide.modified_left, 106.0f + 440.0f + 310.0f);
  EXPECT_FLOAT_EQ(wide.lock_centre, 106.0f + 440.0f + 472.0f);
  EXPECT_FLOAT_EQ(browser_columns(0.0f, 700.0f).name_width, 200.0f);
}

}  // namespace
