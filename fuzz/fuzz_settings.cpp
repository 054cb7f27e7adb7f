// The settings file, which the user or another program may have replaced
// with anything at all.
//
// Invariants:
// - Reading never crashes, hangs or throws; it gives a record or nothing.
// - A record that was read keeps at most the history limit and survives a
//   save and a second read unchanged.
// - Whatever the program saves, even history paths that are not UTF-8, reads
//   back as a record (the stored text is always valid compact JSON).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/settings_json.h"

namespace {

void check_reading(std::string_view input) {
  const auto settings = settings_from_json(input);
  if (!settings) return;
  FUZZ_CHECK(settings->history.size() <= history_limit, input);
  const std::string stored = settings_to_json(*settings);
  FUZZ_CHECK(stored.find_first_of("\n\r\t") == std::string::npos, input);
  const auto again = settings_from_json(stored);
  FUZZ_CHECK(again.has_value() && *again == *settings, input);
}

// The input split at NUL bytes becomes history paths and the format name.
void check_writing(std::string_view input) {
  Settings settings;
  std::size_t start = 0;
  while (start <= input.size() && settings.history.size() < history_limit) {
    const auto end = input.find('\0', start);
    const auto piece = input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    settings.history.emplace_back(piece);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (!settings.history.empty()) settings.format = settings.history.back();
  const std::string stored = settings_to_json(settings);
  const auto again = settings_from_json(stored);
  FUZZ_CHECK(again.has_value(), input);
  FUZZ_CHECK(again->history.size() == settings.history.size(), input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_reading(input);
  check_writing(input);
  return 0;
}
