/*
 * Drives App without a window through its start modes, failed opens, remembered passwords, saved
 * settings and the sizes of compressed tars. Stored settings are written first, then make_app
 * builds the App, and the tests call it as the interface would. Where a real archive is used,
 * finish_job waits for the job's event and passes it to handle_event, which may start the next
 * job. Other tests build the event by hand and call handle_event directly, so failures can be
 * shown without files that cause them. What App did is then read from its public state, the open
 * windows, the settings file and the notes the fixture takes.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

namespace fs = std::filesystem;

class AppStart : public AppTest {};

TEST_F(AppStart, FillsTheCompressFormFromTheSettings) {
  Settings stored;
  stored.preset = 7;
  stored.format = "zip";
  stored.threads = 0;
  stored.verify = false;
  write_settings(stored);
  App& app = make_app();
  EXPECT_EQ(app.compress.preset(), 2u) << "presets above 2 count as 2";
  EXPECT_EQ(app.compress.format(), "zip");
  EXPECT_FALSE(app.compress.verify());
  EXPECT_EQ(app.compress.thread_count(), app.logical_processors) << "0 means every processor";
  // No volume size is stored above, so 50 is the default.
  EXPECT_EQ(app.compress.custom_volume_mb(), "50");
  EXPECT_EQ(app.screen, Screen::Home);
  EXPECT_FALSE(app.busy());
}

TEST_F(AppStart, KnowsTheEngineAndItsExtensions) {
  App& app = make_app();
  // The checks below mean nothing without a loaded engine, so the test stops here and prints the
  // engine's own reason.
  ASSERT_TRUE(app.engine.loaded) << (app.engine.error ? app.engine.error->code.message() : "");
  EXPECT_GT(app.engine.format_count, 10u);
  EXPECT_FALSE(app.engine.version.empty());
  for (const char* extension : {"7z", "zip", "gz", "001"}) {
    EXPECT_TRUE(app.known_extensions().contains(extension)) << extension;
  }
}

TEST_F(AppStart, CompressModeShowsTheFormWithItsPaths) {
  fixture::write_file(dir_ / "data" / "report.txt", "x");
  // The same path is given twice and must be listed once. The destination is the input's path with
  // its extension changed: report.txt gives report.7z in the same folder.
  App& app = make_app(start::Compress{{dir_ / "data" / "report.txt", dir_ / "data" / "report.txt"}});
  app.apply_start_mode();
  EXPECT_EQ(app.screen, Screen::Compress);
  EXPECT_EQ(app.compress.inputs(), (std::vector<fs::path>{dir_ / "data" / "report.txt"}));
  EXPECT_EQ(app.compress.destination(), (dir_ / "data" / "report.7z").string());
  // The list has to be emptied before the second call: a path that is already listed is not added
  // twice, so a second run would otherwise go unnoticed.
  app.compress.remove_input(0);
  app.apply_start_mode();
  EXPECT_TRUE(app.compress.inputs().empty()) << "the start mode runs once";
}

TEST_F(AppStart, OpenModeBrowsesTheArchiveAndRemembersIt) {
  fixture::write_file(dir_ / "in" / "a.txt", "hello");
  fixture::seven_zip(dir_ / "in", dir_ / "a.7z", "a.txt");
  App& app = make_app(start::Open{dir_ / "a.7z"});
  app.apply_start_mode();
  // apply_start_mode only starts the job; the archive is there after finish_job has handed its
  // event to App.
  ASSERT_TRUE(app.running);
  EXPECT_EQ(app.running->phase_key, "opening");
  EXPECT_TRUE(app.busy());
  finish_job();
  EXPECT_FALSE(app.running);
  ASSERT_TRUE(app.archive);
  EXPECT_EQ(app.screen, Screen::Browser);
  ASSERT_EQ(app.archive->items().size(), 1u);
  EXPECT_EQ(app.archive->browser.total_size(), 5u);
  // Read back from the disk, so the history must have been saved when the archive opened, not when
  // App ends. The 5 bytes above are the length of "hello".
  EXPECT_EQ(load_settings(settings_path()).history, (std::vector<std::string>{(dir_ / "a.7z").string()}));
}

TEST_F(AppStart, ExtractHereExtractsBesideTheArchiveAndOpensTheFolder) {
  fixture::write_file(dir_ / "in" / "a.txt", "hello");
  fixture::seven_zip(dir_ / "in", dir_ / "pack.7z", "a.txt");
  App& app = make_app(start::ExtractHere{dir_ / "pack.7z"});
  app.apply_start_mode();
  // Two jobs run one after the other: the first reads the listing, and handling its event starts
  // the extraction. Checking running in between makes a missing second job fail at once, not after
  // the 30 s wait.
  finish_job();
  ASSERT_TRUE(app.running) << "the extraction starts right after the listing";
  EXPECT_EQ(app.running->phase_key, "extracting");
  finish_job();
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(app).summary.state, ResultState::Done);
  EXPECT_EQ(fixture::read_file(dir_ / "pack" / "a.txt"), "hello");
  EXPECT_EQ(opened_folders_, (std::vector<fs::path>{dir_ / "pack"}));
}

// Extract here on several archives (handed over by other starts): each is
// extracted once, one after another, when the one before it is done.
TEST_F(AppStart, ExtractHereOnSeveralArchivesExtractsEachInTurn) {
  fixture::write_file(dir_ / "in" / "a.txt", "first");
  fixture::seven_zip(dir_ / "in", dir_ / "one.7z", "a.txt");
  // The same file name is packed again with other contents, so the two results can be told apart:
  // a mix-up of archives would show as the wrong text.
  fixture::write_file(dir_ / "in" / "a.txt", "second");
  fixture::seven_zip(dir_ / "in", dir_ / "two.7z", "a.txt");
  App& app = make_app(start::ExtractHere{dir_ / "one.7z", {dir_ / "two.7z"}});
  app.apply_start_mode();
  // The first archive is already being opened, so this call must not start the second one. The two
  // finish_job calls that follow are the listing and the extraction of one.7z.
  app.start_next_extract_here();
  finish_job();
  finish_job();
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  app.start_next_extract_here();
  EXPECT_FALSE(app.running) << "the next waits while the result is shown";
  app.modals.close_all<ResultWindow>();
  app.start_next_extract_here();
  finish_job();
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "one" / "a.txt"), "first");
  EXPECT_EQ(fixture::read_file(dir_ / "two" / "a.txt"), "second");
  EXPECT_EQ(opened_folders_, (std::vector<fs::path>{dir_ / "one", dir_ / "two"}));
  // With the window closed nothing holds the queue back, so an idle App here means that no archive
  // is left in it.
  app.modals.close_all<ResultWindow>();
  app.start_next_extract_here();
  EXPECT_FALSE(app.running) << "each archive once";
}

TEST_F(AppStart, ExtractHereOfAnEncryptedArchiveAsksForOptionsFirst) {
  fixture::write_file(dir_ / "in" / "a.txt", "hello");
  // With -p alone 7-Zip encrypts the contents of a 7z archive but not the names, so the listing
  // opens without a password. The need for one shows after that first job, before anything is
  // extracted.
  fixture::seven_zip(dir_ / "in", dir_ / "secret.7z", "a.txt", "-psecret");
  App& app = make_app(start::ExtractHere{dir_ / "secret.7z"});
  app.apply_start_mode();
  finish_job();
  EXPECT_FALSE(app.running);
  ASSERT_TRUE(app.modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, (dir_ / "secret").string());
  // The folder is proposed in the options window but not made yet.
  EXPECT_FALSE(fs::exists(dir_ / "secret"));
}

class AppOpenErrors : public AppTest {
 protected:
  // The tests compare the notices word for word, so the language is fixed before App loads its
  // settings.
  void SetUp() override {
    Settings english;
    english.lang = Lang::En;
    write_settings(english);
    make_app();
  }
  // Ends an open job with a chosen error, without reading an archive. The job is begun first
  // because the follow-up travels in its kind; the Opened event carries just the path and the
  // result.
  void opened_with(ArchiveError error, OpenFollowUp follow_up = OpenFollowUp::Browse) {
    app_->begin_job(job_kind::Open{follow_up}, Clock::now());
    app_->handle_event(job_event::Opened{"/data/x.7z", std::unexpected(std::move(error))});
    EXPECT_FALSE(app_->running) << "the progress window closes";
  }
};

TEST_F(AppOpenErrors, MissingPasswordAsksForIt) {
  opened_with(EngineError{EngineErrc::need_password}, OpenFollowUp::ExtractHere);
  ASSERT_TRUE(app_->modals.find<PasswordPrompt>());
  EXPECT_FALSE(open_window<PasswordPrompt>(*app_).wrong);
  EXPECT_EQ(open_window<PasswordPrompt>(*app_).archive, fs::path("/data/x.7z"));
  // The text is set on the window in place of typing. The Ok answer then starts a new open job,
  // whose kind must still carry ExtractHere and not fall back to Browse.
  open_window<PasswordPrompt>(*app_).text = "pw";
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  ASSERT_TRUE(app_->running);
  const auto* open = std::get_if<job_kind::Open>(&app_->running->kind);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->follow_up, OpenFollowUp::ExtractHere) << "the open tried again goes on as the first would have";
}

TEST_F(AppOpenErrors, WrongPasswordAsksAgainMarkedWrong) {
  opened_with(EngineError{EngineErrc::wrong_password});
  ASSERT_TRUE(app_->modals.find<PasswordPrompt>());
  // Both password errors open the same window; this flag tells them apart, false for need_password
  // and true for wrong_password.
  EXPECT_TRUE(open_window<PasswordPrompt>(*app_).wrong);
}

TEST_F(AppOpenErrors, NotAnArchiveNamesThePath) {
  opened_with(EngineError{EngineErrc::not_archive});
  EXPECT_EQ(error_notice(*app_), "Could not open it as an archive.\n/data/x.7z");
  EXPECT_EQ(app_->screen, Screen::Home);
}

TEST_F(AppOpenErrors, IoAndEngineErrorsShowTheirOwnTextAndTheFile) {
  // One code, cannot_open, leads to two texts: a path that is missing is reported as missing,
  // while a file that exists gets the system's reason, as in the next case.
  opened_with(EngineError{EngineErrc::cannot_open, "/data/x.7z", {}, "No such file or directory"});
  EXPECT_EQ(error_notice(*app_), "The archive does not exist:\n/data/x.7z");
  const fs::path existing = dir_ / "x.7z";
  std::ofstream(existing) << "x";
  // Sent directly, because opened_with uses a fixed path. The error itself has an empty path, so
  // the one in the notice must come from the event.
  app_->handle_event(job_event::Opened{existing,
                                       std::unexpected(ArchiveError{EngineErrc::cannot_open, {}, {}, "Permission denied"})});
  EXPECT_EQ(error_notice(*app_), existing.string() + ": could not be opened: Permission denied");
  // The detail after the colon is shown as it came, whatever language it is in; just the part
  // before it follows the app's language.
  opened_with(EngineError{EngineErrc::engine_unavailable, {}, {}, "7z.so não encontrado"});
  EXPECT_EQ(error_notice(*app_), "the 7-Zip engine is not loaded: 7z.so não encontrado");
}

TEST_F(AppOpenErrors, APasswordPromptWithAnEmptyEntryStaysOpen) {
  opened_with(EngineError{EngineErrc::need_password});
  // An empty text is no password, so Ok neither closes the window nor starts a job. The same
  // window then takes "guess".
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  EXPECT_TRUE(app_->modals.find<PasswordPrompt>());
  EXPECT_FALSE(app_->running);
  open_window<PasswordPrompt>(*app_).text = "guess";
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  EXPECT_FALSE(app_->modals.find<PasswordPrompt>());
  ASSERT_TRUE(app_->running) << "a new open job runs with the password";
  EXPECT_EQ(app_->running->phase_key, "opening");
}

class AppPasswords : public AppTest {
 protected:
  // The archive is made by hand, with no file behind it. It is marked encrypted, and in that state
  // start_test without a password asks for one and starts no job.
  void SetUp() override {
    App& app = make_app();
    app.archive.emplace();
    app.archive->path = "/data/x.7z";
    app.archive->any_encrypted = true;
  }
};

TEST_F(AppPasswords, ExtractionRemembersTheWorkingPasswordAndForgetsAWrongOne) {
  ExtractOptions used;
  used.password = "right";
  // The event brings back the options the extraction ran with, and the password to remember is
  // taken from there.
  app_->handle_event(job_event::Extracted{ExtractOutcome{}, used});
  EXPECT_EQ(app_->archive->password, "right");

  ExtractOutcome wrong;
  wrong.wrong_password = true;
  wrong.errors = {EngineError{EngineErrc::wrong_password, "a.txt"}};
  used.password = "typo";
  // The stored password goes from "right" to none, though "typo" was the one that failed: after a
  // wrong password nothing is kept, not even the earlier value.
  app_->handle_event(job_event::Extracted{wrong, used});
  EXPECT_FALSE(app_->archive->password);
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Problems);
  EXPECT_TRUE(opened_folders_.empty()) << "only a finished extraction opens its folder";
}

TEST_F(AppPasswords, AFailedTestForgetsThePasswordSoTheNextTestAsks) {
  // The Tested event carries no options, so App has to drop the password it holds itself;
  // otherwise the next test would run with "typo" again.
  app_->archive->password = "typo";
  ExtractOutcome wrong;
  wrong.wrong_password = true;
  app_->handle_event(job_event::Tested{wrong});
  EXPECT_FALSE(app_->archive->password);
  app_->modals.close_all<ResultWindow>();
  app_->start_test();
  ASSERT_TRUE(app_->modals.find<PasswordPrompt>());
  EXPECT_FALSE(app_->running);
}

TEST_F(AppTest, EachOpenWindowOrJobMakesTheAppBusy) {
  App& app = make_app();
  // The first two both give a running job, one by filling running directly and one through
  // begin_job; the rest open a window.
  const std::vector<std::function<void(App&)>> openers{
      [](App& a) { a.running.emplace(job_kind::Test{}, Clock::now()); },
      [](App& a) { a.begin_job(job_kind::Test{}, Clock::now()); },
      [](App& a) { a.ask_password("x.7z", false, nullptr); },
      [](App& a) { a.show_result({}); },
      [](App& a) { a.show_error("x"); },
      [](App& a) { a.open_about_window(); },
      [](App& a) { a.preferences.open_window(); },
  };
  for (std::size_t i = 0; i < openers.size(); ++i) {
    // make_app replaces the App of the round before, so a window or job left by one opener cannot
    // make the next one look busy.
    App& fresh = make_app();
    EXPECT_FALSE(fresh.busy());
    openers[i](fresh);
    EXPECT_TRUE(fresh.busy()) << "opener " << i;
  }
  (void)app;
}

// A choice on the home screen is acted on only when nothing else is asked.
TEST_F(AppTest, AHomeChoiceWaitsForNothingElseToBeAsked) {
  Settings stored;
  stored.history = {"/a.7z"};
  write_settings(stored);
  App& app = make_app();
  HomeChoice clear;
  clear.clear_history = true;
  app.show_error("x");
  // The choice is given twice: with the notice open the single entry stays, and after the notice
  // is closed the list is emptied.
  app.act_on(clear);
  EXPECT_EQ(app.settings.history.size(), 1u);
  app.modals.close_all<ErrorNotice>();
  app.act_on(clear);
  EXPECT_TRUE(app.settings.history.empty());
}

TEST_F(AppTest, HeaderChoicesAreSavedAtOnce) {
  App& app = make_app();
  app.preferences.set_dark(false);
  app.preferences.set_language(Lang::Es);
  // App is still alive when the file is read, so the values must have been written by the two
  // calls and not at shutdown.
  const Settings saved = load_settings(settings_path());
  EXPECT_FALSE(saved.dark);
  EXPECT_EQ(saved.lang, Lang::Es);
}

TEST_F(AppTest, ClearingTheHistorySavesIt) {
  Settings stored;
  stored.history = {"/a.7z", "/b.zip"};
  write_settings(stored);
  App& app = make_app();
  app.preferences.clear_history();
  EXPECT_TRUE(load_settings(settings_path()).history.empty());
}

TEST_F(AppTest, TheLogoAndBackButtonLeaveTheCompressFormFilled) {
  App& app = make_app();
  app.add_inputs({"/tmp/a.txt"});
  app.go_home();
  EXPECT_EQ(app.screen, Screen::Home);
  // Going home changes the screen and leaves the input list alone, so the user can come back to
  // it.
  EXPECT_EQ(app.compress.inputs().size(), 1u);
}

TEST_F(AppTest, AFailedMenuInstallShowsTheReasonAndTheStateFound) {
  // Built without make_app, with just the services this path needs. The settings file still lies
  // in the scratch folder, so the user's own settings are not touched.
  AppServices services;
  services.settings_file = settings_path();
  services.context_menu_installed = [] { return false; };
  services.install_context_menu = [](Lang) -> std::expected<void, std::string> {
    return std::unexpected("/home/u/.local/share/applications: Read-only file system");
  };
  App failing(std::move(services), start::None{}, std::nullopt);
  // The install fails, so the state shown must be the one asked from the system, false, and not
  // the true that was requested here.
  failing.preferences.set_context_menu(true);
  EXPECT_EQ(error_notice(failing), "/home/u/.local/share/applications: Read-only file system");
  EXPECT_FALSE(failing.preferences.context_menu_installed());
}

}  // namespace

// A compressed tar is packed as one stream: the header's packed total is the
// file's own size, and no item claims a packed size of its own; a plain tar
// keeps its items' figures.
class AppTarball : public AppTest {};

TEST_F(AppTarball, IsPackedAsOneStreamOfItsFilesSize) {
  App& app = make_app();
  // 200000 equal letters shrink to a small fraction, so the size of the .tar.gz cannot be mistaken
  // for the size of its contents.
  fixture::write_file(dir_ / "in" / "notes.txt", std::string(200000, 'a'));
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir_ / "in").string()) + " && tar -czf ../notes.tar.gz notes.txt" +
                           " && tar -cf ../notes.tar notes.txt"));
  for (const auto& [name, packed_as_one] : {std::pair{"notes.tar.gz", true}, std::pair{"notes.tar", false}}) {
    const fs::path path = dir_ / name;
    // The archive is opened right here and its result handed over by hand. Both rounds use the
    // same App, so the figure set by the .tar.gz must be gone once the plain .tar is opened.
    app.begin_job(job_kind::Open{OpenFollowUp::Browse}, Clock::now());
    app.handle_event(job_event::Opened{path, open_archive(path, std::nullopt)});
    ASSERT_TRUE(app.archive) << name;
    if (packed_as_one)
      EXPECT_EQ(app.archive->packed_as_one, fs::file_size(path)) << name;
    else
      EXPECT_FALSE(app.archive->packed_as_one) << name;
  }
}
