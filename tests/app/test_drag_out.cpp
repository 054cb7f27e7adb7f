// Rows dragged out of the browser, with the window system's drag replaced by
// a script: a direct-save target's folder gets the ordinary extraction with
// its questions, a target that wants files gets private copies, and nothing
// is written for a drag that has nothing to write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <thread>

#include "app_fixture.h"
#include "engine/archive_fixture.h"
#include "hostile/fault_fixture.h"
#include "platform/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// What the drag was asked and given, shared with the test.
struct DragScript {
  // Taken by both writers, the start of a drag and provide_files. The tests read the fields
  // without it.
  std::mutex lock;
  int started = 0;
  std::string save_name;
  // The tests call these themselves, in the place of the window system.
  platform::FileDragHandlers handlers;
  // No value means the target has had no answer yet; an empty list means it was told that no files
  // will come. The tests depend on telling the two apart.
  std::optional<std::vector<fs::path>> provided;
};

// The App owns this object through a unique_ptr and may drop it when the drag is over. The script
// is shared, so the test can still read what was provided after that.
class ScriptedDrag final : public platform::FileDrag {
 public:
  explicit ScriptedDrag(std::shared_ptr<DragScript> script) : script_(std::move(script)) {}
  void provide_files(std::vector<fs::path> files) override {
    std::lock_guard lock(script_->lock);
    script_->provided = std::move(files);
  }

 private:
  std::shared_ptr<DragScript> script_;
};

class DragOutTest : public AppTest {
 protected:
  // The replacement has to be in place before open() or a test calls make_app. The lambdas hold
  // the script by shared_ptr and not through the fixture.
  void SetUp() override {
    adjust_services = [script = script_](AppServices& services) {
      services.start_file_drag = [script](std::string name, platform::FileDragHandlers handlers) {
        std::lock_guard lock(script->lock);
        // Counted, so that a drag that was refused shows as a number that did not move.
        ++script->started;
        script->save_name = std::move(name);
        script->handlers = std::move(handlers);
        return std::make_unique<ScriptedDrag>(script);
      };
    };
  }

  // Packs four files, two at different depths under docs, and opens the archive as a user would.
  // The extra arguments go to the 7z command line: "-psecret" gives an archive whose files need a
  // password. It has to run before drag() and show_folder(), which use the open archive without a
  // check.
  void open(const std::string& extra_arguments = "") {
    fs::create_directories(dir_ / "in" / "docs");
    fixture::write_file(dir_ / "in" / "top.txt", "top");
    fixture::write_file(dir_ / "in" / "Relatório.txt", "relatório");
    fixture::write_file(dir_ / "in" / "docs" / "readme.txt", "readme");
    fixture::write_file(dir_ / "in" / "docs" / "sub" / "deep.txt", "deep");
    fixture::seven_zip(dir_ / "in", dir_ / "tree.7z", "top.txt Relatório.txt docs", extra_arguments);
    App& app = make_app();
    app.start_open_job(dir_ / "tree.7z", OpenFollowUp::Browse, std::nullopt);
    finish_job();
    ASSERT_TRUE(app.archive);
  }

  // Selects the rows of the top folder with these names, and drags them.
  void drag(const std::vector<std::string>& names, double press = 1.0) {
    // The old selection goes first, so that toggling selects exactly the named rows. Rows are
    // taken in the browser's order, not in the order of the names, and a name the current folder
    // does not show is passed over. The press value tells one mouse press from another: a second
    // drag with the same value counts as the same press.
    BrowserState& browser = app_->archive->browser;
    browser.clear_selection();
    for (BrowserEntry entry : browser.rows()) {
      if (std::ranges::find(names, std::string(browser.entry_name(entry))) != names.end())
        browser.click(entry, SelectHow::Toggle);
    }
    app_->drag_out.start(browser, press);
  }

  // Opens a folder of the archive in the browser, as a double click does.
  void show_folder(std::string_view path) {
    // The path is written from the archive's root without a slash at the end, as in "docs/sub".
    BrowserState& browser = app_->archive->browser;
    const auto folder = browser.tree().find(path);
    ASSERT_TRUE(folder);
    browser.open_folder(*folder);
  }

  // The drag's thread reports; the next frame acts.
  template <class Report>
  void from_drag_thread(Report report) {
    // The join makes sure the report is complete before poll() looks for it, so the outcome does
    // not depend on timing.
    std::thread(report).join();
    app_->drag_out.poll();
  }

  // Made with the fixture object, before SetUp runs, so the lambdas there capture a script that
  // exists.
  std::shared_ptr<DragScript> script_ = std::make_shared<DragScript>();
};

// Where the target needs the files before the drop ends (Windows).
class DragOutAtDrop : public DragOutTest {
 protected:
  // The capture copies the function the base class has just set, before the assignment replaces
  // it. Calling that copy first keeps the scripted drag, and the new function only adds the flag.
  void SetUp() override {
    DragOutTest::SetUp();
    adjust_services = [script = script_, base = adjust_services](AppServices& services) {
      base(services);
      services.files_at_drop = true;
    };
  }
};

TEST_F(DragOutTest, DirectSaveExtractsIntoTheNamedFolderWithTheUsualQuestions) {
  open();
  fs::create_directories(dir_ / "Desk");
  fixture::write_file(dir_ / "Desk" / "top.txt", "mine");
  drag({"top.txt", "Relatório.txt", "docs"});
  ASSERT_EQ(script_->started, 1);
  // Three rows have no single name to offer, so a fixed one is suggested instead.
  EXPECT_EQ(script_->save_name, "Ulmora Zip");
  from_drag_thread([&] { script_->handlers.save_into(dir_ / "Desk"); });

  // top.txt is there already: asked first, and the safe answer keeps it.
  ASSERT_TRUE(app_->modals.find<OverwriteWindow>());
  // The job waits for the answer: nothing may be written while the question is open.
  EXPECT_FALSE(app_->running);
  app_->modals.answer_top(WindowAnswer{WindowChoice::Skip}, Clock::now());
  finish_job();
  // Skip applies to the file that was in the way and not to the run, so the other two rows are
  // still written.
  EXPECT_EQ(fixture::read_file(dir_ / "Desk" / "top.txt"), "mine");
  EXPECT_EQ(fixture::read_file(dir_ / "Desk" / "Relatório.txt"), "relatório");
  EXPECT_EQ(fixture::read_file(dir_ / "Desk" / "docs" / "readme.txt"), "readme");
  EXPECT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_TRUE(opened_folders_.empty());
}

// What the user sees in a folder is what lands on the desktop: docs/ is
// not made there, and the question counts the files by those paths.
TEST_F(DragOutTest, RowsDraggedFromAFolderLandByThePathsShownInIt) {
  // Two files called readme.txt are waiting in Desk. Only the one at the top is in the way, since
  // docs/readme.txt of the archive lands as readme.txt. Were the full archive paths used, the
  // question would name docs/readme.txt and Replace would destroy the wrong file.
  open();
  show_folder("docs");
  fs::create_directories(dir_ / "Desk" / "docs");
  fixture::write_file(dir_ / "Desk" / "readme.txt", "mine");
  fixture::write_file(dir_ / "Desk" / "docs" / "readme.txt", "not in the way");
  drag({"readme.txt", "sub"});
  from_drag_thread([&] { script_->handlers.save_into(dir_ / "Desk"); });

  ASSERT_TRUE(app_->modals.find<OverwriteWindow>());
  const PendingOverwrite& asked = open_window<OverwriteWindow>(*app_).pending;
  EXPECT_EQ(asked.existing, 1u);
  ASSERT_EQ(asked.named.size(), 1u);
  EXPECT_EQ(asked.named[0].item_path, "readme.txt");
  app_->modals.answer_top(WindowAnswer{WindowChoice::Replace}, Clock::now());
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "Desk" / "readme.txt"), "readme");
  // Only the part of the path above the folder on screen is cut off: docs/sub/deep.txt keeps its
  // "sub".
  EXPECT_EQ(fixture::read_file(dir_ / "Desk" / "sub" / "deep.txt"), "deep");
  EXPECT_EQ(fixture::read_file(dir_ / "Desk" / "docs" / "readme.txt"), "not in the way");
  EXPECT_FALSE(fs::exists(dir_ / "Desk" / "docs" / "sub"));
  EXPECT_FALSE(fs::exists(dir_ / "Desk" / "top.txt"));
}

TEST_F(DragOutTest, CopiesOfRowsFromAFolderAreOfferedAtTheTopOfThePrivateFolder) {
  open();
  show_folder("docs/sub");
  drag({"deep.txt"});
  EXPECT_EQ(script_->save_name, "deep.txt");
  from_drag_thread([&] { script_->handlers.files_wanted(); });
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(script_->provided);
  ASSERT_EQ(script_->provided->size(), 1u);
  const fs::path copy = (*script_->provided)[0];
  EXPECT_EQ(copy.filename(), fs::path("deep.txt"));
  EXPECT_EQ(fixture::read_file(copy), "deep");
  // A single entry beside the copy's own name shows that no docs or sub folder was made on the
  // way.
  EXPECT_EQ(std::distance(fs::directory_iterator(copy.parent_path()), fs::directory_iterator()), 1);
}

// Copies are an ordinary job, but a run that succeeds shows no result window, since the user only
// sees a drop. The target gets the top of each dragged row, so docs is one path and not one for
// each file in it.
TEST_F(DragOutTest, ATargetThatWantsFilesGetsPrivateCopiesOfTheDraggedRows) {
  open();
  drag({"Relatório.txt", "docs"});
  EXPECT_EQ(script_->save_name, "Ulmora Zip");
  from_drag_thread([&] { script_->handlers.files_wanted(); });
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_FALSE(app_->modals.find<ResultWindow>());
  ASSERT_TRUE(script_->provided);
  ASSERT_EQ(script_->provided->size(), 2u);
  const fs::path folder = (*script_->provided)[0].parent_path();
  EXPECT_EQ((*script_->provided)[0], folder / "Relatório.txt");
  EXPECT_EQ((*script_->provided)[1], folder / "docs");
  EXPECT_EQ(fixture::read_file(folder / "docs" / "readme.txt"), "readme");
  EXPECT_FALSE(fs::exists(folder / "top.txt"));
  // The mode is read with stat, and 0700 means that other users can neither list nor enter the
  // folder that holds the copies.
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// The place is repeated in the notice as it was reported, so the user can tell which target was
// refused.
TEST_F(DragOutTest, APlaceThatIsNotALocalFolderIsSaidAndNothingRuns) {
  open();
  drag({"top.txt"});
  from_drag_thread([&] { script_->handlers.place_refused("file://elsewhere/tmp/x"); });
  EXPECT_FALSE(app_->running);
  const auto notice = error_notice(*app_);
  ASSERT_TRUE(notice);
  EXPECT_NE(notice->find("file://elsewhere/tmp/x"), std::string::npos);
}

TEST_F(DragOutTest, CancellingAQuestionBeforeTheCopiesTellsTheTargetAtOnce) {
  // An archive whose only item brings up the warning before anything is extracted.
  fixture::python(dir_.path(), "import zipfile\nwith zipfile.ZipFile('risky.zip', 'w') as z:\n"
                               "    z.writestr('setup.exe', 'MZ')\n");
  App& app = make_app();
  app.start_open_job(dir_ / "risky.zip", OpenFollowUp::Browse, std::nullopt);
  finish_job();
  ASSERT_TRUE(app.archive);
  drag({"setup.exe"});
  from_drag_thread([&] { script_->handlers.files_wanted(); });
  ASSERT_TRUE(app.modals.find<WarningWindow>());
  // A frame that passes while the question is open must not answer the target, as the user may
  // still agree. Only after Cancel does the next poll hand over the empty list.
  app.drag_out.poll();
  EXPECT_FALSE(script_->provided);
  app.modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  app.drag_out.poll();
  ASSERT_TRUE(script_->provided);
  EXPECT_TRUE(script_->provided->empty());
}

TEST_F(DragOutTest, OneFileIsOfferedUnderItsOwnName) {
  open();
  drag({"top.txt"});
  EXPECT_EQ(script_->save_name, "top.txt");
}

// Setting a password beforehand gets the drag past the prompt that an encrypted archive would
// otherwise open. The job then starts and fails on the wrong password, and the target still gets
// an answer, an empty list, instead of waiting for files.
TEST_F(DragOutTest, AFailedRunOffersNothing) {
  open("-psecret");
  app_->archive->password = "wrong";
  drag({"top.txt"});
  from_drag_thread([&] { script_->handlers.files_wanted(); });
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(script_->provided);
  EXPECT_TRUE(script_->provided->empty());
}

TEST_F(DragOutTest, APrivateFolderThatFillsUpOffersNothingAndSaysWhy) {
  // The private folder is put on a file system of 1 MiB, and the file to copy is 3 MiB. The
  // variable is set after the mount and so is destroyed before it.
  fault::Tmpfs runtime{1 << 20};
  SKIP_UNLESS_MOUNTED(runtime);
  ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
  std::string noise(3 << 20, '\0');
  std::uint32_t state = 7;
  // Fills the file with varied bytes that are the same on each run. The unsigned product wraps at
  // 32 bits, and the top byte is kept: from 7 the first state is 3429651764, which gives 204. With
  // -mx=0 the archive stores them uncompressed.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  fs::create_directories(dir_ / "in");
  fixture::write_file(dir_ / "in" / "big.bin", noise);
  fixture::seven_zip(dir_ / "in", dir_ / "big.7z", "big.bin", "-mx=0");
  App& app = make_app();
  app.start_open_job(dir_ / "big.7z", OpenFollowUp::Browse, std::nullopt);
  finish_job();
  ASSERT_TRUE(app.archive);
  drag({"big.bin"});
  from_drag_thread([&] { script_->handlers.files_wanted(); });
  // The room is judged first; going on anyway meets the full disk.
  ASSERT_TRUE(app.modals.find<WarningWindow>());
  app.modals.answer_top(WindowAnswer{WindowChoice::ExtractAnyway}, Clock::now());
  ASSERT_TRUE(app.running);
  finish_job();
  // Part of the file may have been written by then, but a failed run offers none of it. Unlike a
  // successful copy, it does open the result window, with the error in it.
  ASSERT_TRUE(script_->provided);
  EXPECT_TRUE(script_->provided->empty());
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_FALSE(open_window<ResultWindow>(app).summary.errors.empty());
}

// An empty selection starts nothing. Press 2.0 is then sent twice and starts one drag, and even
// after that drag has ended the same press starts no other. Only the new press 3.0 brings the
// count to 2.
TEST_F(DragOutTest, OnePressStartsOneDragAndNothingStartsWithoutASelection) {
  open();
  drag({}, 1.0);
  EXPECT_EQ(script_->started, 0);
  drag({"top.txt"}, 2.0);
  drag({"top.txt"}, 2.0);
  EXPECT_EQ(script_->started, 1);
  from_drag_thread([&] { script_->handlers.ended(platform::DragEnd::NoTarget); });
  EXPECT_FALSE(app_->drag_out.dragging());
  drag({"top.txt"}, 2.0);
  EXPECT_EQ(script_->started, 1);
  drag({"top.txt"}, 3.0);
  EXPECT_EQ(script_->started, 2);
}

// The password is asked for while no drag exists yet, so the drag itself is not left waiting on a
// prompt.
TEST_F(DragOutTest, AnEncryptedArchiveAsksForThePasswordBeforeAnyDrag) {
  open("-psecret");
  drag({"top.txt"});
  EXPECT_EQ(script_->started, 0);
  EXPECT_TRUE(app_->modals.find<PasswordPrompt>());
}

// The handlers can outlive the archive they were made for. A late save_into is dropped without a
// trace, but a late files_wanted still gets an empty list, because a target is waiting for it.
TEST_F(DragOutTest, AReportForAnArchiveNoLongerOnScreenWritesNothing) {
  open();
  drag({"top.txt"});
  fs::create_directories(dir_ / "Desk");
  app_->close_archive();
  from_drag_thread([&] { script_->handlers.save_into(dir_ / "Desk"); });
  from_drag_thread([&] { script_->handlers.files_wanted(); });
  EXPECT_FALSE(app_->running);
  EXPECT_TRUE(fs::is_empty(dir_ / "Desk"));
  ASSERT_TRUE(script_->provided);
  EXPECT_TRUE(script_->provided->empty());
}

TEST_F(DragOutAtDrop, TheCopiesAreMadeAtTheDropWherePlanned) {
  open();
  drag({"Relatório.txt", "docs"});
  ASSERT_EQ(script_->started, 1);
  // The paths are promised when the drag starts, before anything exists there, so the later copies
  // have to land on exactly these names.
  const std::vector<fs::path> planned = script_->handlers.planned_files;
  ASSERT_EQ(planned.size(), 2u);
  EXPECT_EQ(planned[0].filename(), fs::path("Relatório.txt"));
  EXPECT_EQ(planned[1].filename(), fs::path("docs"));
  EXPECT_FALSE(fs::exists(planned[0]));
  // Asked inside the drag, on this thread, with no job and no window.
  EXPECT_EQ(script_->handlers.files_now(), planned);
  EXPECT_FALSE(app_->running);
  EXPECT_EQ(fixture::read_file(planned[0]), "relatório");
  EXPECT_EQ(fixture::read_file(planned[1] / "readme.txt"), "readme");
}

// The rows are named here in the other order on purpose: the plan follows the rows of the browser,
// so readme.txt comes before sub. Both lie directly in one folder, without the docs they came
// from.
TEST_F(DragOutAtDrop, CopiesFromAFolderAreMadeAtTheDropWherePlanned) {
  open();
  show_folder("docs");
  drag({"sub", "readme.txt"});
  const std::vector<fs::path> planned = script_->handlers.planned_files;
  ASSERT_EQ(planned.size(), 2u);
  EXPECT_EQ(planned[0].filename(), fs::path("readme.txt"));
  EXPECT_EQ(planned[1].filename(), fs::path("sub"));
  EXPECT_EQ(planned[0].parent_path(), planned[1].parent_path());
  EXPECT_EQ(script_->handlers.files_now(), planned);
  EXPECT_EQ(fixture::read_file(planned[0]), "readme");
  EXPECT_EQ(fixture::read_file(planned[1] / "deep.txt"), "deep");
  EXPECT_FALSE(fs::exists(planned[0].parent_path() / "docs"));
}

// With files made during the drop there is no moment to ask a question. One item that needs the
// warning is enough to keep the whole selection, ok.txt included, from being dragged, and the
// extraction form opens instead.
TEST_F(DragOutAtDrop, ASelectionTheWarningWouldStopGoesThroughTheForm) {
  fixture::python(dir_.path(), "import zipfile\nwith zipfile.ZipFile('risky.zip', 'w') as z:\n"
                               "    z.writestr('setup.exe', 'MZ')\n    z.writestr('ok.txt', 'ok')\n");
  App& app = make_app();
  app.start_open_job(dir_ / "risky.zip", OpenFollowUp::Browse, std::nullopt);
  finish_job();
  ASSERT_TRUE(app.archive);
  drag({"setup.exe", "ok.txt"});
  EXPECT_EQ(script_->started, 0);
  EXPECT_TRUE(app.modals.find<ExtractOptionsWindow>());
}

// A row inside another offered row is left out, as the folder already brings it: docs covers
// docs/guide and docs/guide/a.md. "docs b.txt" only shares the first letters with docs and stays,
// so the test for being inside must look for the slash. left-out.exe and docsx are not on the disk
// and are dropped.
TEST(DragOutOffer, EachDraggedRowOnceAndOnlyWhatWasWritten) {
  ScratchDir dir;
  fs::create_directories(dir / "docs" / "guide");
  fixture::write_file(dir / "docs" / "guide" / "a.md", "a");
  fixture::write_file(dir / "docs b.txt", "b");
  fixture::write_file(dir / "top.txt", "t");
  const struct {
    std::vector<std::string> rows;
    std::vector<fs::path> offered;
  } cases[] = {
      {{"top.txt"}, {dir / "top.txt"}},
      {{"docs", "docs/guide", "docs/guide/a.md", "docs b.txt"}, {dir / "docs", dir / "docs b.txt"}},
      {{"docs/guide/a.md", "top.txt"}, {dir / "docs/guide/a.md", dir / "top.txt"}},
      {{"left-out.exe", "top.txt"}, {dir / "top.txt"}},
      {{"docsx", "docs/guide"}, {dir / "docs/guide"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DragOut::offered_paths(dir.path(), c.rows), c.offered);
}

}  // namespace
