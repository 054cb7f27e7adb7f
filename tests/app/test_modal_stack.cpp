// The one window mechanism without a screen: which window Enter and Escape
// reach, and what a closing window's follow-up may do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/windows/modal_stack.h"
#include "app/windows/password_prompt.h"

namespace {

using Clock = ModalStack::Clock;

// Closes on OK and Cancel and notes each answer; `then` runs after OK.
class NoteWindow final : public ModalWindow {
 public:
  NoteWindow(std::string label, std::vector<std::string>& notes, std::function<void()> then = {},
             bool has_default = true)
      : label_(std::move(label)), notes_(notes), then_(std::move(then)), has_default_(has_default) {}
  std::string_view name() const override { return label_; }
  std::optional<WindowAnswer> draw(const ModalLook&) override { return std::nullopt; }
  Reply answer(WindowAnswer answer, Clock::time_point) override {
    notes_.push_back(label_ + (answer.choice == WindowChoice::Ok ? ":ok" : ":cancel"));
    return answer.choice == WindowChoice::Ok ? close(std::move(then_)) : close();
  }
  bool has_default_button() const override { return has_default_; }

 private:
  std::string label_;
  std::vector<std::string>& notes_;
  std::function<void()> then_;
  bool has_default_;
};

TEST(ModalStack, EnterAndEscapeReachOnlyTheTopWindow) {
  ModalStack stack;
  std::vector<std::string> notes;
  stack.open<NoteWindow>("below", notes);
  stack.open<NoteWindow>("top", notes);
  stack.press_enter(Clock::now());
  EXPECT_EQ(stack.names(), std::vector<std::string_view>{"below"});
  stack.press_escape(Clock::now());
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(notes, (std::vector<std::string>{"top:ok", "below:cancel"}));
}

TEST(ModalStack, EnterLeavesAWindowWithoutDefaultButtonAlone) {
  ModalStack stack;
  std::vector<std::string> notes;
  stack.open<NoteWindow>("progress", notes, nullptr, false);
  stack.press_enter(Clock::now());
  EXPECT_TRUE(notes.empty());
  stack.press_escape(Clock::now());
  EXPECT_EQ(notes, std::vector<std::string>{"progress:cancel"});
}

// The follow-up runs once the window is off the stack: it can open the next
// question, even one of the same kind, and that one stays.
TEST(ModalStack, AFollowUpOpensTheNextWindowAboveTheOnesBelow) {
  ModalStack stack;
  std::vector<std::string> notes;
  stack.open<NoteWindow>("below", notes);
  stack.open<NoteWindow>("first", notes, [&] { stack.open<NoteWindow>("first", notes); });
  stack.press_enter(Clock::now());
  EXPECT_EQ(stack.names(), (std::vector<std::string_view>{"below", "first"}));
}

TEST(PasswordPromptWindow, HandsOnWhatWasTypedAndNothingWhenEmpty) {
  ModalStack stack;
  std::vector<std::string> used;
  bool cancelled = false;
  auto ask = [&] {
    stack.open<PasswordPrompt>("a.7z", false, [&](std::string password) { used.push_back(password); },
                               [&] { cancelled = true; });
  };
  ask();
  stack.press_enter(Clock::now());
  EXPECT_EQ(stack.names(), std::vector<std::string_view>{"password"}) << "OK with nothing typed stays";
  stack.find<PasswordPrompt>()->text = "secret";
  stack.press_enter(Clock::now());
  EXPECT_TRUE(stack.empty());
  EXPECT_EQ(used, std::vector<std::string>{"secret"});
  ask();
  stack.press_escape(Clock::now());
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(used.size(), 1u);
}

}  // namespace
