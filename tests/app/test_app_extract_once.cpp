// A tarball extracted from the file (extract here, the home screen's
// Extract) is read once: one job stages it, the usual questions are asked on
// its listing, and a second job moves it into place. A refused run leaves
// nothing, and no staging folder stays behind.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"
#include "engine/tarball_one_pass.h"

namespace {

namespace fs = std::filesystem;

// Every test starts from the same small tree under src: docs/README and docs/sub/a.txt. Tarballs
// are made beside src, not in it, so whatever extraction adds shows up directly in dir_.
class ExtractOnce : public AppTest {
 protected:
  void SetUp() override {
    fixture::write_file(dir_ / "src/docs/README", "read me\n");
    fixture::write_file(dir_ / "src/docs/sub/a.txt", "a\n");
  }
  // `tar caf NAME` (compressed as the name says) of what is listed, made in src/.
  fs::path tarball(const std::string& name, const std::string& what) {
    // The cd into src makes the stored names start at docs/, and ../ puts the tarball in dir_.
    // Both name and what go to the shell unquoted, so they must hold no spaces or shell
    // characters, except where what lists several items.
    const std::string command =
        "cd " + fixture::quote((dir_ / "src").string()) + " && tar caf ../" + name + " " + what;
    EXPECT_TRUE(fixture::run(command)) << command;
    return dir_ / name;
  }
  // Starts extract here and runs the staging job.
  void stage_here(const fs::path& archive) {
    // A new app is made on each call, which lets the tests below call this again in a loop. A
    // failed ASSERT here only leaves this helper, not the test that called it.
    make_app(start::ExtractHere{archive});
    app_->apply_start_mode();
    ASSERT_TRUE(app_->running);
    // The first job must already be the extraction. A separate listing job would mean reading the
    // compressed stream twice.
    EXPECT_EQ(app_->running->phase_key, "extracting") << "no listing pass first";
    // This ends the staging job only. Afterwards the app is either running the move, showing a
    // question, or opening the file the usual way.
    finish_job();
  }
  void expect_no_staging() {
    // The walk goes through all levels because a staging folder could be left beside the
    // destination or inside it.
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(std::string(kStagingPrefix))) << entry.path();
    }
  }
};

TEST_F(ExtractOnce, ExtractHereStagesThenMovesAndOpensTheFolder) {
  const fs::path archive = tarball("notes.tar.gz", "docs");
  stage_here(archive);
  // No file is in the way and nothing is risky, so finishing the staging job is enough to start
  // the second one.
  ASSERT_TRUE(app_->running) << "nothing to ask: the move starts at once";
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
  EXPECT_TRUE(fixture::run("diff -r " + fixture::quote((dir_ / "src/docs").string()) + " " +
                           fixture::quote((dir_ / "notes/docs").string())));
  EXPECT_EQ(opened_folders_, std::vector<fs::path>{dir_ / "notes"});
  EXPECT_EQ(app_->settings.history, std::vector<std::string>{archive.string()});
  // The whole folder is compared, so a staging folder left at this level would fail here too. The
  // only additions are the extracted folder and the saved settings.
  EXPECT_EQ(fixture::names_in(dir_.path()), (std::vector<std::string>{"notes", "notes.tar.gz", "settings.json", "src"}));
}

TEST_F(ExtractOnce, ALinkAtTheFoldersNameIsNeverFollowed) {
  const fs::path archive = tarball("notes.tar.bz2", "docs");
  fs::create_directories(dir_ / "elsewhere");
  // The name that extract here would pick, notes, is already taken by a link to an empty folder.
  // Writing through it would put files in elsewhere, so the files must go to notes_1 instead.
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "notes");
  stage_here(archive);
  finish_job();
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  EXPECT_EQ(fixture::read_file(dir_ / "notes_1/docs/README"), "read me\n");
  expect_no_staging();
}

TEST_F(ExtractOnce, ATarballOfItsOwnFolderIsNotNestedTwice) {
  // docs.tgz would be extracted into a folder called docs, and its only top item is also docs. The
  // two become one, giving docs/README rather than docs/docs/README.
  stage_here(tarball("docs.tgz", "docs"));
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "docs/README"), "read me\n");
  EXPECT_FALSE(fs::exists(dir_ / "docs/docs"));
  expect_no_staging();
}

TEST_F(ExtractOnce, ExistingFilesAreAskedAboutOnTheStagedListing) {
  const fs::path archive = tarball("docs.tar.gz", "docs");
  // The folder already holds a README that says "mine", while the tarball brings its own README
  // and sub/a.txt. Each case gives the answer, the README text expected afterwards, and whether a
  // second copy appears beside it.
  struct Case {
    WindowChoice answer;
    const char* readme;
    bool renamed;
  } cases[] = {
      {WindowChoice::Cancel, "mine\n", false},
      {WindowChoice::Skip, "mine\n", false},
      {WindowChoice::Replace, "read me\n", false},
      {WindowChoice::Rename, "mine\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Each round must start with a single README of known text, or the files placed by the round
    // before would also count as existing.
    fs::remove_all(dir_ / "docs");
    fixture::write_file(dir_ / "docs/README", "mine\n");
    stage_here(archive);
    ASSERT_TRUE(app_->modals.find<OverwriteWindow>());
    // Only README is counted: the docs folder is there too but is no conflict, and sub/a.txt is
    // new.
    EXPECT_EQ(open_window<OverwriteWindow>(*app_).pending.existing, 1u);
    app_->modals.answer_top(WindowAnswer{c.answer}, Clock::now());
    // Any answer but Cancel starts the move. Cancel ends the run with the staged files already
    // written, so they must be removed without a further job.
    if (c.answer != WindowChoice::Cancel) {
      ASSERT_TRUE(app_->running);
      finish_job();
      // The answer concerns only the file that exists; sub/a.txt arrives even when README is
      // skipped.
      EXPECT_EQ(fixture::read_file(dir_ / "docs/sub/a.txt"), "a\n");
    } else {
      EXPECT_FALSE(app_->running);
      EXPECT_EQ(fixture::names_in(dir_ / "docs"), std::vector<std::string>{"README"}) << "a refused run leaves nothing";
    }
    EXPECT_EQ(fixture::read_file(dir_ / "docs/README"), c.readme);
    // Rename keeps the user's README and puts the tarball's copy beside it as README_1.
    EXPECT_EQ(fs::exists(dir_ / "docs/README_1"), c.renamed);
    expect_no_staging();
  }
}

TEST_F(ExtractOnce, RiskyItemsAreWarnedAboutAndCanBeLeftOut) {
  // This has to be written before the tarball is made, so that the archive holds one risky item
  // among ordinary ones.
  fixture::write_file(dir_ / "src/docs/setup.exe", "MZ");
  const fs::path archive = tarball("docs.tar.gz", "docs");
  for (const WindowChoice answer : {WindowChoice::Cancel, WindowChoice::ExtractSafe}) {
    SCOPED_TRACE(static_cast<int>(answer));
    // Clearing the destination keeps the overwrite question out of the way, so the warning is the
    // window on top.
    fs::remove_all(dir_ / "docs");
    stage_here(archive);
    ASSERT_TRUE(app_->modals.find<WarningWindow>());
    app_->modals.answer_top(WindowAnswer{answer}, Clock::now());
    if (answer == WindowChoice::Cancel) {
      EXPECT_FALSE(app_->running);
      // The tarball has been read in full by now, yet a refusal must leave no destination folder.
      EXPECT_FALSE(fs::exists(dir_ / "docs"));
    } else {
      ASSERT_TRUE(app_->running);
      finish_job();
      EXPECT_EQ(fixture::read_file(dir_ / "docs/README"), "read me\n");
      // The risky item was staged with the rest; ExtractSafe leaves it out when the files are
      // moved into place.
      EXPECT_FALSE(fs::exists(dir_ / "docs/setup.exe"));
    }
    expect_no_staging();
  }
}

TEST_F(ExtractOnce, TheHomeScreensExtractAsksWhereBeforeReading) {
  const fs::path archive = tarball("notes.tar.xz", "docs");
  make_app();
  // The picker's answer is queued first because choose_archive asks for a file at once.
  pickers_->answers.push_back({archive});
  app_->choose_archive(true);
  EXPECT_FALSE(app_->running) << "the form comes first; the listing comes with the one pass";
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  // The proposed folder is the archive's name without the whole .tar.xz ending, next to the
  // archive.
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.destination, (dir_ / "notes").string());
  // Neither new nor place exists yet, so the run also has to create the parent folders of a
  // destination typed by the user.
  open_window<ExtractOptionsWindow>(*app_).form.destination = (dir_ / "new/place").string();
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  ASSERT_TRUE(app_->running);
  // The first finish ends staging and the second ends the move; the check between them shows that
  // the move started with no further question.
  finish_job();
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "new/place/docs/sub/a.txt"), "a\n");
  expect_no_staging();
}

TEST_F(ExtractOnce, TheProposedFolderIsNotNestedTwiceEither) {
  const fs::path archive = tarball("docs.tar.xz", "docs");
  make_app();
  pickers_->answers.push_back({archive});
  app_->choose_archive(true);
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  // The form is accepted as proposed, so the tarball's own docs folder must merge with the
  // destination instead of being put inside it.
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "docs/sub/a.txt"), "a\n");
  EXPECT_FALSE(fs::exists(dir_ / "docs/docs"));
  expect_no_staging();
}

TEST_F(ExtractOnce, WhatIsNotATarIsOpenedTheUsualWay) {
  fixture::write_file(dir_ / "notes", "just text\n");
  // gzip replaces notes with notes.gz and records the name notes inside it. After the rename the
  // file looks like a tarball by name but holds plain text, and the recorded name is what comes
  // out as plain/notes.
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir_.path().string()) + " && gzip notes && mv notes.gz plain.tar.gz"));
  stage_here(dir_ / "plain.tar.gz");
  ASSERT_TRUE(app_->running);
  // Staging finds no tar in the stream, so the app goes on to an ordinary opening job by itself,
  // and extraction follows as a third job.
  EXPECT_EQ(app_->running->phase_key, "opening");
  finish_job();
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "plain/notes"), "just text\n");
  expect_no_staging();
}

TEST_F(ExtractOnce, TheFormIsAnsweredOnceWhenTheTarballCannotBeReadOnce) {
  fixture::write_file(dir_ / "notes", "just text\n");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir_.path().string()) + " && gzip notes && mv notes.gz plain.tar.gz"));
  make_app();
  pickers_->answers.push_back({dir_ / "plain.tar.gz"});
  app_->choose_archive(true);
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  // The destination is changed from the proposal so that the last check can tell whether the
  // answer was carried through the opening job.
  open_window<ExtractOptionsWindow>(*app_).form.destination = (dir_ / "new/place").string();
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();  // the one pass finds no tar
  ASSERT_TRUE(app_->running);
  EXPECT_EQ(app_->running->phase_key, "opening");
  finish_job();
  EXPECT_FALSE(app_->modals.find<ExtractOptionsWindow>()) << "the form is not asked again";
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "new/place/notes"), "just text\n");
  expect_no_staging();
}

}  // namespace
