#include "engine/link_rules.h"

#include <algorithm>

#include "engine/safety.h"

bool link_stays_inside(const std::vector<std::string>& link_components, std::string_view target) {
  if (target.empty() || target.front() == '/' || target.find('\0') != std::string_view::npos) return false;
  if (link_components.empty()) return false;
  // The link's folder is real (extraction never makes a folder through a
  // link), so its depth is the number of components above the link.
  std::size_t depth = link_components.size() - 1;
  bool named_seen = false;
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t slash = std::min(target.find('/', start), target.size());
    const std::string_view piece = target.substr(start, slash - start);
    start = slash + 1;
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (named_seen || depth == 0) return false;
      --depth;
    } else {
      named_seen = true;
    }
  }
  return true;
}

bool link_stays_inside(std::string_view link_path, std::string_view target) {
  return link_stays_inside(safe_components(link_path), target);
}

std::expected<void, std::string> LinkTargetBuffer::write(const void* data, std::size_t size) {
  const std::size_t room = kMaxTarget - text_.size();
  if (size > room) too_long_ = true;
  text_.append(static_cast<const char*>(data), std::min(size, room));
  return {};
}

std::expected<std::uint64_t, std::string> LinkTargetBuffer::seek(std::int64_t offset, SeekFrom from) {
  // Written once from the start; only "where am I" is ever asked.
  if (offset == 0 && from != SeekFrom::Start) return text_.size();
  if (offset == 0) return 0u;
  return std::unexpected(std::string("seek in a link target"));
}

std::expected<void, std::string> LinkTargetBuffer::set_size(std::uint64_t size) {
  if (size > kMaxTarget) too_long_ = true;
  text_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxTarget)));
  return {};
}
