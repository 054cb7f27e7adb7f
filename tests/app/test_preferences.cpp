// The preferences without a window or an App: each choice is saved the
// moment it is made, the compress form follows the defaults it shares with
// them, and the file-manager menu says how it went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/preferences/preferences.h"
#include "app/windows/error_notice.h"
#include "platform/scratch_dir.h"

namespace {

using Clock = ModalStack::Clock;

class PreferencesTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_ / "settings.json"; }

  Preferences& make() {
    Preferences::Hooks hooks;
    hooks.use_theme = [this](bool dark) { themes_.push_back(dark); };
    hooks.context_menu_installed = [this] { return installed_; };
    hooks.install_context_menu = [this](Lang lang) -> std::expected<void, std::string> {
      installed_with_.push_back(lang);
      if (fail_with_) return std::unexpected(*fail_with_);
      installed_ = true;
      return {};
    };
    hooks.uninstall_context_menu = [this]() -> std::expected<void, std::string> {
      if (fail_with_) return std::unexpected(*fail_with_);
      installed_ = false;
      return {};
    };
    form_.start_with("7z", 1, true, processors_);
    preferences_.emplace(settings_, file(), form_, modals_, processors_, std::move(hooks));
    return *preferences_;
  }

  std::optional<std::string> error_notice() const {
    if (const auto* notice = modals_.find<ErrorNotice>()) return notice->text;
    return std::nullopt;
  }

  ScratchDir dir_;
  Settings settings_;
  CompressForm form_;
  ModalStack modals_;
  std::uint32_t processors_ = 8;
  std::optional<Preferences> preferences_;
  std::vector<bool> themes_;
  bool installed_ = false;
  std::optional<std::string> fail_with_;
  std::vector<Lang> installed_with_;
};

TEST_F(PreferencesTest, EveryChoiceIsSavedAtOnce) {
  struct Case {
    const char* name;
    std::function<void(Preferences&)> change;
    std::function<bool(const Settings&)> saved;
  };
  const std::vector<Case> cases{
      {"light theme", [](Preferences& p) { p.set_dark(false); }, [](const Settings& s) { return !s.dark; }},
      {"language", [](Preferences& p) { p.set_language(Lang::En); }, [](const Settings& s) { return s.lang == Lang::En; }},
      {"cores", [](Preferences& p) { p.set_default_threads(3); }, [](const Settings& s) { return s.threads == 3; }},
      {"verify off", [](Preferences& p) { p.set_default_verify(false); }, [](const Settings& s) { return !s.verify; }},
      {"open folder off", [](Preferences& p) { p.set_open_folder_after(false); },
       [](const Settings& s) { return !s.open_folder_after; }},
      {"clear history", [](Preferences& p) { p.clear_history(); }, [](const Settings& s) { return s.history.empty(); }},
  };
  for (const Case& c : cases) {
    settings_ = Settings{};
    settings_.history = {"/a.7z"};
    ASSERT_TRUE(save_settings(settings_, file()));
    c.change(make());
    EXPECT_TRUE(c.saved(load_settings(file()))) << c.name;
  }
  EXPECT_EQ(themes_, std::vector<bool>{false}) << "the theme changes with the setting";
}

// The settings window's controls reach the same setters.
TEST_F(PreferencesTest, TheWindowsControlsChangeTheSettings) {
  Preferences& preferences = make();
  preferences.open_window();
  ASSERT_EQ(modals_.names(), std::vector<std::string_view>{"settings"});
  modals_.answer_top(WindowAnswer{WindowChoice::SetLanguage, static_cast<std::size_t>(Lang::Es)}, Clock::now());
  modals_.answer_top(WindowAnswer{WindowChoice::SetThreads, 2}, Clock::now());
  modals_.answer_top(WindowAnswer{WindowChoice::SetLanguage, 7}, Clock::now());  // no such language
  EXPECT_EQ(load_settings(file()).lang, Lang::Es);
  EXPECT_EQ(form_.thread_count(), 2u);
  EXPECT_EQ(modals_.names(), std::vector<std::string_view>{"settings"}) << "a control keeps the window open";
}

TEST_F(PreferencesTest, AllCoresAreStoredAsZeroAndTheFormTakesTheValue) {
  Preferences& preferences = make();
  struct Case {
    std::uint32_t slider;
    std::uint32_t stored;
    std::uint32_t form;
  };
  for (const Case& c : {Case{8, 0, 8}, Case{4, 4, 4}, Case{1, 1, 1}, Case{12, 0, 8}, Case{0, 1, 1}}) {
    preferences.set_default_threads(c.slider);
    EXPECT_EQ(load_settings(file()).threads, c.stored) << c.slider;
    EXPECT_EQ(form_.thread_count(), c.form) << c.slider;
  }
}

TEST_F(PreferencesTest, VerifyDefaultAlsoChangesTheCompressForm) {
  Preferences& preferences = make();
  ASSERT_TRUE(form_.verify());
  preferences.set_default_verify(false);
  EXPECT_FALSE(form_.verify());
  preferences.set_default_verify(true);
  EXPECT_TRUE(form_.verify());
}

TEST_F(PreferencesTest, TheMenuTurnsOnInTheCurrentLanguageAndOffAgain) {
  settings_.lang = Lang::Es;
  Preferences& preferences = make();
  EXPECT_FALSE(preferences.context_menu_installed());
  preferences.set_context_menu(true);
  EXPECT_TRUE(preferences.context_menu_installed());
  EXPECT_EQ(installed_with_, std::vector<Lang>{Lang::Es});
  preferences.set_context_menu(false);
  EXPECT_FALSE(preferences.context_menu_installed());
  EXPECT_FALSE(error_notice());
}

TEST_F(PreferencesTest, AMenuFailureShowsItsTextAndTheStateFound) {
  Preferences& preferences = make();
  fail_with_ = "/home/u/.local/share/applications: Permission denied";
  preferences.set_context_menu(true);
  EXPECT_EQ(error_notice(), fail_with_);
  EXPECT_FALSE(preferences.context_menu_installed());

  // Installed behind our back (by another copy of the program, say): opening
  // the window reads it again, and a failing removal shows it still on.
  installed_ = true;
  modals_.close_all<ErrorNotice>();
  preferences.open_window();
  EXPECT_TRUE(preferences.context_menu_installed());
  preferences.set_context_menu(false);
  EXPECT_EQ(error_notice(), fail_with_);
  EXPECT_TRUE(preferences.context_menu_installed());
}

}  // namespace
