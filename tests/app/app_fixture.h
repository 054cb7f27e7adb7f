#pragma once
// An App without a window: choosers that answer from a script, settings in a
// scratch folder, and a file manager that only takes notes.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/windows/about_window.h"
#include "app/windows/close_question_window.h"
#include "app/windows/error_notice.h"
#include "app/windows/overwrite_window.h"
#include "app/windows/password_prompt.h"
#include "app/windows/properties_window.h"
#include "app/windows/settings_window.h"
#include "platform/scratch_dir.h"

class ScriptedPickers final : public FilePickers {
 public:
  struct Call {
    std::string title;
    std::vector<PickerFilter> filters;
  };

  std::deque<std::vector<std::filesystem::path>> answers;  // one per call; empty means cancel
  std::vector<Call> calls;

  std::optional<std::filesystem::path> pick_file(const std::string& title,
                                                 const std::vector<PickerFilter>& filters) override {
    auto picked = next(title, filters);
    if (picked.empty()) return std::nullopt;
    return picked.front();
  }
  std::vector<std::filesystem::path> pick_files(const std::string& title,
                                                const std::vector<PickerFilter>& filters) override {
    return next(title, filters);
  }
  std::optional<std::filesystem::path> pick_folder(const std::string& title) override {
    auto picked = next(title, {});
    if (picked.empty()) return std::nullopt;
    return picked.front();
  }
  std::vector<std::filesystem::path> pick_folders(const std::string& title) override { return next(title, {}); }
  std::optional<std::filesystem::path> pick_save_path(const std::string& title,
                                                      const std::vector<PickerFilter>& filters,
                                                      const std::filesystem::path&) override {
    auto picked = next(title, filters);
    if (picked.empty()) return std::nullopt;
    return picked.front();
  }

 private:
  std::vector<std::filesystem::path> next(const std::string& title, const std::vector<PickerFilter>& filters) {
    calls.push_back({title, filters});
    if (answers.empty()) return {};
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The topmost open window of that type; a test that expects one fails when
// it is not open.
template <class Window>
Window& open_window(const App& app) {
  Window* window = app.modals.find<Window>();
  if (!window) throw std::runtime_error("the window is not open");
  return *window;
}

// The open error notice's text; none when there is none.
inline std::optional<std::string> error_notice(const App& app) {
  if (const auto* notice = app.modals.find<ErrorNotice>()) return notice->text;
  return std::nullopt;
}

class AppTest : public ::testing::Test {
 protected:
  std::filesystem::path settings_path() const { return dir_ / "settings.json"; }

  // Builds the App; settings written before this call are what it loads.
  App& make_app(StartMode start = start::None{}) {
    auto pickers = std::make_unique<ScriptedPickers>();
    pickers_ = pickers.get();
    AppServices services;
    services.pickers = std::move(pickers);
    services.settings_file = settings_path();
    services.open_folder = [this](const std::filesystem::path& folder) { opened_folders_.push_back(folder); };
    services.context_menu_installed = [] { return false; };
    services.set_clipboard = [this](const std::string& text) { clipboard_.push_back(text); };
    if (adjust_services) adjust_services(services);
    app_ = std::make_unique<App>(std::move(services), std::move(start), std::nullopt);
    return *app_;
  }

  void write_settings(const Settings& settings) { ASSERT_TRUE(save_settings(settings, settings_path())); }

  // Waits for the running job's event and hands it to App.
  void finish_job() {
    if (auto event = wait_for_event()) {
      app_->handle_event(std::move(*event));
      return;
    }
    FAIL() << "no job event within 30 s";
  }

  // Waits for the running job's event, without handing it to App.
  std::optional<JobEvent> wait_for_event() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto event = app_->channel->try_receive()) return event;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  // Runs on the services before the App is built, to replace some of them.
  std::function<void(AppServices&)> adjust_services;

  ScratchDir dir_;
  ScriptedPickers* pickers_ = nullptr;
  std::vector<std::filesystem::path> opened_folders_;
  std::vector<std::string> clipboard_;
  std::unique_ptr<App> app_;
};
