#include "app/browser/type_ahead.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"

namespace {

// "aaa": the same character again and again, which steps through the rows
// that start with it instead of looking for "aaa".
std::size_t first_character_size(std::string_view text) { return base::read_code_point(text, 0).length; }

bool one_character_repeated(std::string_view text) {
  const std::string_view character = text.substr(0, first_character_size(text));
  for (std::size_t at = 0; at < text.size(); at += character.size()) {
    if (text.substr(at, character.size()) != character) return false;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> TypeAhead::find(std::string_view typed, Clock::time_point now, std::size_t count,
                                           std::optional<std::size_t> from,
                                           const std::function<std::string_view(std::size_t)>& name) {
  if (prefix_.empty() || now - last_ > kReset) {
    prefix_.clear();
    // A space belongs to a name only once one is being typed.
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  }
  if (typed.empty()) return std::nullopt;
  last_ = now;
  prefix_ += base::lower_case(typed);
  if (count == 0) return std::nullopt;

  // Stepping looks for the one character, from the row after the cursor.
  const bool stepping = one_character_repeated(prefix_);
  std::string_view wanted = prefix_;
  if (stepping) wanted = wanted.substr(0, first_character_size(wanted));
  const std::size_t start = from ? (*from + (stepping ? 1 : 0)) % count : 0;
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t row = (start + step) % count;
    const std::string_view shown = name(row);
    // Folding the whole name would cost much on long paths: only its start.
    if (base::lower_case(shown.substr(0, std::min(shown.size(), wanted.size() * 4 + 4))).starts_with(wanted))
      return row;
  }
  return std::nullopt;
}
