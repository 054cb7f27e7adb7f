#include "app/features/archive_stack.h"

void ArchiveStack::show(OpenArchive open, bool inside) {
  if (inside && current_) {
    outer_.push_back(std::move(*current_));
  } else {
    outer_.clear();
    if (current_ && current_->path == open.path) {
      open.browser.keep_place_of(current_->browser);
      open.private_folder = std::move(current_->private_folder);
      open.opened_copies = std::move(current_->opened_copies);
    }
  }
  current_ = std::move(open);
}

bool ArchiveStack::close() {
  if (outer_.empty()) {
    current_.reset();
    return false;
  }
  current_ = std::move(outer_.back());
  outer_.pop_back();
  return true;
}

void ArchiveStack::go_up() {
  if (current_ && !current_->browser.go_up() && inside()) close();
}

void ArchiveStack::return_to(std::size_t level, std::uint32_t folder) {
  if (level >= outer_.size()) return;
  while (outer_.size() > level) close();
  if (current_) current_->browser.open_folder(folder);
}

bool ArchiveStack::go_back() {
  if (!current_) return false;
  if (current_->browser.go_back()) return true;
  return inside() && close();
}

bool ArchiveStack::go_forward() { return current_ && current_->browser.go_forward(); }
