#pragma once
// The desktop did not open a file or show a folder: which, why, and the
// ways left (its folder in the file manager, its path to paste elsewhere).
#include <filesystem>
#include <functional>
#include <string>

#include "app/desktop_failures.h"
#include "app/windows/modal_window.h"

class DesktopFailureWindow final : public ModalWindow {
 public:
  struct Actions {
    std::function<void(const std::filesystem::path&)> open_folder;
    std::function<void(const std::string&)> copy;
  };

  DesktopFailureWindow(DesktopFailureReport what, Actions actions)
      : failure(std::move(what)), actions_(std::move(actions)) {}

  std::string_view name() const override { return "desktop-failure"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  // Open folder and Copy path keep the window; OK closes it.
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  // The folder "Open folder" shows: the file's own, or none when showing
  // the folder itself is what failed.
  std::optional<std::filesystem::path> folder_to_open() const;

  DesktopFailureReport failure;

 private:
  Actions actions_;
};
