#include "app/browser/item_search.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace {

constexpr unsigned char fold(unsigned char c) { return static_cast<unsigned char>(base::ascii_lower(static_cast<char>(c))); }

// Boyer-Moore-Horspool over the listing's one path buffer with ASCII case
// folded on the fly: no per-item copy, and most of the text is skipped. The
// tables are indexed by the raw byte, so the hot loop folds nothing.
class FoldedSearch {
 public:
  explicit FoldedSearch(std::string_view lowered) : pattern_(lowered) {
    const std::size_t length = pattern_.size();
    for (std::size_t c = 0; c < 256; ++c) {
      folded_[c] = fold(static_cast<unsigned char>(c));
      shift_[c] = length;
    }
    for (std::size_t c = 0; c < 256; ++c) {
      for (std::size_t i = 0; i + 1 < length; ++i) {
        if (folded_[c] == static_cast<unsigned char>(pattern_[i])) shift_[c] = length - 1 - i;
      }
    }
  }

  // The first match at or after `from`; npos when none.
  std::size_t find(std::string_view text, std::size_t from) const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto* pattern = reinterpret_cast<const unsigned char*>(pattern_.data());
    const std::size_t last = pattern_.size() - 1;
    const unsigned char pattern_end = pattern[last];
    while (from + last < text.size()) {
      const unsigned char end = bytes[from + last];
      if (folded_[end] == pattern_end) {
        std::size_t i = last;
        while (i > 0 && folded_[bytes[from + i - 1]] == pattern[i - 1]) --i;
        if (i == 0) return from;
      }
      from += shift_[end];
    }
    return std::string_view::npos;
  }

 private:
  std::string_view pattern_;
  std::array<unsigned char, 256> folded_{};
  std::array<std::size_t, 256> shift_{};
};

bool has_high_bytes(std::string_view text) {
  unsigned char bits = 0;
  for (const char c : text) bits |= static_cast<unsigned char>(c);
  return (bits & 0x80u) != 0;
}

}  // namespace

void filter_items(const Listing& items, std::string_view lowered_filter, std::vector<std::uint32_t>& positions) {
  positions.clear();
  const auto count = static_cast<std::uint32_t>(items.size());
  if (lowered_filter.empty()) {
    positions.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) positions[i] = i;
    return;
  }
  const std::string_view all = items.all_paths();
  const auto end_of = [&](std::uint32_t position) {
    return position + 1 < count ? items.path_offset(position + 1) : all.size();
  };

  // Names with other than ASCII letters go through the Unicode tables, one
  // by one; they are rare.
  std::vector<std::uint32_t> unicode;
  if (has_high_bytes(all)) {
    std::uint32_t position = 0;
    for (std::size_t at = 0; at < all.size(); ++at) {
      if (!(static_cast<unsigned char>(all[at]) & 0x80u)) continue;
      while (end_of(position) <= at) ++position;
      unicode.push_back(position);
      at = end_of(position) - 1;
    }
  }

  // The rest: matches in the whole buffer, each mapped to its item (the
  // items' offsets ascend, so one walk forward finds them all).
  const FoldedSearch search(lowered_filter);
  auto next_unicode = unicode.begin();
  std::uint32_t position = 0;
  std::size_t at = 0;
  while (position < count) {
    at = search.find(all, at);
    if (at == std::string_view::npos) break;
    while (position < count && end_of(position) <= at) ++position;
    if (position == count) break;
    const std::size_t end = end_of(position);
    // A match running into the next path is none; neither is a later one
    // starting in the same path.
    if (at + lowered_filter.size() <= end) {
      while (next_unicode != unicode.end() && *next_unicode < position) ++next_unicode;
      if (next_unicode == unicode.end() || *next_unicode != position) positions.push_back(position);
    }
    at = end;
    ++position;
  }

  if (unicode.empty()) return;
  const std::size_t ascii_matches = positions.size();
  for (std::uint32_t candidate : unicode) {
    if (base::lower_case(items.path(candidate)).find(lowered_filter) != std::string::npos)
      positions.push_back(candidate);
  }
  std::inplace_merge(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(ascii_matches),
                     positions.end());
}
