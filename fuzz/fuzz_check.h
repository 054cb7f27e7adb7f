#pragma once
// The invariant check of every fuzz target: a broken invariant aborts with
// the rule that broke and the input that broke it, which libFuzzer then
// saves as a crash artifact.
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void fail(const char* rule, std::string_view input, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\ninput (%zu bytes): \"", file, line, rule, input.size());
  for (const char c : input) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\')
      std::fputc(c, stderr);
    else
      std::fprintf(stderr, "\\x%02x", byte);
  }
  std::fprintf(stderr, "\"\n");
  std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, input) \
  do {                               \
    if (!(condition)) ::fuzz::fail(#condition, (input), __FILE__, __LINE__); \
  } while (false)
