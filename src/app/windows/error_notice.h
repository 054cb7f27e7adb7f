#pragma once
// Something could not be done: one message and OK.
#include <string>

#include "app/windows/modal_window.h"

class ErrorNotice final : public ModalWindow {
 public:
  explicit ErrorNotice(std::string message) : text(std::move(message)) {}

  std::string_view name() const override { return "error"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  std::string text;
};
