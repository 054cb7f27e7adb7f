#pragma once
// "A job is running. Stop it and close?": keeping the job is the default.
#include <functional>

#include "app/windows/modal_window.h"

class CloseQuestionWindow final : public ModalWindow {
 public:
  explicit CloseQuestionWindow(std::function<void(Clock::time_point)> stop_and_close)
      : stop_and_close_(std::move(stop_and_close)) {}

  std::string_view name() const override { return "close-question"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

 private:
  std::function<void(Clock::time_point)> stop_and_close_;
};
