// The one window mechanism: which windows are open, what Enter and Escape do
// on the top one, the shortcuts, and the frames that follow a change.
#include <gtest/gtest.h>

#include <chrono>

#include "app/app.h"
#include "app_fixture.h"
#include "app/windows/window_answer.h"
#include "engine/archive_fixture.h"
#include "engine/compress_test_support.h"
#include "engine/jobs.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A host without a real window. It records close() and counts the redraws asked for with no delay;
// later redraws are ignored, so redraws_now measures requests for the very next frame.
class RecordingHost final : public WindowHost {
 public:
  int redraws_now = 0;
  bool closed = false;
  void redraw_after(std::chrono::milliseconds delay) override {
    if (delay == 0ms) ++redraws_now;
  }
  // Returns a callable that does nothing rather than an empty std::function, which would throw
  // when called.
  std::function<void()> redraw_waker() override { return [] {}; }
  std::vector<std::filesystem::path> take_dropped_paths() override { return {}; }
  void request_capture(std::function<void(CapturedImage)>) override {}
  void close() override { closed = true; }
};

class WindowList : public AppTest {
 protected:
  // The App gets a plain pointer to host_, so a test can read redraws and closing from the
  // fixture.
  App& make() {
    adjust_services = [this](AppServices& services) { services.host = &host_; };
    return make_app();
  }
  RecordingHost host_;
};

TEST_F(WindowList, OpenWindowsDriveBusyInTheOrderTheyOpened) {
  App& app = make();
  EXPECT_TRUE(app.modals.names().empty());
  EXPECT_FALSE(app.busy());
  app.preferences.open_window();
  app.show_error("x");
  EXPECT_EQ(app.modals.names(), (std::vector<std::string_view>{"settings", "error"}))
      << "a window opened from another is drawn above it";
  EXPECT_TRUE(app.busy());
}

TEST_F(WindowList, EnterAndEscapeAnswerOnlyTheTopWindow) {
  struct Case {
    const char* name;
    std::function<void(App&)> open;
    std::function<bool(const App&)> still_open;
    bool enter_closes;
  };
  const Case cases[] = {
      {"result", [](App& a) { a.show_result({}); }, [](const App& a) { return (a.modals.find<ResultWindow>() != nullptr); }, true},
      {"error", [](App& a) { a.show_error("e"); }, [](const App& a) { return (a.modals.find<ErrorNotice>() != nullptr); }, true},
      {"about", [](App& a) { a.open_about_window(); }, [](const App& a) { return a.modals.find<AboutWindow>(); }, true},
      {"settings", [](App& a) { a.preferences.open_window(); }, [](const App& a) { return a.modals.find<SettingsWindow>(); }, true},
      // OK with an empty password keeps the prompt; Escape closes it.
      {"password", [](App& a) { a.ask_password("x.7z", false, nullptr); },
       [](const App& a) { return (a.modals.find<PasswordPrompt>() != nullptr); }, false},
      {"overwrite", [](App& a) { a.modals.open<OverwriteWindow>(PendingOverwrite{}, nullptr); },
       [](const App& a) { return (a.modals.find<OverwriteWindow>() != nullptr); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App& app = make();
    // If a key reached past the top window, this one would be closed and the last check of the
    // round would fail.
    app.modals.open<ExtractOptionsWindow>(ExtractForm{}, ExtractOptionsWindow::Actions{});  // a window below
    c.open(app);
    app.modals.press_enter(std::chrono::steady_clock::now());
    EXPECT_EQ(c.still_open(app), !c.enter_closes);
    // A window that Enter closed is opened again so that Escape has something to close. The
    // password prompt is still there and is not opened twice.
    if (!c.still_open(app)) c.open(app);
    app.modals.press_escape(std::chrono::steady_clock::now());
    EXPECT_FALSE(c.still_open(app));
    EXPECT_TRUE(app.modals.find<ExtractOptionsWindow>()) << "the window below stays";
  }
}

TEST_F(WindowList, ShortcutsActOnlyWithoutWindows) {
  App& app = make();
  app.use_shortcut(App::Shortcut::About);
  EXPECT_TRUE(app.modals.find<AboutWindow>());
  app.use_shortcut(App::Shortcut::Quit);
  EXPECT_FALSE(host_.closed) << "a window is open";
  // Closing the About window makes the shortcuts work again.
  app.modals.press_escape(Clock::now());
  // The archive and the screen are set directly, without an open job, to give CloseArchive
  // something to reset.
  app.archive.emplace();
  app.screen = Screen::Browser;
  app.use_shortcut(App::Shortcut::CloseArchive);
  EXPECT_FALSE(app.archive);
  EXPECT_EQ(app.screen, Screen::Home);
  app.use_shortcut(App::Shortcut::Quit);
  EXPECT_TRUE(host_.closed);
}

// Closing the window (its button, Alt+F4, Ctrl+Q) while a job runs asks
// first; keeping the job is the default. Stop and close cancels the job and
// closes once it has ended, with no partial archive left.
TEST_F(WindowList, ClosingDuringAJobAsksFirstAndStopsCleanly) {
  App& app = make();
  EXPECT_TRUE(app.may_close());
  // 64u << 20 is 64 MiB, meant to keep the job running while the question is asked twice.
  fixture::write_file(dir_ / "in" / "big.bin", compress_test::noise(64u << 20, 7));
  app.add_inputs({dir_ / "in" / "big.bin"});
  app.compress.edit_destination((dir_ / "out" / "big.7z").string());
  app.compress_flow.start();
  ASSERT_TRUE(app.running);

  // This is more than a query: with a job running, may_close opens the close question as well as
  // returning false.
  EXPECT_FALSE(app.may_close());
  // names() runs from the bottom window to the top one, so back() is the window that gets the next
  // key.
  EXPECT_EQ(app.modals.names().back(), std::string_view("close-question"));
  app.modals.press_enter(Clock::now());
  EXPECT_FALSE(app.modals.find<CloseQuestionWindow>());
  EXPECT_TRUE(app.running);
  // Asking again must bring the question back, and the host stays open until it is answered.
  app.request_close();
  EXPECT_TRUE(app.modals.find<CloseQuestionWindow>());
  EXPECT_FALSE(host_.closed);

  app.modals.answer_top(WindowAnswer{WindowChoice::StopAndClose}, Clock::now());
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // The answer only asks the job to stop. Its end arrives as an event, and handling that event
  // clears running and closes the host, so the loop has to keep draining. The 30 s limit turns a
  // stuck job into a failed test instead of a hang.
  while (app.running && Clock::now() < deadline) {
    app.drain_job_events();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(host_.closed);
  EXPECT_TRUE(fs::is_empty(dir_ / "out")) << "a partial archive was left";
}

TEST_F(WindowList, FramesKeepComingWhileAWindowSettles) {
  App& app = make();
  // Ten rounds let the redraws from start-up die down, so the counter, reset after them, covers
  // the new window alone.
  for (int i = 0; i < 10; ++i) app.settle_windows();
  host_.redraws_now = 0;
  app.show_result({});  // a job ended without any input
  for (int i = 0; i < 10; ++i) app.settle_windows();
  EXPECT_GE(host_.redraws_now, 3) << "a new window is drawn until its size settles";
  EXPECT_LE(host_.redraws_now, 5) << "then the loop sleeps again";
}

TEST_F(WindowList, CopyAllPutsOneChecksumLinePerPart) {
  App& app = make();
  app.show_result({});
  // The window reads its summary when it is answered, so the digests can be filled in after it has
  // opened.
  open_window<ResultWindow>(app).summary.digests = {{"a.7z.001", std::string(64, 'a')}, {"a.7z.002", std::string(64, 'b')}};
  app.modals.answer_top(WindowAnswer{WindowChoice::CopyAll}, Clock::now());
  ASSERT_EQ(clipboard_.size(), 1u);
  // Each line has the layout of sha256sum, digest, two spaces and name, and ends with a newline,
  // the last one too. Copying a single row gives the same text without the newline.
  EXPECT_EQ(clipboard_[0], std::string(64, 'a') + "  a.7z.001\n" + std::string(64, 'b') + "  a.7z.002\n");
}

TEST_F(WindowList, TheResultWindowsAnswersCopyOpenAndClose) {
  App& app = make();
  const auto now = std::chrono::steady_clock::now();
  app.show_result({});
  open_window<ResultWindow>(app).summary.digests = {{"a.7z", std::string(64, 'a')}};
  open_window<ResultWindow>(app).summary.folder = dir_ / "out";
  app.modals.answer_top({WindowChoice::CopyDigest, 3}, now);
  EXPECT_TRUE(clipboard_.empty()) << "a row that is not there copies nothing";
  // The second field of the answer is the row, counted from zero.
  app.modals.answer_top({WindowChoice::CopyDigest, 0}, now);
  app.modals.answer_top({WindowChoice::OpenFolder}, now);
  EXPECT_EQ(clipboard_, std::vector<std::string>{std::string(64, 'a') + "  a.7z"});
  EXPECT_EQ(opened_folders_, std::vector<std::filesystem::path>{dir_ / "out"});
  ASSERT_TRUE(app.modals.find<ResultWindow>()) << "copying and opening keep the window";
  app.modals.answer_top({WindowChoice::Ok}, now);
  EXPECT_FALSE(app.modals.find<ResultWindow>());
}

TEST_F(WindowList, TheSettingsWindowsAnswersChangeAndSaveEachSetting) {
  App& app = make();
  const auto now = std::chrono::steady_clock::now();
  app.preferences.open_window();
  // For settings answers the second field is the new value: a language index, or 0 to switch an
  // option off.
  app.modals.answer_top({WindowChoice::SetLanguage, 1}, now);
  app.modals.answer_top({WindowChoice::SetLanguage, 9}, now);
  app.modals.answer_top({WindowChoice::SetVerify, 0}, now);
  app.modals.answer_top({WindowChoice::SetOpenFolderAfter, 0}, now);
  EXPECT_EQ(app.settings.lang, Lang::En) << "a language that does not exist changes nothing";
  const Settings saved = load_settings(settings_path());
  EXPECT_EQ(saved.lang, Lang::En);
  EXPECT_FALSE(saved.verify);
  EXPECT_FALSE(saved.open_folder_after);
  EXPECT_TRUE(app.modals.find<SettingsWindow>());
  app.modals.answer_top({WindowChoice::Ok}, now);
  EXPECT_FALSE(app.modals.find<SettingsWindow>());
}

TEST_F(WindowList, FirstStartFollowsTheDesktopThemeThenTheStoredChoice) {
  // This test calls make_app directly, because make() would replace this hook with its own.
  adjust_services = [](AppServices& services) { services.desktop_prefers_dark = [] { return false; }; };
  EXPECT_FALSE(make_app().settings.dark) << "no settings file: the desktop's light preference";
  Settings chosen;
  chosen.dark = true;
  write_settings(chosen);
  // The desktop still reports a light preference for this second App, so dark can only come from
  // the file.
  EXPECT_TRUE(make_app().settings.dark) << "a stored choice wins";
}

}  // namespace

namespace {

TEST_F(WindowList, JobsRunInlineThroughTheOneRunner) {
  // This runner calls the work on the current thread, so the job is over and its event is in the
  // channel when start_open_job returns.
  set_worker_runner([](std::function<void()> work) { work(); });
  App& app = make();
  app.start_open_job(dir_ / "missing.7z", OpenFollowUp::Browse, std::nullopt);
  auto event = app.channel->try_receive();
  // Reset before the ASSERT, which may leave the test early; the inline runner would then stay set
  // for later tests.
  set_worker_runner(nullptr);
  ASSERT_TRUE(event) << "the open job ran before start_open_job returned";
  // Running the job only queues its event. The App clears running and shows the error when it
  // handles that event.
  app.handle_event(std::move(*event));
  EXPECT_FALSE(app.running);
  EXPECT_TRUE(app.modals.find<ErrorNotice>());
}

}  // namespace
