#include "app/browser/natural_order.h"

#include <algorithm>
#include <cstddef>

#include "base/text.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t digit_run_end(std::string_view text, std::size_t at) {
  while (at < text.size() && is_digit(text[at])) ++at;
  return at;
}

}  // namespace

int natural_compare(std::string_view a, std::string_view b) {
  // Most pairs share a long prefix (file_000123 against file_000124): skip
  // it byte for byte, then step back to the start of a number cut in two.
  const std::size_t shorter = std::min(a.size(), b.size());
  std::size_t i = static_cast<std::size_t>(
      std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin()).first - a.begin());
  if (i == a.size() && i == b.size()) return 0;
  while (i > 0 && is_digit(a[i - 1])) --i;

  std::size_t j = i;  // the same place in b: the prefix is equal
  int zeros_tie = 0;  // fewer leading zeros first when all else is equal
  while (i < a.size() && j < b.size()) {
    if (is_digit(a[i]) && is_digit(b[j])) {
      const std::size_t a_end = digit_run_end(a, i), b_end = digit_run_end(b, j);
      std::size_t a_start = i, b_start = j;
      while (a_start + 1 < a_end && a[a_start] == '0') ++a_start;
      while (b_start + 1 < b_end && b[b_start] == '0') ++b_start;
      const std::size_t a_digits = a_end - a_start, b_digits = b_end - b_start;
      if (a_digits != b_digits) return a_digits < b_digits ? -1 : 1;
      if (const int c = a.substr(a_start, a_digits).compare(b.substr(b_start, b_digits)); c != 0) return c;
      if (zeros_tie == 0 && a_end - i != b_end - j) zeros_tie = a_end - i < b_end - j ? -1 : 1;
      i = a_end;
      j = b_end;
      continue;
    }
    const char x = base::ascii_lower(a[i]), y = base::ascii_lower(b[j]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  if (zeros_tie != 0) return zeros_tie;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

void append_natural_key(std::string_view name, std::string& key) {
  for (std::size_t i = 0; i < name.size();) {
    if (!is_digit(name[i])) {
      key += base::ascii_lower(name[i++]);
      continue;
    }
    // A number: '0' (where any digit sorts), its count of significant
    // digits in two bytes, then those digits.
    const std::size_t end = digit_run_end(name, i);
    std::size_t start = i;
    while (start + 1 < end && name[start] == '0') ++start;
    const std::size_t digits = std::min<std::size_t>(end - start, 0xFFFF);
    key += '0';
    key += static_cast<char>(digits >> 8);
    key += static_cast<char>(digits & 0xFF);
    key.append(name.substr(start, digits));
    i = end;
  }
}
