#include "app/split_size.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "i18n/format.h"

std::optional<std::string_view> custom_split_problem(std::string_view text) {
  constexpr double kMostMegabytes = 1024.0 * 1024.0;  // 1 TB
  const std::string_view number = base::trim(text);
  const auto separators = std::count_if(number.begin(), number.end(), [](char c) { return c == '.' || c == ','; });
  const auto digits = std::count_if(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  // "500,050.5" has two separators: a grouping the program cannot read safely.
  if (digits == 0 || separators > 1 || static_cast<std::size_t>(digits + separators) != number.size())
    return "split_bad_number";
  double value = 0.0;
  double scale = 0.0;
  for (char c : number) {
    if (c == '.' || c == ',') {
      scale = 0.1;
    } else if (scale > 0.0) {
      value += (c - '0') * scale;
      scale /= 10.0;
    } else {
      value = value * 10.0 + (c - '0');
    }
  }
  if (!(value > 0.0)) return "split_too_small";
  if (value > kMostMegabytes) return "split_too_big";
  return std::nullopt;
}

std::string split_estimate_text(std::uint64_t estimate, std::uint64_t volume, Lang lang) {
  if (volume == 0) volume = 1;
  const std::uint64_t parts = std::max<std::uint64_t>(1, estimate / volume + (estimate % volume != 0 ? 1 : 0));
  if (parts == 1) return fill_placeholder(tr_n(lang, "est_parts", 1), "{size}", format_size(estimate, lang));
  const std::uint64_t last = estimate - (parts - 1) * volume;
  if (last == volume) return fill_placeholder(tr_n(lang, "est_parts_even", parts), "{size}", format_size(volume, lang));
  const std::string text = fill_placeholder(tr_n(lang, "est_parts", parts), "{size}", format_size(volume, lang));
  return fill_placeholder(text, "{last}", format_size(last, lang));
}
