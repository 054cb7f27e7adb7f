#pragma once
// Typing a name's first letters in the list: the letters typed in quick
// succession make one prefix; a pause starts a new one.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TypeAhead {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a pause between letters starts a new prefix.
  static constexpr std::chrono::milliseconds kReset{1000};

  // The row to go to after `typed` arrives at `now`: of `count` rows, named
  // by `name`, searched from the cursor row `from` (none: the top) and round
  // past the end. One letter (or the same one again and again) goes to the
  // next row that starts with it; several letters stay on the cursor row
  // while it still starts with them. Case is folded. None when no row starts
  // so.
  std::optional<std::size_t> find(std::string_view typed, Clock::time_point now, std::size_t count,
                                   std::optional<std::size_t> from,
                                   const std::function<std::string_view(std::size_t)>& name);
  void reset() { prefix_.clear(); }

 private:
  std::string prefix_;  // lower-cased
  Clock::time_point last_{};
};
