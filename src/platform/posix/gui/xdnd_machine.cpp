#include "platform/posix/gui/xdnd_machine.h"

#include <algorithm>

namespace platform::xdnd {

Message Machine::message(Send what) const {
  return Message{what, *target_, std::min(kVersion, target_->version), 0, 0};
}

std::vector<Message> Machine::pointer_at(std::optional<Target> under, int x, int y, Clock::time_point now) {
  if (ending_ != Ending::Running || dropped_ || released_) return {};
  // Our own window and targets too old to speak with count as nothing.
  if (under && (under->window == origin_ || under->version < kMinVersion)) under.reset();
  std::vector<Message> out;
  if (under != target_) {
    if (target_) out.push_back(message(Send::Leave));
    target_ = under;
    accepted_ = false;
    awaiting_status_ = false;
    pending_position_.reset();
    if (!target_) return out;
    out.push_back(message(Send::Enter));
  }
  if (!target_) return out;
  if (awaiting_status_) {
    // One position at a time: the newest waits for the answer to the last.
    pending_position_ = {x, y};
    return out;
  }
  Message position = message(Send::Position);
  position.x = x;
  position.y = y;
  out.push_back(position);
  awaiting_status_ = true;
  status_due_ = now + kStatusWait;
  return out;
}

std::vector<Message> Machine::status(WindowId from, bool accepted, Clock::time_point now) {
  if (ending_ != Ending::Running || dropped_ || !target_ || from != target_->window || !awaiting_status_) return {};
  awaiting_status_ = false;
  accepted_ = accepted;
  if (released_) return accepted_ ? drop(now) : leave_and_end(Ending::NoTarget);
  if (pending_position_) {
    const auto [x, y] = *pending_position_;
    pending_position_.reset();
    return pointer_at(target_, x, y, now);
  }
  return {};
}

std::vector<Message> Machine::released(Clock::time_point now) {
  if (ending_ != Ending::Running || dropped_ || released_) return {};
  if (!target_) {
    ending_ = Ending::NoTarget;
    return {};
  }
  if (awaiting_status_) {
    // The answer to the last position decides.
    released_ = true;
    return {};
  }
  return accepted_ ? drop(now) : leave_and_end(Ending::NoTarget);
}

std::vector<Message> Machine::escape() {
  if (ending_ != Ending::Running) return {};
  if (dropped_) {
    ending_ = Ending::Cancelled;
    return {};
  }
  return leave_and_end(Ending::Cancelled);
}

void Machine::finished(WindowId from) {
  if (ending_ == Ending::Running && dropped_ && target_ && from == target_->window) ending_ = Ending::Finished;
}

void Machine::target_active(Clock::time_point now) {
  if (dropped_) finish_due_ = std::max(finish_due_, now + kFinishWait);
}

std::vector<Message> Machine::tick(Clock::time_point now) {
  if (ending_ != Ending::Running) return {};
  if (dropped_) {
    if (now >= finish_due_) ending_ = Ending::TimedOut;
    return {};
  }
  if (awaiting_status_ && now >= status_due_) {
    awaiting_status_ = false;
    accepted_ = false;
    if (released_) return leave_and_end(Ending::TimedOut);
    pending_position_.reset();
  }
  return {};
}

std::vector<Message> Machine::leave_and_end(Ending ending) {
  std::vector<Message> out;
  if (target_) out.push_back(message(Send::Leave));
  ending_ = ending;
  return out;
}

std::vector<Message> Machine::drop(Clock::time_point now) {
  dropped_ = true;
  released_ = true;
  finish_due_ = now + kFinishWait;
  return {message(Send::Drop)};
}

}  // namespace platform::xdnd
