// The command line, which file managers and scripts fill with whatever file
// names they find.
//
// Invariants (the input split at NUL bytes is the argument list):
// - Reading never crashes; an argument that is not UTF-8 rejects the whole
//   line with a message, and every accepted line is UTF-8 throughout.
// - A self-test request carries nothing else.
// - A compress request is never empty and lists exactly the arguments that
//   follow a "--compress", up to the end of the line.
// - Open and ExtractHere carry one of the given arguments unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "fuzz_check.h"
#include "utf8_oracle.h"

namespace {

std::vector<std::string> split_arguments(std::string_view input) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= input.size()) {
    const auto end = input.find('\0', start);
    args.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto args = split_arguments(input);
  const auto parsed = parse_command_line(args);
  const bool all_utf8 = std::all_of(args.begin(), args.end(), fuzz::is_well_formed_utf8);
  FUZZ_CHECK(parsed.has_value() == all_utf8, input);
  if (!parsed) {
    FUZZ_CHECK(!parsed.error().empty(), input);
    return 0;
  }
  if (parsed->selftest_dir) {
    FUZZ_CHECK(std::holds_alternative<start::None>(parsed->mode), input);
    FUZZ_CHECK(!parsed->screenshot.has_value(), input);
    return 0;
  }
  if (const auto* mode = std::get_if<start::Compress>(&parsed->mode)) {
    FUZZ_CHECK(!mode->paths.empty() && mode->paths.size() < args.size(), input);
    const auto first = args.end() - static_cast<std::ptrdiff_t>(mode->paths.size());
    FUZZ_CHECK(*(first - 1) == "--compress", input);
    FUZZ_CHECK(std::equal(first, args.end(), mode->paths.begin(), mode->paths.end(),
                          [](const std::string& arg, const std::filesystem::path& path) { return arg == path.string(); }),
               input);
  } else if (const auto* open = std::get_if<start::Open>(&parsed->mode)) {
    FUZZ_CHECK(std::find(args.begin(), args.end(), open->path.string()) != args.end(), input);
  } else if (const auto* here = std::get_if<start::ExtractHere>(&parsed->mode)) {
    FUZZ_CHECK(std::find(args.begin(), args.end(), here->path.string()) != args.end(), input);
  }
  if (parsed->screenshot) {
    FUZZ_CHECK(std::find(args.begin(), args.end(), parsed->screenshot->string()) != args.end(), input);
  }
  return 0;
}
