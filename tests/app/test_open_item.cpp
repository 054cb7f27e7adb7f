#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"
#include "platform/scoped_env.h"

namespace fs = std::filesystem;

namespace {

class OpenItem : public AppTest {
 protected:
  void SetUp() override {
    fs::create_directory(dir_.path() / "run");
    fs::permissions(dir_.path() / "run", fs::perms::owner_all);
    runtime_.emplace("XDG_RUNTIME_DIR", (dir_.path() / "run").string());
    adjust_services = [this](AppServices& services) {
      services.open_file = [this](const fs::path& file) {
        opened_.push_back(file);
        opened_text_.push_back(fixture::read_file(file));
      };
    };
    const fs::path src = dir_.path() / "src";
    fixture::write_file(src / "docs" / "note.txt", "note");
    fixture::write_file(src / "run.exe", "MZ");
    fixture::write_file(src / "inner" / "c.txt", "inside");
    fixture::seven_zip(src / "inner", src / "inner.zip", "c.txt");
    fixture::seven_zip(src, dir_.path() / "outer.7z", "docs run.exe inner.zip");
  }

  App& open_outer() {
    App& app = make_app();
    app.open_recent((dir_.path() / "outer.7z").string());
    finish_job();
    EXPECT_TRUE(app.archive);
    return app;
  }

  std::uint32_t index_of(const App& app, std::string_view path) const {
    const auto& items = app.archive->items();
    const auto it = std::ranges::find(items, path, &ArchiveItem::path);
    EXPECT_NE(it, items.end()) << path;
    return it == items.end() ? 0 : it->index;
  }

  std::optional<ScopedEnv> runtime_;
  std::vector<fs::path> opened_;
  std::vector<std::string> opened_text_;
};

}  // namespace

TEST_F(OpenItem, AFileIsTakenOutToAPrivateFolderAndHandedToTheDefaultApplication) {
  App& app = open_outer();
  app.open_item(index_of(app, "docs/note.txt"));
  finish_job();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_text_[0], "note");
  EXPECT_EQ(opened_[0].filename(), "note.txt");
  ASSERT_TRUE(app.archive->private_folder);
  const fs::path folder = app.archive->private_folder->path();
  EXPECT_EQ(folder.parent_path(), dir_.path() / "run" / "ulmora-zip");
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u) << "nobody else may look in";
  EXPECT_FALSE(app.modals.find<ResultWindow>()) << "no result window for an opened item";

  app.open_item(index_of(app, "docs/note.txt"));
  finish_job();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_NE(opened_[0], opened_[1]) << "a second opening never replaces the first copy";

  app.close_archive();
  EXPECT_FALSE(fs::exists(folder)) << "closing the archive removes what was taken out";
}

TEST_F(OpenItem, AnArchiveInsideOpensOneLevelDeeperAndClosingGoesBack) {
  App& app = open_outer();
  app.open_item(index_of(app, "inner.zip"));
  finish_job();  // taken out
  finish_job();  // opened
  ASSERT_TRUE(app.archive);
  EXPECT_EQ(app.archive->path.filename(), "inner.zip");
  ASSERT_EQ(app.archives.outer().size(), 1u);
  EXPECT_EQ(app.archive->items().front().path, "c.txt");
  EXPECT_EQ(app.settings.history.size(), 1u) << "the private copy is not offered again";
  EXPECT_EQ(app.archive->read_only_why, "read_only_inside");
  EXPECT_TRUE(opened_.empty());

  app.open_item(index_of(app, "c.txt"));
  finish_job();
  ASSERT_EQ(opened_text_, std::vector<std::string>{"inside"});

  // Up at the inner archive's top backs out to the outer one.
  app.archives.go_up();
  EXPECT_EQ(app.archive->path.filename(), "outer.7z");
  EXPECT_EQ(app.screen, Screen::Browser);

  // The outer archive's part of the path bar takes the user back there, into the folder clicked.
  app.open_item(index_of(app, "inner.zip"));
  finish_job();
  finish_job();
  ASSERT_EQ(app.archives.outer().size(), 1u);
  const FolderTree& outer_tree = app.archives.outer()[0].browser.tree();
  std::uint32_t docs = FolderTree::kRoot;
  for (std::uint32_t id = 0; id < outer_tree.folder_count(); ++id)
    if (outer_tree.folder(id).name == "docs") docs = id;
  ASSERT_NE(docs, FolderTree::kRoot);
  app.archives.return_to(0, docs);
  EXPECT_FALSE(app.archives.inside());
  EXPECT_EQ(app.archive->path.filename(), "outer.7z");
  EXPECT_EQ(app.archive->browser.current_folder(), docs);
  app.archives.go_up();
  EXPECT_EQ(app.archive->browser.current_folder(), FolderTree::kRoot);
  app.archives.go_up();
  EXPECT_EQ(app.archive->path.filename(), "outer.7z") << "the outermost archive's top stays";

  app.open_item_with_default_app(index_of(app, "inner.zip"));
  finish_job();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1].filename(), "inner.zip");
  app.close_archive();
  EXPECT_EQ(app.screen, Screen::Home);
}

TEST_F(OpenItem, ARiskyItemIsWarnedAboutFirst) {
  App& app = open_outer();
  app.open_item(index_of(app, "run.exe"));
  EXPECT_TRUE(app.modals.find<WarningWindow>());
  EXPECT_FALSE(app.running);
  app.modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(app.running);

  app.open_item(index_of(app, "run.exe"));
  app.modals.answer_top(WindowAnswer{WindowChoice::ExtractAnyway}, Clock::now());
  ASSERT_TRUE(app.running);
  EXPECT_TRUE(std::holds_alternative<job_kind::OpenItem>(app.running->kind)) << "still an opening after the warning";
  finish_job();  // taken out
  finish_job();  // named like an archive, but not one: the desktop opens it
  EXPECT_FALSE(app.modals.find<ErrorNotice>());
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].filename(), "run.exe");
}

TEST_F(OpenItem, AnEncryptedItemAsksForThePasswordUntilItIsRight) {
  fixture::seven_zip(dir_.path() / "src", dir_.path() / "locked.7z", "docs", "-psecret");
  App& app = make_app();
  app.open_recent((dir_.path() / "locked.7z").string());
  finish_job();
  ASSERT_TRUE(app.archive);
  app.open_item(index_of(app, "docs/note.txt"));
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  open_window<PasswordPrompt>(app).text = "wrong";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  EXPECT_TRUE(open_window<PasswordPrompt>(app).wrong);
  EXPECT_TRUE(opened_.empty());
  open_window<PasswordPrompt>(app).text = "secret";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  ASSERT_EQ(opened_text_, std::vector<std::string>{"note"});
}

TEST_F(OpenItem, AnOpenedFileThatChangesIsOfferedBackIntoTheArchive) {
  App& app = open_outer();
  app.open_item(index_of(app, "docs/note.txt"));
  finish_job();
  ASSERT_EQ(opened_.size(), 1u);
  auto now = std::chrono::steady_clock::now();
  app.opened_copies.check(now, app.busy());
  EXPECT_FALSE(app.modals.find<PutBackWindow>()) << "nothing changed yet";

  fixture::write_file(opened_[0], "edited note");
  fs::last_write_time(opened_[0], fs::last_write_time(opened_[0]) + std::chrono::seconds(5));
  now += std::chrono::seconds(2);
  app.opened_copies.check(now, app.busy());
  ASSERT_TRUE(app.modals.find<PutBackWindow>());
  app.modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  now += std::chrono::seconds(2);
  app.opened_copies.check(now, app.busy());
  EXPECT_FALSE(app.modals.find<PutBackWindow>()) << "asked once per change";

  fixture::write_file(opened_[0], "edited again");
  fs::last_write_time(opened_[0], fs::last_write_time(opened_[0]) + std::chrono::seconds(10));
  now += std::chrono::seconds(2);
  app.opened_copies.check(now, app.busy());
  ASSERT_TRUE(app.modals.find<PutBackWindow>());
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();  // the edit
  finish_job();  // the listing read again
  EXPECT_FALSE(app.modals.find<ErrorNotice>());
  EXPECT_EQ(fixture::output_of("7z e -so " + fixture::quote((dir_.path() / "outer.7z").string()) + " docs/note.txt"),
            "edited again");
  EXPECT_TRUE(fs::exists(opened_[0])) << "the application's copy outlives the archive read again";
}
