// The settings window's choices: each is saved the moment it is made, and
// the compress form follows the defaults it shares with them.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app_fixture.h"

namespace {

class SettingsWindow : public AppTest {};

TEST_F(SettingsWindow, EveryChoiceIsSavedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(App&)> change;
    std::function<bool(const Settings&)> saved;
  };
  // Each change is checked on the file read back from disk, so a setting changed only in memory
  // fails its case.
  const std::vector<Case> cases{
      {"light theme", [](App& a) { a.set_dark(false); }, [](const Settings& s) { return !s.dark; }},
      {"language", [](App& a) { a.set_language(Lang::En); }, [](const Settings& s) { return s.lang == Lang::En; }},
      {"cores", [](App& a) { a.set_default_threads(3); }, [](const Settings& s) { return s.threads == 3; }},
      {"verify off", [](App& a) { a.set_default_verify(false); }, [](const Settings& s) { return !s.verify; }},
      {"open folder off", [](App& a) { a.set_open_folder_after(false); },
       [](const Settings& s) { return !s.open_folder_after; }},
      {"clear history", [](App& a) { a.clear_history(); }, [](const Settings& s) { return s.history.empty(); }},
  };
  for (const Case& c : cases) {
    // Every round writes a fresh file with one history entry, so clearing has something to remove
    // and no round starts from the settings saved by the one before.
    Settings stored;
    stored.history = {"/a.7z"};
    write_settings(stored);
    App& app = make_app();
    // With 8 processors, the 3 of the cores case is below the full count and is stored as it is; 8
    // would be stored as 0.
    app.logical_processors = 8;
    c.change(app);
    EXPECT_TRUE(c.saved(load_settings(settings_path()))) << c.name;
  }
}

TEST_F(SettingsWindow, AllCoresAreStoredAsZeroAndTheFormTakesTheValue) {
  App& app = make_app();
  app.logical_processors = 8;
  struct Case {
    std::uint32_t slider;
    std::uint32_t stored;
    std::uint32_t form;
  };
  // The slider value is first held within 1 to 8, and the full count is then stored as 0. So 12
  // becomes 8, saved as 0 with 8 in the form, while 0 becomes 1 and is saved as 1, since a 0 in
  // the file would mean all cores.
  for (const Case& c : {Case{8, 0, 8}, Case{4, 4, 4}, Case{1, 1, 1}, Case{12, 0, 8}, Case{0, 1, 1}}) {
    app.set_default_threads(c.slider);
    EXPECT_EQ(load_settings(settings_path()).threads, c.stored) << c.slider;
    EXPECT_EQ(app.compress.thread_count(), c.form) << c.slider;
  }
}

TEST_F(SettingsWindow, VerifyDefaultAlsoChangesTheCompressForm) {
  App& app = make_app();
  // The form must start with verification on, or the switch to off would show nothing.
  ASSERT_TRUE(app.compress.verify());
  app.set_default_verify(false);
  EXPECT_FALSE(app.compress.verify());
  app.set_default_verify(true);
  EXPECT_TRUE(app.compress.verify());
}

// Replaces the three context menu services with closures over the fixture's own members, so tests
// read and set the menu state directly. SetUp installs the hook before a test calls make_app.
class ContextMenuSwitch : public AppTest {
 protected:
  // A file-manager menu that lives in memory; `fail_with` makes the next change fail.
  void SetUp() override {
    adjust_services = [this](AppServices& services) {
      services.context_menu_installed = [this] { return installed_; };
      services.install_context_menu = [this](Lang lang) -> std::expected<void, std::string> {
        // The language is recorded before the failure check, so a failed attempt is listed too.
        installed_with_.push_back(lang);
        if (fail_with_) return std::unexpected(*fail_with_);
        installed_ = true;
        return {};
      };
      services.uninstall_context_menu = [this]() -> std::expected<void, std::string> {
        if (fail_with_) return std::unexpected(*fail_with_);
        installed_ = false;
        return {};
      };
    };
  }

  bool installed_ = false;
  std::optional<std::string> fail_with_;
  std::vector<Lang> installed_with_;
};

TEST_F(ContextMenuSwitch, TurnsOnInTheCurrentLanguageAndOffAgain) {
  Settings stored;
  stored.lang = Lang::Es;
  write_settings(stored);
  App& app = make_app();
  EXPECT_FALSE(app.context_menu_installed);
  // The argument is the wanted state, hence the negation of the current one.
  app.set_context_menu(!app.context_menu_installed);
  EXPECT_TRUE(app.context_menu_installed);
  EXPECT_EQ(installed_with_, std::vector<Lang>{Lang::Es});
  app.set_context_menu(!app.context_menu_installed);
  EXPECT_FALSE(app.context_menu_installed);
  EXPECT_FALSE(app.modals.find<ErrorNotice>());
}

TEST_F(ContextMenuSwitch, AFailureShowsItsTextAndTheStateFound) {
  App& app = make_app();
  // The text stays set after the first failure, so the removal further down fails with it as well.
  fail_with_ = "/home/u/.local/share/applications: Permission denied";
  app.set_context_menu(!app.context_menu_installed);
  EXPECT_EQ(error_notice(app), fail_with_);
  EXPECT_FALSE(app.context_menu_installed);

  // Installed behind our back (by another copy of the program, say): opening
  // the window reads it again, and a failing removal shows it still on.
  installed_ = true;
  // Closing the first notice makes sure that the later check sees the one raised by the removal.
  app.modals.close_all<ErrorNotice>();
  app.open_settings_window();
  EXPECT_TRUE(app.context_menu_installed);
  app.set_context_menu(!app.context_menu_installed);
  EXPECT_EQ(error_notice(app), fail_with_);
  EXPECT_TRUE(app.context_menu_installed);
}

}  // namespace
