// Every answer of the extract options, warning, overwrite, password,
// progress, result and error windows, on archives made by other tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives the windows without a screen. A test opens a real archive or fills in the app's state by
// hand, answers the top window through `modals`, lets a started job end with `finish_job()`, then
// checks the app's state, the recorded calls and the files on disk. The settings are written
// before a test builds its App, and in English, because some tests compare visible text such as
// "Extract to". The order matters: `finish_job()` must come before any check on a job's outcome,
// since that outcome opens the next window.
class Windows : public AppTest {
 protected:
  void SetUp() override {
    Settings english;
    english.lang = Lang::En;
    write_settings(english);
  }

  // Builds the App and opens `archive` in the browser.
  void open(const fs::path& archive) {
    // Builds a new App for each call, so a test that loops over cases starts every round without
    // windows or a running job from the round before. A failed ASSERT leaves only this helper,
    // with the error notice's text in the message.
    App& app = make_app();
    app.start_open_job(archive, OpenFollowUp::Browse, std::nullopt);
    finish_job();
    ASSERT_TRUE(app.archive) << error_notice(app).value_or("");
  }

  // A zip made by Python with the given entries (name, content).
  fs::path zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    // Names and contents are pasted unescaped between single quotes in the Python source, so they
    // must not hold quotes, backslashes or line breaks. Entries are written in the order given,
    // which lets a test refer to them by index.
    std::string script = "import zipfile\nwith zipfile.ZipFile('" + name + "', 'w') as z:\n";
    for (const auto& [entry, content] : entries) script += "    z.writestr('" + entry + "', '" + content + "')\n";
    fixture::python(dir_.path(), script);
    return dir_ / name;
  }

  // Stands in for a filled-in options form, so a test can enter the flow directly at
  // `extract_flow.check()`. With `ask` true, a file already in `out` leads to the overwrite
  // question; with false, `policy` decides at once.
  ExtractOptions request(bool ask, Overwrite policy = Overwrite::Replace) const {
    ExtractOptions options;
    options.destination = dir_ / "out";
    options.ask_overwrite = ask;
    options.overwrite = policy;
    return options;
  }

  // Does not wait for an event. One that is found is dropped here and not handed to the app, so
  // this suits only a check that nothing has arrived.
  bool event_waiting() const {
    const auto event = app_->channel->try_receive();
    return event.has_value();
  }
};

// --- extract options ---------------------------------------------------------

TEST_F(Windows, ExtractOptionsDoNotNestTheArchivesTopFolderTwice) {
  App& app = make_app();
  app.archive.emplace();
  app.archive->path = "/dl/proj.7z";
  std::vector<ItemFields> items;
  // All three items lie under one top folder once case is ignored, and it has the archive's own
  // name. Extracting to /dl then already gives /dl/proj, whereas /dl/proj would give
  // /dl/proj/proj.
  for (const char* path : {"proj", "proj/a.txt", "PROJ/sub/b.txt"}) {
    ItemFields item;
    item.path = path;
    items.push_back(item);
  }
  app.archive->browser = BrowserState(items);
  app.extract_flow.open_form(std::nullopt);
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, "/dl");
  ItemFields loose;
  // A single loose file at the top level is enough to change the answer: without a folder of its
  // own it would be scattered into /dl, so the form now proposes /dl/proj.
  loose.path = "readme.txt";
  items.push_back(loose);
  app.archive->browser = BrowserState(items);
  app.extract_flow.open_form(std::nullopt);
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, "/dl/proj");
}

TEST_F(Windows, ExtractOptionsStartFromTheArchiveAndTheSettings) {
  // Replaces the English settings from SetUp, which is harmless here because no visible text is
  // compared.
  Settings stored;
  stored.open_folder_after = false;
  write_settings(stored);
  App& app = make_app();
  app.archive.emplace();
  // Both endings have to go: the expected folder is /dl/backup, not /dl/backup.tar.
  app.archive->path = "/dl/backup.tar.gz";
  app.archive->password = "known";

  app.extract_flow.open_form(std::nullopt);
  ASSERT_TRUE(app.modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, "/dl/backup");
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.password, "known");
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.overwrite, OverwriteChoice::Ask);
  EXPECT_FALSE(open_window<ExtractOptionsWindow>(app).form.open_folder_after);
  EXPECT_FALSE(open_window<ExtractOptionsWindow>(app).form.selection);

  // Changes the form and then cancels it, so that the next form shows whether a typed value leaks
  // from one opening to the next.
  open_window<ExtractOptionsWindow>(app).form.destination = "/elsewhere";
  app.modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(app.modals.find<ExtractOptionsWindow>());
  app.extract_flow.open_form(std::vector<std::uint32_t>{4, 7});
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, "/dl/backup") << "nothing typed earlier is kept";
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.selected_count, 2u);
}

TEST_F(Windows, ExtractNeedsADestinationAndANeededPassword) {
  App& app = make_app();
  app.archive.emplace();
  app.archive->path = "/dl/a.7z";
  // A form is ready when its destination holds more than white space and, if anything in the
  // archive is encrypted, the password is not empty. The two rules are independent: " \t" with a
  // password is still refused, and so is "/out" without one when it is needed.
  const struct {
    const char* destination;
    const char* password;
    bool encrypted;
    bool ready;
  } cases[] = {
      {"/out", "", false, true},  {"   ", "", false, false}, {"", "", false, false},
      {"/out", "", true, false},  {"/out", "pw", true, true}, {" \t", "pw", true, false},
  };
  for (const auto& c : cases) {
    app.archive->any_encrypted = c.encrypted;
    app.extract_flow.open_form(std::nullopt);
    open_window<ExtractOptionsWindow>(app).form.destination = c.destination;
    open_window<ExtractOptionsWindow>(app).form.password = c.password;
    EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.ready(), c.ready) << "'" << c.destination << "' '" << c.password << "'";
    // Only the refused forms are answered. The archive here is just a path with no file behind it,
    // so OK on a ready form would go on towards a real extraction.
    if (!c.ready) {
      app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
      EXPECT_TRUE(app.modals.find<ExtractOptionsWindow>()) << "a form that is not ready stays open";
      EXPECT_FALSE(app.running);
    }
  }
}

TEST_F(Windows, BrowseReplacesTheDestinationUnlessThePickerIsCancelled) {
  App& app = make_app();
  app.archive.emplace();
  app.archive->path = "/dl/a.7z";
  app.extract_flow.open_form(std::nullopt);
  // Queues one answer for two Browse clicks. The second click finds the queue empty, which counts
  // as a cancelled picker.
  pickers_->answers.push_back({"/picked/folder"});
  app.modals.answer_top(WindowAnswer{WindowChoice::Browse}, Clock::now());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, "/picked/folder");
  app.modals.answer_top(WindowAnswer{WindowChoice::Browse}, Clock::now());  // cancelled
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, "/picked/folder");
  // Two calls show that the picker was really asked the second time, so the unchanged destination
  // comes from the cancel and not from a dead button.
  ASSERT_EQ(pickers_->calls.size(), 2u);
  EXPECT_EQ(pickers_->calls[0].title, "Extract to");
}

TEST_F(Windows, APolicyChosenInTheFormIsUsedWithoutAsking) {
  // `kept_in_a` is what out/a.txt holds afterwards. Rename leaves "old" there and puts the new
  // content beside it as a_1.txt. b.txt has no earlier copy, so it is written under every policy.
  const struct {
    OverwriteChoice choice;
    const char* kept_in_a;
    bool renamed_copy;
  } cases[] = {
      {OverwriteChoice::Replace, "new", false},
      {OverwriteChoice::Skip, "old", false},
      {OverwriteChoice::Rename, "old", true},
  };
  const fs::path archive = zip("two.zip", {{"a.txt", "new"}, {"b.txt", "new"}});
  for (const auto& c : cases) {
    // Without this, the b.txt extracted in one round would still be there in the next and count as
    // a second existing file.
    fs::remove_all(dir_ / "out");
    fixture::write_file(dir_ / "out" / "a.txt", "old");
    open(archive);
    app_->extract_flow.open_form(std::nullopt);
    open_window<ExtractOptionsWindow>(*app_).form.destination = (dir_ / "out").string();
    open_window<ExtractOptionsWindow>(*app_).form.overwrite = c.choice;
    app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
    EXPECT_FALSE(app_->modals.find<OverwriteWindow>());
    ASSERT_TRUE(app_->running);
    finish_job();
    EXPECT_EQ(fixture::read_file(dir_ / "out" / "a.txt"), c.kept_in_a);
    EXPECT_EQ(fs::exists(dir_ / "out" / "a_1.txt"), c.renamed_copy);
    EXPECT_EQ(fixture::read_file(dir_ / "out" / "b.txt"), "new");
  }
}

// --- pre-extraction warning -----------------------------------------------------

TEST_F(Windows, EveryWarningAnswerLeadsToItsOwnExtraction) {
  enum class Answer { Safe, Anyway, Cancel };
  // `program` stands for setup.exe and `climber` for ../evil.txt. Safe leaves out both and still
  // extracts ok.txt, Anyway writes all three, and Cancel writes nothing.
  const struct {
    Answer answer;
    bool ok, program, climber;
  } cases[] = {
      {Answer::Safe, true, false, false},
      {Answer::Anyway, true, true, true},
      {Answer::Cancel, false, false, false},
  };
  const fs::path archive = zip("mixed.zip", {{"setup.exe", "MZ"}, {"../evil.txt", "x"}, {"ok.txt", "fine"}});
  for (const auto& c : cases) {
    // An empty start matters twice: the check that nothing is written before the answer needs
    // `out` to be absent, and no existing file may bring up the overwrite question, so that the
    // job starts right after the warning.
    fs::remove_all(dir_ / "out");
    open(archive);
    app_->extract_flow.check(request(true));
    ASSERT_TRUE(app_->modals.find<WarningWindow>());
    EXPECT_FALSE(fs::exists(dir_ / "out")) << "nothing is written before the answer";
    switch (c.answer) {
      case Answer::Safe:
        app_->modals.answer_top(WindowAnswer{WindowChoice::ExtractSafe}, Clock::now());
        break;
      case Answer::Anyway:
        app_->modals.answer_top(WindowAnswer{WindowChoice::ExtractAnyway}, Clock::now());
        break;
      case Answer::Cancel:
        app_->modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
        break;
    }
    EXPECT_FALSE(app_->modals.find<WarningWindow>());
    EXPECT_EQ(app_->running.has_value(), c.answer != Answer::Cancel);
    // Cancel starts no job, so there would be nothing to finish in that round.
    if (app_->running) finish_job();
    EXPECT_EQ(fs::exists(dir_ / "out" / "ok.txt"), c.ok);
    EXPECT_EQ(fs::exists(dir_ / "out" / "setup.exe"), c.program);
    EXPECT_EQ(fs::exists(dir_ / "out" / "evil.txt"), c.climber) << "a climbing path lands inside";
    // This is where ../evil.txt would land, seen from `out`, if its ".." were followed. It must
    // stay absent whatever the answer.
    EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
  }
}

TEST_F(Windows, AfterTheWarningExistingFilesStillAsk) {
  // run.bat is item 0 and ok.txt is item 1. ExtractSafe drops the flagged item 0, so the overwrite
  // question must carry the selection {1} and count one existing file.
  open(zip("mixed.zip", {{"run.bat", "x"}, {"ok.txt", "new"}}));
  fixture::write_file(dir_ / "out" / "ok.txt", "old");
  app_->extract_flow.check(request(true));
  app_->modals.answer_top(WindowAnswer{WindowChoice::ExtractSafe}, Clock::now());
  ASSERT_TRUE(app_->modals.find<OverwriteWindow>());
  EXPECT_EQ(open_window<OverwriteWindow>(*app_).pending.existing, 1u);
  EXPECT_EQ(open_window<OverwriteWindow>(*app_).pending.request.selection, (std::vector<std::uint32_t>{1}));
}

TEST_F(Windows, FifteenProgramsAreAllFlaggedForTheWarning) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 15; ++i) entries.emplace_back("bin/tool" + std::to_string(i) + ".exe", "MZ");
  open(zip("tools.zip", entries));
  app_->extract_flow.check(request(true));
  ASSERT_TRUE(app_->modals.find<WarningWindow>());
  EXPECT_EQ(open_window<WarningWindow>(*app_).pending.flagged.size(), 15u);
  // These items are flagged for being programs. `traversal` marks the other reason, a path that
  // climbs out of the destination, and no path here does.
  EXPECT_TRUE(std::none_of(open_window<WarningWindow>(*app_).pending.flagged.begin(), open_window<WarningWindow>(*app_).pending.flagged.end(),
                           [](const SuspiciousItem& item) { return item.traversal; }));
}

// --- overwrite question -----------------------------------------------------------

TEST_F(Windows, EveryOverwriteAnswerDoesWhatItSays) {
  // Cancel differs from Skip in b.txt: Skip still extracts the file that has no conflict, while
  // Cancel drops the whole extraction.
  const struct {
    std::optional<Overwrite> answer;  // none: Cancel
    const char* a_after;
    bool renamed_copy;
    bool b_written;
  } cases[] = {
      {Overwrite::Replace, "new", false, true},
      {Overwrite::Skip, "old", false, true},
      {Overwrite::Rename, "old", true, true},
      {std::nullopt, "old", false, false},
  };
  const fs::path archive = zip("two.zip", {{"a.txt", "new"}, {"b.txt", "new"}});
  for (const auto& c : cases) {
    fs::remove_all(dir_ / "out");
    fixture::write_file(dir_ / "out" / "a.txt", "old");
    open(archive);
    app_->extract_flow.check(request(true));
    ASSERT_TRUE(app_->modals.find<OverwriteWindow>());
    EXPECT_EQ(open_window<OverwriteWindow>(*app_).pending.existing, 1u);
    if (c.answer) {
      const WindowChoice choice = *c.answer == Overwrite::Replace ? WindowChoice::Replace
                                  : *c.answer == Overwrite::Skip  ? WindowChoice::Skip
                                                                  : WindowChoice::Rename;
      app_->modals.answer_top(WindowAnswer{choice}, Clock::now());
      ASSERT_TRUE(app_->running);
      finish_job();
      ASSERT_TRUE(app_->modals.find<ResultWindow>());
      EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
    } else {
      app_->modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
      EXPECT_FALSE(app_->running);
      EXPECT_FALSE(app_->busy());
    }
    EXPECT_FALSE(app_->modals.find<OverwriteWindow>()) << "the question is not asked again";
    EXPECT_EQ(fixture::read_file(dir_ / "out" / "a.txt"), c.a_after);
    EXPECT_EQ(fs::exists(dir_ / "out" / "a_1.txt"), c.renamed_copy);
    EXPECT_EQ(fs::exists(dir_ / "out" / "b.txt"), c.b_written);
  }
}

// --- password prompt ----------------------------------------------------------------

class PasswordPrompts : public Windows {
 protected:
  // 7z with encrypted names: nothing opens without the password.
  fs::path locked() {
    fixture::write_file(dir_ / "in" / "secret.txt", "the secret");
    // -mhe=on encrypts the archive's header as well as the data, so even listing the items needs
    // the password.
    fixture::seven_zip(dir_ / "in", dir_ / "locked.7z", "secret.txt", "-pright -mhe=on");
    return dir_ / "locked.7z";
  }
};

TEST_F(PasswordPrompts, EmptyStaysWrongAsksAgainRightOpens) {
  App& app = make_app(start::Open{locked()});
  app.apply_start_mode();
  finish_job();
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  // No password has been tried yet, so the first prompt must not claim that one was wrong.
  EXPECT_FALSE(open_window<PasswordPrompt>(app).wrong);

  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  EXPECT_TRUE(app.modals.find<PasswordPrompt>()) << "OK with an empty field does nothing";
  EXPECT_FALSE(app.running);

  open_window<PasswordPrompt>(app).text = "wrong";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  // The prompt closes while the job tries the password, and a failure opens a new one. The window
  // therefore has to be looked up again after `finish_job()`.
  EXPECT_FALSE(app.modals.find<PasswordPrompt>());
  ASSERT_TRUE(app.running);
  finish_job();
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  EXPECT_TRUE(open_window<PasswordPrompt>(app).wrong);
  EXPECT_TRUE(open_window<PasswordPrompt>(app).text.empty()) << "the field starts empty again";

  open_window<PasswordPrompt>(app).text = "right";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  EXPECT_FALSE(app.modals.find<PasswordPrompt>());
  ASSERT_TRUE(app.archive);
  EXPECT_EQ(app.screen, Screen::Browser);
  // The password that opened the archive stays with it, and the options form later starts from it.
  EXPECT_EQ(app.archive->password, "right");
}

TEST_F(PasswordPrompts, CancelForgetsTheTextAndOpensNothing) {
  App& app = make_app(start::Open{locked()});
  app.apply_start_mode();
  finish_job();
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  open_window<PasswordPrompt>(app).text = "half typed";
  app.modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(app.modals.find<PasswordPrompt>());
  EXPECT_FALSE(app.running);
  EXPECT_FALSE(app.archive);
  EXPECT_FALSE(app.busy());
}

// Three jobs run in turn: an opening that fails for lack of a password, a second opening with it,
// and the extraction, which starts when that opening has finished without another answer from the
// user.
TEST_F(PasswordPrompts, ExtractHereGoesOnOnceThePasswordIsGiven) {
  App& app = make_app(start::ExtractHere{locked()});
  app.apply_start_mode();
  finish_job();
  ASSERT_TRUE(app.modals.find<PasswordPrompt>());
  open_window<PasswordPrompt>(app).text = "right";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();  // opened
  ASSERT_TRUE(app.running);
  EXPECT_EQ(app.running->phase_key, "extracting");
  finish_job();
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(app).summary.state, ResultState::Done);
  // secret.txt lies loose at the archive's top level, so it goes into a folder named after
  // locked.7z.
  EXPECT_EQ(fixture::read_file(dir_ / "locked" / "secret.txt"), "the secret");
}

TEST_F(PasswordPrompts, ATestAsksFirstAndKeepsTheAnswer) {
  fixture::write_file(dir_ / "in" / "a.txt", "data");
  // Without -mhe=on the names stay readable, so the archive opens with no password and only the
  // data is locked. That is why the test has to ask before it starts.
  fixture::seven_zip(dir_ / "in", dir_ / "content.7z", "a.txt", "-pright");
  open(dir_ / "content.7z");
  ASSERT_TRUE(app_->archive->any_encrypted);

  // The wrong password must come first. It is forgotten, so the second round asks again; a right
  // one is kept, and `start_test()` would then run without the prompt expected here.
  for (const char* typed : {"wrong", "right"}) {
    app_->start_test();
    ASSERT_TRUE(app_->modals.find<PasswordPrompt>());
    EXPECT_FALSE(app_->running);
    open_window<PasswordPrompt>(*app_).text = typed;
    app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
    ASSERT_TRUE(app_->running);
    EXPECT_EQ(app_->running->phase_key, "testing");
    finish_job();
    ASSERT_TRUE(app_->modals.find<ResultWindow>());
    const bool right = std::string(typed) == "right";
    EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, right ? ResultState::Done : ResultState::Problems) << typed;
    EXPECT_EQ(app_->archive->password.has_value(), right) << "a wrong password is forgotten";
    // Closes this round's result, so that the result found in the next round is the new one.
    app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  }
  EXPECT_FALSE(app_->modals.find<ResultWindow>());
}

// --- progress window ------------------------------------------------------------------

class Progress : public Windows {
 protected:
  // 16 MiB stored: long enough to be caught running.
  void open_big() {
    fixture::python(dir_.path(), "import os\nos.makedirs('in', exist_ok=True)\n"
                                 "open('in/big.dat', 'wb').write(os.urandom(16 << 20))\n");
    fixture::seven_zip(dir_ / "in", dir_ / "big.7z", "big.dat", "-mx=0");
    open(dir_ / "big.7z");
  }
};

TEST_F(Progress, PauseHoldsTheExtractionAndResumeFinishesIt) {
  open_big();
  app_->extract_flow.check(request(false));
  ASSERT_TRUE(app_->running);
  app_->modals.answer_top(WindowAnswer{WindowChoice::PauseOrResume}, Clock::now());
  EXPECT_TRUE(app_->running->paused());
  // The worker may finish the piece it is on before it notices the pause, so the counter gets time
  // to settle. Only then must two readings 200 ms apart be equal.
  std::this_thread::sleep_for(200ms);
  const auto held_at = app_->running->control->completed.load();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(app_->running->control->completed.load(), held_at);
  // A finished job would also show a counter that stands still. No waiting event means that the
  // extraction is held and not over.
  EXPECT_FALSE(event_waiting());

  app_->modals.answer_top(WindowAnswer{WindowChoice::PauseOrResume}, Clock::now());
  EXPECT_FALSE(app_->running->paused());
  EXPECT_FALSE(app_->running->control->pause.load());
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
  // Compares the whole content, so bytes lost or repeated around the pause would show.
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "big.dat"), fixture::read_file(dir_ / "in" / "big.dat"));
}

TEST_F(Progress, CancelStopsAPausedExtractionAndKeepsWhatWasThere) {
  open_big();
  // Replace allows this file to be overwritten, so finding "old" after the cancel shows that an
  // extraction cut short does not cost the user the earlier copy.
  fixture::write_file(dir_ / "out" / "big.dat", "old");
  app_->extract_flow.check(request(false, Overwrite::Replace));
  app_->modals.answer_top(WindowAnswer{WindowChoice::PauseOrResume}, Clock::now());
  std::this_thread::sleep_for(100ms);
  // Escape in the progress window acts as its Cancel. The pause flag has to be cleared along with
  // it, as a worker held by the pause might not get to see the cancel.
  app_->modals.press_escape(Clock::now());
  EXPECT_TRUE(app_->running->control->cancel.load());
  EXPECT_FALSE(app_->running->control->pause.load()) << "cancel also ends the pause";
  finish_job();
  EXPECT_FALSE(app_->running);
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Cancelled);
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "big.dat"), "old");
  EXPECT_TRUE(opened_folders_.empty());
}

// Moments are passed in, so nothing has to wait. Paused from 1 s to 3 s, the clock reads 4 - 2 = 2
// s at 4 s. The second pause, from 5 s to the cancel at 6 s, takes off one more, so at 9 s it
// reads 9 - 3 = 6 s.
TEST_F(Progress, ElapsedTimeStandsStillWhilePaused) {
  App& app = make_app();
  const auto t0 = Clock::now();
  app.running.emplace(job_kind::Extract{}, t0);
  // Gives the speed samples something to lose, so that the count of 0 after resuming proves they
  // were cleared.
  app.running->samples.add(t0, 0);
  app.running->toggle_pause(t0 + 1s);
  EXPECT_DOUBLE_EQ(app.running->elapsed_seconds(t0 + 3s), 1.0);
  app.running->toggle_pause(t0 + 3s);
  EXPECT_EQ(app.running->samples.size(), 0u) << "speed starts again from new samples";
  EXPECT_DOUBLE_EQ(app.running->elapsed_seconds(t0 + 4s), 2.0);
  app.running->toggle_pause(t0 + 5s);
  app.running->cancel(t0 + 6s);
  EXPECT_DOUBLE_EQ(app.running->elapsed_seconds(t0 + 9s), 6.0) << "cancel ends the pause";
}

// A cancelled extraction ends in a result window with the state Cancelled. A cancelled opening has
// nothing to report, so it must leave no window and no archive, only the home screen.
TEST_F(Progress, CancellingAnOpeningEndsItQuietly) {
  // A long listing keeps the opening busy for a while.
  fixture::python(dir_.path(),
                  "import zipfile\nwith zipfile.ZipFile('many.zip', 'w') as z:\n"
                  "    for i in range(30000): z.writestr('f%05d.txt' % i, '')\n");
  App& app = make_app(start::Open{dir_ / "many.zip"});
  app.apply_start_mode();
  ASSERT_TRUE(app.running);
  app.modals.press_escape(Clock::now());
  finish_job();
  EXPECT_FALSE(app.running);
  EXPECT_FALSE(app.modals.find<ErrorNotice>()) << error_notice(app).value_or("");
  EXPECT_FALSE(app.archive);
  EXPECT_EQ(app.screen, Screen::Home);
  EXPECT_FALSE(app.busy());
}

// --- result window and error notice ----------------------------------------------------

TEST_F(Windows, ResultButtonsCopyOpenTheFolderAndClose) {
  App& app = make_app();
  ResultSummary summary;
  summary.digests = {{"a.7z.001", std::string(64, 'a')}, {"a.7z.002", std::string(64, 'b')}};
  summary.folder = dir_ / "out";
  // The folder must really exist, because `show_result()` drops one that does not and Open folder
  // would then do nothing.
  fs::create_directories(dir_ / "out");
  app.show_result(summary);

  // The number picks the digest, counted from 0, so 1 copies the second one. The copied line is
  // digest, two spaces, name, the layout that sha256sum prints.
  app.modals.answer_top(WindowAnswer{WindowChoice::CopyDigest, 1}, Clock::now());
  EXPECT_EQ(clipboard_, std::vector<std::string>{std::string(64, 'b') + "  a.7z.002"});
  // Only 0 and 1 exist here. An index past the end is ignored, and the clipboard record keeps its
  // one entry.
  app.modals.answer_top(WindowAnswer{WindowChoice::CopyDigest, 5}, Clock::now());
  EXPECT_EQ(clipboard_.size(), 1u);

  app.modals.answer_top(WindowAnswer{WindowChoice::OpenFolder}, Clock::now());
  EXPECT_EQ(opened_folders_, std::vector<fs::path>{dir_ / "out"});
  EXPECT_TRUE(app.modals.find<ResultWindow>()) << "Open folder leaves the window open";
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  EXPECT_FALSE(app.modals.find<ResultWindow>());

  app.show_error("Could not open it as an archive.\n/x");
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  EXPECT_FALSE(app.modals.find<ErrorNotice>());
  EXPECT_FALSE(app.busy());
}

TEST_F(Windows, ATestOfAPlainArchiveReportsEveryFileChecked) {
  open(zip("plain.zip", {{"a.txt", "1"}, {"b.txt", "2"}}));
  app_->start_test();
  // Nothing is encrypted, so the job starts at once, without the password prompt that a locked
  // archive gets first.
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.lines, std::vector<std::string>{"CRC check: OK (2 files tested)"});
}

}  // namespace

// --- questions that name what they ask about ---------------------------------------

namespace {

class Questions : public Windows {};

TEST_F(Questions, TheOverwriteQuestionNamesFiveFilesWithBothCopiesAndEnterKeepsThem) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < 7; ++i) entries.emplace_back("f" + std::to_string(i) + ".txt", "archive copy");
  const fs::path archive = zip("seven.zip", entries);
  // All seven files exist already. "disk" has 4 bytes and "archive copy" has 12, so the sizes
  // below tell whether the two sides were mixed up.
  for (int i = 0; i < 7; ++i) fixture::write_file(dir_ / "out" / ("f" + std::to_string(i) + ".txt"), "disk");
  open(archive);
  app_->extract_flow.check(request(true));
  // Refers into the open window, so it must not be used once Enter has closed that window.
  const PendingOverwrite& pending = open_window<OverwriteWindow>(*app_).pending;
  EXPECT_EQ(pending.existing, 7u);
  // The list of names is cut at `kOverwriteNamed`, while `existing` still counts all seven.
  ASSERT_EQ(pending.named.size(), kOverwriteNamed);
  EXPECT_EQ(pending.named[0].item_path, "f0.txt");
  EXPECT_EQ(pending.named[0].archive_size, 12u);
  EXPECT_EQ(pending.named[0].disk_size, 4u);
  // The times depend on when the test runs, so it checks only that they were filled in.
  EXPECT_NE(pending.named[0].archive_modified, 0u);
  EXPECT_NE(pending.named[0].disk_modified, 0u);

  // Enter is the default button: it must not replace anything.
  app_->modals.press_enter(Clock::now());
  // Enter does not cancel: an extraction runs, but it keeps the copies on disk, including the
  // files the question did not name.
  ASSERT_TRUE(app_->running);
  finish_job();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(fixture::read_file(dir_ / "out" / ("f" + std::to_string(i) + ".txt")), "disk");
}

TEST_F(Questions, EnterInTheDeleteQuestionDeletesNothing) {
  bool deleted = false;
  App& app = make_app();
  app.modals.open<ConfirmDeleteWindow>(std::vector<std::string>{"a.txt"},
                                       [&](std::vector<std::string>) { deleted = true; });
  app.modals.press_enter(Clock::now());
  EXPECT_FALSE(app.modals.find<ConfirmDeleteWindow>());
  EXPECT_FALSE(deleted);
}

TEST_F(Questions, AResultFolderThatIsNotThereIsNotOffered) {
  App& app = make_app();
  ResultSummary summary;
  summary.folder = dir_ / "never made";
  app.show_result(summary);
  // The folder is taken out of the summary when the window opens, so answering OpenFolder
  // afterwards has nothing to open.
  EXPECT_FALSE(open_window<ResultWindow>(app).summary.folder);
  app.modals.answer_top(WindowAnswer{WindowChoice::OpenFolder}, Clock::now());
  EXPECT_TRUE(opened_folders_.empty());
}

// A wrong password's result offers another try: it asks for the password and
// runs the same extraction or test again with it.
TEST_F(PasswordPrompts, TryAgainAsksForThePasswordAndRunsOnceMore) {
  fixture::write_file(dir_ / "in" / "a.txt", "data");
  fixture::seven_zip(dir_ / "in", dir_ / "content.7z", "a.txt", "-pright");
  for (const bool test : {false, true}) {
    SCOPED_TRACE(test);
    fs::remove_all(dir_ / "out");
    open(dir_ / "content.7z");
    // Setting the wrong password directly makes `start_test()` run without asking first. The
    // extraction takes its password from the options, so it is set there too.
    app_->archive->password = "wrong";
    if (test) {
      app_->start_test();
    } else {
      ExtractOptions options = request(false);
      options.password = "wrong";
      app_->extract_flow.check(options);
    }
    finish_job();
    // Valid only until TryAgain is answered, which closes this window. The later result is looked
    // up afresh.
    ResultWindow& result = open_window<ResultWindow>(*app_);
    ASSERT_TRUE(result.summary.try_again);
    app_->modals.answer_top(WindowAnswer{WindowChoice::TryAgain}, Clock::now());
    EXPECT_FALSE(app_->modals.find<ResultWindow>());
    ASSERT_TRUE(app_->modals.find<PasswordPrompt>());
    // A password has already failed here, so this prompt says so from the start, unlike the first
    // one after a plain opening.
    EXPECT_TRUE(open_window<PasswordPrompt>(*app_).wrong);
    open_window<PasswordPrompt>(*app_).text = "right";
    app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
    ASSERT_TRUE(app_->running);
    finish_job();
    EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
    EXPECT_FALSE(open_window<ResultWindow>(*app_).summary.try_again) << "nothing left to try";
    // A test only reads the archive, so there is no extracted file to compare in that round.
    if (!test) {
      EXPECT_EQ(fixture::read_file(dir_ / "out" / "a.txt"), "data");
    }
    app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  }
}

}  // namespace
