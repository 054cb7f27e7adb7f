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
    std::vector<ArchiveItem> items;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      ArchiveItem item;
      item.path = paths[i];
      item.index = static_cast<std::uint32_t>(i);
      items.push_back(item);
    }
    open.browser = BrowserState(std::move(items));
    app_->archive = std::move(open);
    app_->screen = Screen::Browser;
  }

  std::vector<std::string> shown() const {
    std::vector<std::string> paths;
    const BrowserState& browser = app_->archive->browser;
    for (std::size_t position : browser.rows()) paths.push_back(browser.items()[position].path);
    return paths;
  }

  void filter(const std::string& text) { app_->archive->browser.set_filter(text); }
};

TEST_F(Browser, SelectedItemsHiddenByTheFilterAreStillExtracted) {
  show({"keep/a.txt", "keep/b.txt", "other/c.txt"});
  app_->archive->browser.click(0, false);
  app_->archive->browser.click(2, true);
  filter("keep");
  EXPECT_EQ(shown(), (std::vector<std::string>{"keep/a.txt", "keep/b.txt"}));
  EXPECT_EQ(app_->archive->browser.selection().size(), 2u);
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
