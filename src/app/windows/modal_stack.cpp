#include "app/windows/modal_stack.h"

#include <algorithm>

std::vector<std::string_view> ModalStack::names() const {
  std::vector<std::string_view> names;
  for (const auto& window : windows_) names.push_back(window->name());
  return names;
}

void ModalStack::draw(const ModalLook& look, Clock::time_point now) {
  // An answer may close windows and open others: each window is looked up
  // again before it is drawn, and one opened now is drawn next frame.
  std::vector<ModalWindow*> drawing;
  for (const auto& window : windows_) drawing.push_back(window.get());
  for (ModalWindow* window : drawing) {
    const bool open = std::ranges::any_of(windows_, [&](const auto& held) { return held.get() == window; });
    if (!open) continue;
    if (const auto given = window->draw(look)) answer(*window, *given, now);
  }
}

void ModalStack::answer(ModalWindow& window, WindowAnswer given, Clock::time_point now) {
  const auto is_this = [&](const std::unique_ptr<ModalWindow>& held) { return held.get() == &window; };
  if (std::ranges::none_of(windows_, is_this)) return;
  ModalWindow::Reply reply = window.answer(given, now);
  if (!reply.close) return;
  // Kept alive until `then` has run: it may use what the window held.
  const auto still = std::ranges::find_if(windows_, is_this);
  std::unique_ptr<ModalWindow> closed;
  if (still != windows_.end()) {
    closed = std::move(*still);
    windows_.erase(still);
  }
  if (reply.then) reply.then();
}

void ModalStack::answer_top(WindowAnswer given, Clock::time_point now) {
  if (ModalWindow* window = top()) answer(*window, given, now);
}

void ModalStack::press_enter(Clock::time_point now) {
  ModalWindow* window = top();
  if (window && window->has_default_button()) answer(*window, WindowAnswer{WindowChoice::Ok}, now);
}

void ModalStack::press_escape(Clock::time_point now) { answer_top(WindowAnswer{WindowChoice::Cancel}, now); }
