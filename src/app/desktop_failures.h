#pragma once
// What the desktop did not open (a file with its application, a folder in
// the file manager). Its answer comes late, from the thread that waited for
// it; the frame takes it and says so in a window.
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/thread_inbox.h"
#include "platform/file_manager.h"

struct DesktopFailureReport {
  std::filesystem::path path;
  bool folder = false;  // the file manager was asked to show it
  platform::DesktopFailure why;
};

class DesktopFailures : public ThreadInbox<DesktopFailureReport> {
 public:
  using ThreadInbox::ThreadInbox;

  // The answer to hand the platform call for `path`. It keeps the inbox
  // alive: the waiting thread may outlast the window.
  static platform::DesktopDone done_for(std::shared_ptr<DesktopFailures> inbox, std::filesystem::path path,
                                        bool folder) {
    return [inbox = std::move(inbox), path = std::move(path), folder](std::optional<platform::DesktopFailure> failure) {
      if (failure && inbox) inbox->put({path, folder, std::move(*failure)});
    };
  }
};
