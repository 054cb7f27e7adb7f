#pragma once
// What the desktop did not open (a file with its application, a folder in
// the file manager). Its answer comes late, from the thread that waited for
// it; the frame takes it and says so in a window.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/file_manager.h"

struct DesktopFailureReport {
  std::filesystem::path path;
  bool folder = false;  // the file manager was asked to show it
  platform::DesktopFailure why;
};

class DesktopFailures {
 public:
  // `wake` makes the frame loop run again; safe from any thread.
  explicit DesktopFailures(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

  // From any thread.
  void report(DesktopFailureReport failure) {
    {
      std::lock_guard lock(lock_);
      failures_.push_back(std::move(failure));
    }
    if (wake_) wake_();
  }

  // What was reported since the last call, in order.
  std::vector<DesktopFailureReport> take() {
    std::lock_guard lock(lock_);
    return std::exchange(failures_, {});
  }

  // The answer to hand the platform call for `path`. It keeps the inbox
  // alive: the waiting thread may outlast the window.
  static platform::DesktopDone done_for(std::shared_ptr<DesktopFailures> inbox, std::filesystem::path path,
                                        bool folder) {
    return [inbox = std::move(inbox), path = std::move(path), folder](std::optional<platform::DesktopFailure> failure) {
      if (failure && inbox) inbox->report({path, folder, std::move(*failure)});
    };
  }

 private:
  std::function<void()> wake_;
  std::mutex lock_;
  std::vector<DesktopFailureReport> failures_;
};
