#pragma once
// The archive needs a password (or the last one was wrong). What the
// password is for is the caller's: OK hands it on, Cancel says so.
#include <filesystem>
#include <functional>
#include <string>

#include "app/windows/modal_window.h"

class PasswordPrompt final : public ModalWindow {
 public:
  PasswordPrompt(std::filesystem::path of, bool was_wrong, std::function<void(std::string)> use,
                 std::function<void()> cancelled = {})
      : archive(std::move(of)), wrong(was_wrong), use_(std::move(use)), cancelled_(std::move(cancelled)) {}

  std::string_view name() const override { return "password"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  // OK with an empty entry does nothing.
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  std::filesystem::path archive;
  bool wrong = false;  // the last try was wrong
  std::string text;

 private:
  std::function<void(std::string)> use_;
  std::function<void()> cancelled_;
};
