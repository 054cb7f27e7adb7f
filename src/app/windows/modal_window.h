#pragma once
// A window over the screens. It owns what it shows and what follows its
// answer: draw() draws the body and reports what the user did, answer() acts
// on it. Enter (the default button), Escape (cancel) and the drawing order are
// the stack's, the same for every window.
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "app/windows/window_answer.h"
#include "i18n/messages.h"

// What every window draws with.
struct ModalLook {
  Lang lang = Lang::Pt;
  bool dark = false;
};

class ModalWindow {
 public:
  using Clock = std::chrono::steady_clock;

  // What an answer does: the window stays, or closes and then runs `then`
  // (once it is off the stack, so `then` may open the next window).
  struct Reply {
    bool close = false;
    std::function<void()> then;
  };
  static Reply stay() { return {}; }
  static Reply close(std::function<void()> then = {}) { return {true, std::move(then)}; }

  ModalWindow() = default;
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;
  virtual ~ModalWindow() = default;

  // The name tests and the screenshot tool know the window by.
  virtual std::string_view name() const = 0;
  virtual std::optional<WindowAnswer> draw(const ModalLook& look) = 0;
  virtual Reply answer(WindowAnswer answer, Clock::time_point now) = 0;
  // Enter presses the default button; a window without one ignores it.
  virtual bool has_default_button() const { return true; }
};
