// What the desktop did not open reaches the window from the thread that
// waited for it, and the window's buttons do what they say.
#include <gtest/gtest.h>

#include <thread>

#include "app/windows/desktop_failure_window.h"
#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class DesktopFailuresTest : public AppTest {};

TEST_F(DesktopFailuresTest, AReportFromAnotherThreadOpensAWindowWithTheWaysLeft) {
  auto inbox = std::make_shared<DesktopFailures>();
  adjust_services = [&](AppServices& services) { services.desktop_failures = inbox; };
  App& app = make_app();
  const platform::DesktopFailure missing{"xdg-open", std::make_error_code(std::errc::no_such_file_or_directory), 0};
  std::thread([&] {
    DesktopFailures::done_for(inbox, "/tmp/copy/report.pdf", false)(missing);
    DesktopFailures::done_for(inbox, "/tmp/copy", true)(std::nullopt);  // it worked: nothing to say
  }).join();
  app.show_desktop_failures();
  ASSERT_EQ(app.modals.names(), std::vector<std::string_view>{"desktop-failure"});

  const DesktopFailureWindow& window = open_window<DesktopFailureWindow>(app);
  EXPECT_EQ(window.failure.path, fs::path("/tmp/copy/report.pdf"));
  EXPECT_EQ(window.folder_to_open(), fs::path("/tmp/copy"));
  app.modals.answer_top(WindowAnswer{WindowChoice::OpenFolder}, Clock::now());
  EXPECT_EQ(opened_folders_, std::vector<fs::path>{"/tmp/copy"});
  app.modals.answer_top(WindowAnswer{WindowChoice::CopyPath}, Clock::now());
  EXPECT_EQ(clipboard_, std::vector<std::string>{"/tmp/copy/report.pdf"});
  app.modals.press_enter(Clock::now());
  EXPECT_TRUE(app.modals.empty());

  // A folder the file manager did not show is not offered again.
  DesktopFailures::done_for(inbox, "/tmp/copy", true)(platform::DesktopFailure{"xdg-open", {}, 4});
  app.show_desktop_failures();
  EXPECT_FALSE(open_window<DesktopFailureWindow>(app).folder_to_open());
  app.show_desktop_failures();
  EXPECT_EQ(app.modals.names().size(), 1u) << "each report is shown once";
}

}  // namespace
