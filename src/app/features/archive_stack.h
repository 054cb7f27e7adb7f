#pragma once
// Archives opened from inside others: the one on screen, and the ones it
// was opened from, outermost first (the path bar's levels).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/features/archive_on_screen.h"

class ArchiveStack {
 public:
  // `current` is the archive on screen, which the stack changes.
  explicit ArchiveStack(std::optional<OpenArchive>& current) : current_(current) {}

  // Shows `open` one level deeper when `inside`, else in place of them all.
  // The same archive read again (after an edit) keeps the user's place, and
  // the files opened from it stay where their applications have them.
  void show(OpenArchive open, bool inside);
  // Back to the archive the one on screen was opened from; false when there
  // was none and nothing is on screen now.
  bool close();
  // Up one folder; at the top of an inner archive, back out to the outer one.
  void go_up();
  // The folder visited before this one (Alt+Left, the Back button); before
  // the first folder of an inner archive, back out to the outer one. false
  // when there was nothing to go back to.
  bool go_back();
  // The folder left by going back (Alt+Right); false when there is none.
  bool go_forward();
  bool can_go_back() const { return (current_ && current_->browser.can_go_back()) || inside(); }
  // Back out to the archive `level` steps from the outermost (0) and into
  // one of its folders: a click on an outer part of the path bar.
  void return_to(std::size_t level, std::uint32_t folder);

  bool inside() const { return !outer_.empty(); }
  const std::vector<OpenArchive>& outer() const { return outer_; }

 private:
  std::optional<OpenArchive>& current_;
  std::vector<OpenArchive> outer_;
};
