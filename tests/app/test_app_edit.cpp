/*
 * Runs real edits on small archives and checks the listing, the browser's place, the password
 * prompts and the reasons for refusing a change. An edit goes through app.edit, at times after a
 * window has been answered, and runs as a job. When it succeeds, handling its event starts a
 * second job that reads the listing again, so two finish_job calls are needed before the new
 * contents can be checked. A refused edit ends after one job with a notice or a new prompt. The
 * jobs share one handle on the archive, which is let go and opened again around a replacement.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

class AppEdit : public AppTest {
 protected:
  // Packs docs/note.txt and top.txt, then opens the archive and waits for its listing. The check
  // is an EXPECT because googletest's ASSERT macros cannot be used in a function that returns a
  // value.
  App& open(const std::string& switches) {
    const fs::path src = dir_.path() / "src";
    fixture::write_file(src / "docs" / "note.txt", "note");
    fixture::write_file(src / "top.txt", "top");
    fixture::seven_zip(src, dir_.path() / "a.7z", "docs top.txt", switches);
    App& app = make_app();
    app.open_recent((dir_.path() / "a.7z").string());
    finish_job();
    EXPECT_TRUE(app.archive);
    return app;
  }

  // Compares whole paths, so "docs" does not match "docs/note.txt"; a folder counts as listed only
  // if it has an item of its own.
  static bool listed(const App& app, std::string_view path) {
    return std::ranges::any_of(app.archive->items(), [&](const ArchiveItem& item) { return item.path == path; });
  }
};

}  // namespace

TEST_F(AppEdit, AnEditRunsAsAJobAndTheListingIsReadAgain) {
  App& app = open("");
  EXPECT_TRUE(app.archive->editable);
  // Both names are full paths inside the archive, so a rename can also move an item to another
  // folder, as here.
  app.edit.start(edit::Rename{"top.txt", "docs/top.txt"});
  finish_job();  // the edit
  finish_job();  // the listing read again
  ASSERT_TRUE(app.archive);
  EXPECT_TRUE(app.archive->editable);
  EXPECT_TRUE(listed(app, "docs/top.txt"));
  EXPECT_FALSE(listed(app, "top.txt"));
  EXPECT_FALSE(app.modals.find<ErrorNotice>());

  // Nothing matches this path, so the edit is refused and the listing is not read again: one
  // finish_job, where a second would wait in vain for an event.
  app.edit.start(edit::Delete{{"nothing/there"}});
  finish_job();
  ASSERT_TRUE(app.modals.find<ErrorNotice>());
  EXPECT_NE(open_window<ErrorNotice>(app).text.find("nothing/there"), std::string::npos) << error_notice(app).value_or("");
  EXPECT_TRUE(app.archive->shared->archive.handle) << "a refused edit keeps the jobs' handle";
}

// After an edit the browser stays where the user was; a folder that went
// leaves its parent in view.
TEST_F(AppEdit, TheBrowserKeepsItsPlaceAcrossAnEdit) {
  App& app = open("");
  BrowserState& before = app.archive->browser;
  const auto docs = before.tree().find("docs");
  ASSERT_TRUE(docs);
  before.open_folder(*docs);
  before.sort_by(SortColumn::Size);
  before.sort_by(SortColumn::Size);  // descending
  app.edit.start(edit::Add{{dir_.path() / "src" / "top.txt"}, "docs", false});
  finish_job();
  finish_job();
  ASSERT_TRUE(app.archive);
  // Fetched anew from app.archive, because the listing has been read again since before was taken.
  // The folder is compared by its path, as its place in the old tree says nothing about the new
  // one.
  const BrowserState& after = app.archive->browser;
  EXPECT_EQ(after.tree().path(after.current_folder()), "docs");
  EXPECT_EQ(after.sort_column(), SortColumn::Size);
  EXPECT_FALSE(after.sort_ascending());
  EXPECT_EQ(after.rows().size(), 2u) << "note.txt and the added top.txt";

  // This deletes the folder on screen. Its parent is the top, so the browser must land on the
  // root, with the sorting kept.
  app.edit.start(edit::Delete{{"docs"}});
  finish_job();
  finish_job();
  EXPECT_EQ(app.archive->browser.current_folder(), FolderTree::kRoot);
  EXPECT_EQ(app.archive->browser.sort_column(), SortColumn::Size);
}

// Windows cannot replace a file that is open, so the jobs' handle on the old
// archive goes before the new one takes its place, and comes back when the
// replacement fails.
TEST_F(AppEdit, TheOldArchiveIsLetGoBeforeItIsReplacedAndOpenedAgainIfThatFails) {
  App& app = open("");
  app.edit.start(edit::Delete{{"top.txt"}});
  finish_job();  // the edit
  ASSERT_TRUE(app.archive);
  // Checked between the two jobs: the archive is still shown, but its handle is already gone. The
  // second job brings it back.
  EXPECT_FALSE(app.archive->shared->archive.handle);
  finish_job();  // the listing read again
  EXPECT_TRUE(app.archive->shared->archive.handle);
  EXPECT_FALSE(listed(app, "top.txt"));

  {
    // Puts App by hand in the state where the old handle has been let go. The lock guards the
    // archive shared with the jobs, and the braces release it before handle_event runs.
    std::lock_guard lock(app.archive->shared->lock);
    app.archive->shared->archive = OpenedArchive{};
  }
  // The failure is made up, so no full disk is needed. The file itself was not changed by it, so
  // the listing read afterwards must still hold docs/note.txt.
  EditOutcome failed;
  failed.failure = EditFailure::Failed;
  failed.error = EngineError{EngineErrc::cannot_write, "/a.7z", {}, "No space left on device"};
  app.handle_event(job_event::Edited{app.archive->path, std::move(failed)});
  EXPECT_TRUE(app.modals.find<ErrorNotice>());
  // No call of the test starts this job: App begins it while handling the failed edit.
  finish_job();  // opened again
  ASSERT_TRUE(app.archive);
  EXPECT_TRUE(app.archive->shared->archive.handle);
  EXPECT_TRUE(listed(app, "docs/note.txt"));
}

TEST_F(AppEdit, AnEncryptedArchiveAsksForThePasswordAndAsksAgainWhenItIsWrong) {
  App& app = open("-pSecret");
  app.edit.start(edit::Delete{{"top.txt"}});
  // The listing opened without a password, but the edit needs one, so the prompt comes before any
  // edit job runs.
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  open_window<PasswordPrompt>(app).text = "wrong";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  // The wrong password costs one job, which ends in a new prompt. The right one takes two, the
  // edit and the new listing.
  finish_job();
  ASSERT_TRUE(app.modals.find<PasswordPrompt>()) << "a wrong password is asked for again";
  EXPECT_TRUE(open_window<PasswordPrompt>(app).wrong);
  open_window<PasswordPrompt>(app).text = "Secret";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  finish_job();
  EXPECT_FALSE(app.modals.find<PasswordPrompt>());
  EXPECT_FALSE(listed(app, "top.txt"));
  EXPECT_TRUE(listed(app, "docs/note.txt"));
}

// The browser says why instead of offering the actions.
TEST_F(AppEdit, AnArchiveThatCannotChangeSaysWhy) {
  const fs::path src = dir_.path() / "src";
  // The size matters for the volumes: -mx0 stores without compressing, so 200,000 bytes do not fit
  // in one 100k part and a second is made. Compressed, equal letters would fit in the first.
  fixture::write_file(src / "top.txt", std::string(200'000, 'x'));
  const std::string in_src = "cd " + fixture::quote(src.string()) + " && ";
  struct Case {
    const char* opened;
    std::string make;
    std::string_view why;
  };
  // The commands run inside src and write one level up, into the scratch folder. They need
  // genisoimage, 7z and gzip on the machine; the ASSERT on the run stops the test when one fails.
  const Case cases[] = {
      {"disc.iso", in_src + "genisoimage -quiet -R -o ../disc.iso .", "read_only_format"},
      {"parts.7z.001", in_src + "7z a -mx0 -v100k ../parts.7z top.txt", "read_only_volumes"},
      {"top.txt.gz", in_src + "gzip -k top.txt && mv top.txt.gz ..", "read_only_single"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opened);
    ASSERT_TRUE(fixture::run(c.make));
    App& app = make_app();
    app.open_recent((dir_.path() / c.opened).string());
    finish_job();
    ASSERT_TRUE(app.archive);
    EXPECT_FALSE(app.archive->editable);
    EXPECT_FALSE(app.edit.editable());
    EXPECT_EQ(app.archive->read_only_why, c.why);
  }
}

TEST_F(AppEdit, AFolderWithoutAnItemOfItsOwnIsRenamedFromItsRow) {
  const fs::path src = dir_.path() / "src";
  fixture::write_file(src / "docs" / "sub" / "note.txt", "note");
  fixture::write_file(src / "top.txt", "top");
  // Naming the file and not its folder makes 7-Zip store no items for docs and docs/sub. They
  // exist only in the tree built from the paths.
  fixture::seven_zip(src, dir_.path() / "a.7z", "docs/sub/note.txt top.txt");
  App& app = make_app();
  app.open_recent((dir_.path() / "a.7z").string());
  finish_job();
  ASSERT_TRUE(app.archive);
  // Looks the row up again at each call, since an entry found before an edit may not fit the rows
  // made after it. None when no row has that name.
  const auto docs_row = [&app] {
    const BrowserState& browser = app.archive->browser;
    const auto row = std::ranges::find_if(browser.rows(), [&](BrowserEntry e) { return browser.entry_name(e) == "docs"; });
    return row == browser.rows().end() ? std::optional<BrowserEntry>() : std::optional(*row);
  };
  ASSERT_TRUE(docs_row());
  ASSERT_FALSE(app.archive->browser.entry_item(*docs_row())) << "the folder must have no item of its own";

  // A name already taken is refused and the archive stays as it was.
  app.edit.rename_entry(*docs_row());
  ASSERT_TRUE(app.modals.find<NameEntryWindow>());
  EXPECT_EQ(open_window<NameEntryWindow>(app).entry.text, "docs");
  open_window<NameEntryWindow>(app).entry.text = "top.txt";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  // One job only: the name clash is found by the edit itself, not by the window, which has
  // accepted the name.
  finish_job();
  ASSERT_TRUE(app.modals.find<ErrorNotice>());
  EXPECT_NE(open_window<ErrorNotice>(app).text.find("top.txt"), std::string::npos) << error_notice(app).value_or("");
  EXPECT_TRUE(listed(app, "docs/sub/note.txt"));

  // Closed so that the check after the second rename can only find a notice from that rename.
  app.modals.close_all<ErrorNotice>();
  app.edit.rename_entry(*docs_row());
  ASSERT_TRUE(app.modals.find<NameEntryWindow>());
  open_window<NameEntryWindow>(app).entry.text = "papers";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  finish_job();
  EXPECT_FALSE(app.modals.find<ErrorNotice>());
  // With no item for the folder, the rename has to change the paths of the items below it:
  // docs/sub/note.txt becomes papers/sub/note.txt.
  EXPECT_TRUE(listed(app, "papers/sub/note.txt"));
  EXPECT_TRUE(listed(app, "top.txt"));
  EXPECT_FALSE(docs_row());
}

TEST_F(AppEdit, TheBrowserActionsAskFirstAndThenEdit) {
  App& app = open("");
  // Gives the archive's index of an item. The path must be listed, as the item found is read
  // without a check.
  const auto index_of = [&app](std::string_view path) {
    return std::ranges::find(app.archive->items(), path, &ArchiveItem::path)->index;
  };

  // Rename: the window offers the old name; a name with a separator is refused in place.
  app.edit.rename_item(index_of("top.txt"));
  ASSERT_TRUE(app.modals.find<NameEntryWindow>());
  EXPECT_EQ(open_window<NameEntryWindow>(app).entry.text, "top.txt");
  // Dot names with blanks around would be cleaned away when extracted.
  for (const char* refused : {"../up.txt", " ..", ".. ", " . "}) {
    open_window<NameEntryWindow>(app).entry.text = refused;
    app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
    ASSERT_TRUE(app.modals.find<NameEntryWindow>());
    EXPECT_TRUE(open_window<NameEntryWindow>(app).entry.invalid) << refused;
    EXPECT_FALSE(app.running);
  }
  // Blanks around an ordinary name are cut off and not refused: " renamed.txt " is stored as
  // "renamed.txt".
  open_window<NameEntryWindow>(app).entry.text = " renamed.txt ";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  finish_job();
  EXPECT_TRUE(listed(app, "renamed.txt"));

  // New folder, in the folder on screen (the top).
  app.edit.new_folder();
  ASSERT_TRUE(app.modals.find<NameEntryWindow>());
  open_window<NameEntryWindow>(app).entry.text = "empty";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  finish_job();
  // No file lies in the new folder, so it can be listed only if the edit wrote an item for the
  // folder itself.
  EXPECT_TRUE(listed(app, "empty"));

  // Dropped files go in while the browser shows the archive.
  fixture::write_file(dir_.path() / "dropped.txt", "d");
  app.handle_drop({dir_.path() / "dropped.txt"});
  finish_job();
  finish_job();
  EXPECT_TRUE(listed(app, "dropped.txt"));
  // The same drop could have filled the compress form; its empty list shows that the files went to
  // the archive alone.
  EXPECT_TRUE(app.compress.inputs().empty());

  // Delete asks first; cancelling changes nothing.
  app.archive->browser.click(app.archive->browser.rows().front(), SelectHow::Plain);
  app.edit.delete_selected();
  ASSERT_TRUE(app.modals.find<ConfirmDeleteWindow>());
  app.modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(app.running);
  // The selection outlives the cancelled question, so no new click is needed. The first row is
  // docs, as the check for docs/note.txt below relies on.
  app.edit.delete_selected();
  app.modals.answer_top(WindowAnswer{WindowChoice::Delete}, Clock::now());
  finish_job();
  finish_job();
  EXPECT_FALSE(listed(app, "docs/note.txt")) << "the folder went with its contents";
  EXPECT_FALSE(app.modals.find<ErrorNotice>());
}
