#pragma once
// The windows open over the screens, bottom to top; the top one has the
// keyboard. The one place that draws them, sends Enter and Escape to the top
// one, and closes a window that answered so.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/windows/modal_window.h"

class ModalStack {
 public:
  using Clock = ModalWindow::Clock;

  template <class Window, class... Args>
  Window& open(Args&&... args) {
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    Window& opened = *window;
    windows_.push_back(std::move(window));
    return opened;
  }

  // The topmost open window of that type, if any.
  template <class Window>
  Window* find() const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      if (auto* window = dynamic_cast<Window*>(it->get())) return window;
    }
    return nullptr;
  }

  // Closes every window of that type, without its answer.
  template <class Window>
  void close_all() {
    std::erase_if(windows_, [](const auto& window) { return dynamic_cast<Window*>(window.get()) != nullptr; });
  }

  bool empty() const { return windows_.empty(); }
  ModalWindow* top() const { return windows_.empty() ? nullptr : windows_.back().get(); }
  // The open windows' names, bottom to top.
  std::vector<std::string_view> names() const;

  // Draws every window, bottom to top, and acts on each answer.
  void draw(const ModalLook& look, Clock::time_point now);
  // Acts on `answer` given to `window`; nothing when it is no longer open.
  void answer(ModalWindow& window, WindowAnswer answer, Clock::time_point now);
  // Answers the top window, as its buttons would.
  void answer_top(WindowAnswer answer, Clock::time_point now);
  // Enter presses the top window's default button; Escape cancels it.
  void press_enter(Clock::time_point now);
  void press_escape(Clock::time_point now);

 private:
  std::vector<std::unique_ptr<ModalWindow>> windows_;
};
