#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/legacy_zip_fixture.h"

class NameEncodingInApp : public AppTest {};

TEST_F(NameEncodingInApp, TheChoiceIsAppliedAndRememberedForThatArchive) {
  fixture::make_legacy_zip(dir_.path());
  const std::filesystem::path zip = dir_.path() / "legacy.zip";
  {
    App& app = make_app();
    app.open_recent(zip.string());
    finish_job();
    ASSERT_TRUE(app.archive);
    EXPECT_EQ(app.archive->name_encoding, "CP850") << "the guess for Portuguese";
    app.set_name_encoding("CP866");
    EXPECT_EQ(fixture::sorted_paths(app.archive->items()),
              (std::vector<std::string>{"caf\xC3\xA9.txt", "папка/файл.txt", "привет.txt"}));
    std::lock_guard lock(app.archive->shared->lock);
    EXPECT_EQ(fixture::sorted_paths(app.archive->shared->archive.items), fixture::sorted_paths(app.archive->items()))
        << "extraction reads the same names";
  }
  App& again = make_app();
  again.open_recent(zip.string());
  finish_job();
  ASSERT_TRUE(again.archive);
  EXPECT_EQ(again.archive->name_encoding, "CP866");
  again.set_name_encoding("");
  EXPECT_EQ(again.archive->name_encoding, "CP850");
  EXPECT_FALSE(load_settings(settings_path()).name_encodings.contains(zip.string()));
}

TEST_F(NameEncodingInApp, AnotherCodePageKeepsTheFolderTheSortAndTheSelection) {
  fixture::make_legacy_zip(dir_.path());
  App& app = make_app();
  app.open_recent((dir_.path() / "legacy.zip").string());
  finish_job();
  ASSERT_TRUE(app.archive);
  BrowserState& before = app.archive->browser;
  // The folder has no item of its own, and its CP850 name is not its name in CP866.
  const auto folder = std::ranges::find_if(before.rows(), [&](BrowserEntry e) { return is_folder_entry(e); });
  ASSERT_NE(folder, before.rows().end());
  before.open_folder(entry_id(*folder));
  ASSERT_EQ(before.rows().size(), 1u);
  const BrowserEntry file = before.rows().front();
  const std::uint32_t index = before.entry_item(file)->index;
  before.click(file, SelectHow::Plain);
  before.sort_by(SortColumn::Size);
  before.sort_by(SortColumn::Size);

  app.set_name_encoding("CP866");
  const BrowserState& after = app.archive->browser;
  EXPECT_EQ(after.tree().path(after.current_folder()), "папка");
  EXPECT_EQ(after.sort_column(), SortColumn::Size);
  EXPECT_FALSE(after.sort_ascending());
  ASSERT_EQ(after.rows().size(), 1u);
  EXPECT_EQ(after.entry_name(after.rows().front()), "файл.txt");
  EXPECT_EQ(after.selected_items(), std::vector<std::uint32_t>{index});
  ASSERT_TRUE(after.cursor().has_value());
  EXPECT_EQ(after.entry_item(*after.cursor())->index, index);

  // Back to the first guess: the folder is found by its path's items again.
  app.set_name_encoding("CP850");
  EXPECT_NE(app.archive->browser.current_folder(), FolderTree::kRoot);
  EXPECT_EQ(app.archive->browser.selected_items(), std::vector<std::uint32_t>{index});
}

// Edits name items as the browser shows them: delete and rename in the
// chosen code page reach the stored items, and the listing read again shows
// the result.
TEST_F(NameEncodingInApp, EditsFindItemsByTheNamesShown) {
  fixture::make_legacy_zip(dir_.path());
  App& app = make_app();
  app.open_recent((dir_.path() / "legacy.zip").string());
  finish_job();
  ASSERT_TRUE(app.archive);
  app.set_name_encoding("CP866");
  app.edit.start(edit::Delete{{"привет.txt"}});
  finish_job();
  EXPECT_FALSE(app.modals.find<ErrorNotice>()) << error_notice(app).value_or("");
  finish_job();  // the listing read again
  app.edit.start(edit::Rename{"папка/файл.txt", "папка/новый.txt"});
  finish_job();
  EXPECT_FALSE(app.modals.find<ErrorNotice>()) << error_notice(app).value_or("");
  finish_job();
  ASSERT_TRUE(app.archive);
  EXPECT_EQ(fixture::sorted_paths(app.archive->items()),
            (std::vector<std::string>{"caf\xC3\xA9.txt", "папка/новый.txt"}));
}
