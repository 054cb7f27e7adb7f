#pragma once
// The source side of an XDND drag as decisions only: what to send to which
// window after each thing that happens, and when the drag is over. The X11
// part (xdnd_source.cpp) feeds it events and sends what it says, so the
// protocol's order and its timeouts are tested without a display.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::xdnd {

using WindowId = std::uint64_t;
using Clock = std::chrono::steady_clock;

// The protocol version we speak; targets older than kMinVersion are passed over.
inline constexpr int kVersion = 5;
inline constexpr int kMinVersion = 3;
// A target that does not answer a position in this time is taken as refusing.
inline constexpr std::chrono::milliseconds kStatusWait{1500};
// After the drop, a target gets this long, since its last request, to finish.
inline constexpr std::chrono::seconds kFinishWait{20};

// The XdndAware window under the pointer; `proxy` receives its messages
// (the window itself without XdndProxy).
struct Target {
  WindowId window = 0;
  WindowId proxy = 0;
  int version = 0;
  bool operator==(const Target&) const = default;
};

enum class Send : std::uint8_t { Enter, Position, Leave, Drop };

struct Message {
  Send what;
  Target to;
  int version = kVersion;  // the version the drag runs at with this target
  int x = 0, y = 0;        // root coordinates, for Position
  bool operator==(const Message&) const = default;
};

enum class Ending : std::uint8_t {
  Running,
  Finished,   // dropped, and the target said it is done
  NoTarget,   // released where nothing (or nothing willing) was
  Cancelled,  // Escape
  TimedOut,   // a target stopped answering
};

class Machine {
 public:
  // `origin`: our own window, never a target of our own drags.
  explicit Machine(WindowId origin) : origin_(origin) {}

  std::vector<Message> pointer_at(std::optional<Target> under, int x, int y, Clock::time_point now);
  std::vector<Message> status(WindowId from, bool accepted, Clock::time_point now);
  std::vector<Message> released(Clock::time_point now);
  std::vector<Message> escape();
  void finished(WindowId from);
  // Something the target asked for after the drop: it is alive.
  void target_active(Clock::time_point now);
  // Timeouts.
  std::vector<Message> tick(Clock::time_point now);

  Ending ending() const { return ending_; }
  bool dropped() const { return dropped_; }
  // The user's part is over (the pointer may go back to the window).
  bool released_pointer() const { return released_ || ending_ != Ending::Running; }
  const std::optional<Target>& target() const { return target_; }
  bool accepted() const { return accepted_; }

 private:
  std::vector<Message> leave_and_end(Ending ending);
  std::vector<Message> drop(Clock::time_point now);
  Message message(Send what) const;

  WindowId origin_;
  std::optional<Target> target_;
  bool accepted_ = false;
  bool awaiting_status_ = false;
  Clock::time_point status_due_{};
  std::optional<std::pair<int, int>> pending_position_;
  bool released_ = false;  // released while a status was awaited
  bool dropped_ = false;
  Clock::time_point finish_due_{};
  Ending ending_ = Ending::Running;
};

}  // namespace platform::xdnd
