// The source side of XDND as decisions: each case is a sequence of what
// happens and what must be sent, and how the drag ends.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/gui/xdnd_machine.h"

using namespace platform::xdnd;
using namespace std::chrono_literals;

namespace {

constexpr WindowId kOrigin = 1;
// The fields are the window, the window that messages are sent to, and the version. The first two
// differ only in kProxied, where 31 receives the messages and 30 sends the status.
const Target kFiles{10, 10, 5};
const Target kOld{20, 20, 4};
const Target kProxied{30, 31, 5};
const Target kAncient{40, 40, 2};

// One thing that happens, at a time in ms since the drag began.
struct Step {
  enum Kind { Move, Status, Release, Escape, Finished, Active, Tick } kind;
  int at_ms = 0;
  std::optional<Target> under{};  // Move
  WindowId from = 0;              // Status, Finished
  bool accepted = false;          // Status
  std::string sent{};             // what must go out, e.g. "Enter 10 v5, Position 10 5,5"
};

Step move(int at, std::optional<Target> under, std::string sent) { return {Step::Move, at, under, 0, false, sent}; }
Step status(int at, WindowId from, bool accepted, std::string sent = "") {
  return {Step::Status, at, std::nullopt, from, accepted, sent};
}
Step release(int at, std::string sent = "") { return {Step::Release, at, std::nullopt, 0, false, sent}; }
// The machine takes no time for escape and finished, so their steps keep 0 as the time and it has
// no effect.
Step escape(std::string sent = "") { return {Step::Escape, 0, std::nullopt, 0, false, sent}; }
Step finished(WindowId from) { return {Step::Finished, 0, std::nullopt, from, false, ""}; }
Step active(int at) { return {Step::Active, at}; }
Step tick(int at, std::string sent = "") { return {Step::Tick, at, std::nullopt, 0, false, sent}; }

// Turns the messages into one line, so that a step can compare order and content at once. Enum
// values index names directly, so Send must keep the order Enter, Position, Leave, Drop. The
// number is the proxy: a Position to kProxied reads "Position 31 5,5".
std::string describe(const std::vector<Message>& messages) {
  std::string text;
  for (const Message& m : messages) {
    if (!text.empty()) text += ", ";
    static const char* names[] = {"Enter", "Position", "Leave", "Drop"};
    text += names[static_cast<int>(m.what)];
    text += " " + std::to_string(m.to.proxy);
    if (m.what == Send::Enter) text += " v" + std::to_string(m.version);
    if (m.what == Send::Position) text += " " + std::to_string(m.x) + "," + std::to_string(m.y);
  }
  return text;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  Ending ending;
  bool dropped;
};

class XdndMachine : public ::testing::TestWithParam<Case> {};

// Runs one case on a fresh machine and compares what goes out after each step. Time is passed in
// as an offset from start, so long waits are tested without sleeping. Ending and dropped are read
// once, after the last step, so a case has to stop at the state it wants to check.
TEST_P(XdndMachine, SendsInProtocolOrderAndEnds) {
  const Case& c = GetParam();
  Machine machine(kOrigin);
  const auto start = Clock::now();
  int position = 0;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& s = c.steps[i];
    const auto now = start + std::chrono::milliseconds(s.at_ms);
    std::vector<Message> sent;
    switch (s.kind) {
      case Step::Move:
        // Each move shifts the pointer by 5, even when nothing is sent, so the coordinates tell
        // which move went out: 15,15 is the third.
        position += 5;
        sent = machine.pointer_at(s.under, position, position, now);
        break;
      case Step::Status: sent = machine.status(s.from, s.accepted, now); break;
      case Step::Release: sent = machine.released(now); break;
      case Step::Escape: sent = machine.escape(); break;
      // finished and target_active give no messages to compare, so sent stays empty, as those
      // steps expect.
      case Step::Finished: machine.finished(s.from); break;
      case Step::Active: machine.target_active(now); break;
      // A tick past the status wait sends Leave after a release. During a drag it sends nothing
      // and only lets the next move send a Position again.
      case Step::Tick: sent = machine.tick(now); break;
    }
    EXPECT_EQ(describe(sent), s.sent) << c.name << ", step " << i;
  }
  EXPECT_EQ(machine.ending(), c.ending) << c.name;
  EXPECT_EQ(machine.dropped(), c.dropped) << c.name;
}

// count() is a bare number, so using it as milliseconds relies on the unit of kStatusWait; the
// finish wait below is converted first.
const auto kStatusMs = static_cast<int>(kStatusWait.count());
const auto kFinishMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kFinishWait).count());

// The times test both sides of each limit. The status wait runs from the Position at 0, not from
// the release at 10: kStatusMs - 1 is still inside and kStatusMs + 1 gives up. The finish wait
// runs from the Drop at 2, so kFinishMs is inside and kFinishMs + 3 is past it, unless a request
// for data at kFinishMs has started the wait again. One Position takes one status: in the unasked
// case the refusal at 2 counts, the acceptance at 3 does not, and the release sends Leave.
INSTANTIATE_TEST_SUITE_P(
    Cases, XdndMachine,
    ::testing::Values(
        Case{"accepted drop, finished",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(10, 10, true), release(20, "Drop 10"),
              finished(10)},
             Ending::Finished, true},
        Case{"positions wait for the status; only the newest is sent",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), move(5, kFiles, ""), move(6, kFiles, ""),
              status(10, 10, true, "Position 10 15,15"), status(11, 10, true), release(20, "Drop 10"),
              finished(10)},
             Ending::Finished, true},
        Case{"an older target runs at its own version",
             {move(0, kOld, "Enter 20 v4, Position 20 5,5")}, Ending::Running, false},
        Case{"messages go to the proxy, the status comes from the window",
             {move(0, kProxied, "Enter 31 v5, Position 31 5,5"), status(1, 31, true), status(2, 30, true),
              release(3, "Drop 31")},
             Ending::Running, true},
        Case{"moving on leaves the last target first",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, true),
              move(2, kOld, "Leave 10, Enter 20 v4, Position 20 10,10"), move(3, std::nullopt, "Leave 20"),
              release(4)},
             Ending::NoTarget, false},
        Case{"our own window and targets before version 3 are nothing",
             {move(0, Target{kOrigin, kOrigin, 5}, ""), move(1, kAncient, ""), release(2)}, Ending::NoTarget, false},
        Case{"a refusing target gets a leave at the release",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, false), release(2, "Leave 10")},
             Ending::NoTarget, false},
        Case{"released before the status: the status decides",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), release(1), status(2, 10, true, "Drop 10"),
              finished(10)},
             Ending::Finished, true},
        Case{"released before a refusing status",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), release(1), status(2, 10, false, "Leave 10")},
             Ending::NoTarget, false},
        Case{"a status from another window, or unasked, changes nothing",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 99, true), status(2, 10, false),
              status(3, 10, true), release(4, "Leave 10")},
             Ending::NoTarget, false},
        Case{"a silent target is given up at the release",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), release(10), tick(kStatusMs - 1),
              tick(kStatusMs + 1, "Leave 10")},
             Ending::TimedOut, false},
        Case{"a target silent while dragging is asked again on the next move",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), move(1, kFiles, ""), tick(kStatusMs + 1),
              move(kStatusMs + 2, kFiles, "Position 10 15,15"), status(kStatusMs + 3, 10, true),
              release(kStatusMs + 4, "Drop 10")},
             Ending::Running, true},
        Case{"a target that never finishes is given up",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, true), release(2, "Drop 10"),
              tick(kFinishMs), tick(kFinishMs + 3)},
             Ending::TimedOut, true},
        Case{"asking for data keeps a target alive",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, true), release(2, "Drop 10"),
              active(kFinishMs), tick(kFinishMs + 3), finished(10)},
             Ending::Finished, true},
        Case{"finished from another window is not the end",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, true), release(2, "Drop 10"),
              finished(99)},
             Ending::Running, true},
        Case{"escape leaves the target",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, true), escape("Leave 10"),
              move(2, kFiles, ""), release(3)},
             Ending::Cancelled, false},
        Case{"escape over nothing", {move(0, std::nullopt, ""), escape()}, Ending::Cancelled, false},
        Case{"nothing moves after the release",
             {move(0, kFiles, "Enter 10 v5, Position 10 5,5"), status(1, 10, true), release(2, "Drop 10"),
              move(3, kOld, ""), release(4)},
             Ending::Running, true}),
    [](const ::testing::TestParamInfo<Case>& param) {
      std::string name;
      // gtest takes only letters, digits and underscores in these names, so "escape over nothing"
      // becomes escape_over_nothing. Two case names that differ only in other characters would
      // collide. The cast is needed because isalnum is undefined for negative values other than
      // EOF.
      for (const char* p = param.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
