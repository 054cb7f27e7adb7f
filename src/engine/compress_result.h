#pragma once
// What one archive creation produced, as the compress job reports it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One file written for an archive (the archive itself, or one volume).
struct CreatedPart {
  std::filesystem::path path;
  // 0 when the size cannot be read.
  std::uint64_t size = 0;
  // SHA-256 as 64 lower-case hexadecimal digits; none when not computed.
  std::optional<std::string> sha256;

  bool operator==(const CreatedPart&) const = default;
};

namespace verification {
// Not requested, or the archive was not made.
struct NotRun {
  bool operator==(const NotRun&) const = default;
};
struct Passed {
  std::uint64_t files = 0;
  bool operator==(const Passed&) const = default;
};
// The open error's textual form, "cancelado", or the test errors joined by "; ".
struct Failed {
  std::string message;
  bool operator==(const Failed&) const = default;
};
}  // namespace verification

using VerifyOutcome = std::variant<verification::NotRun, verification::Passed, verification::Failed>;

struct CompressResult {
  // Files actually written (one, or the volumes in order); empty when the run
  // failed or was cancelled.
  std::vector<std::filesystem::path> parts;
  // Inputs that were left out, one line each: "<path>: <reason>".
  std::vector<std::string> warnings;
  // Why no archive was made.
  std::optional<std::string> error;
  std::uint64_t item_count = 0;
  std::uint64_t input_bytes = 0;
  bool cancelled = false;
  std::vector<CreatedPart> part_details;
  VerifyOutcome verification = verification::NotRun{};
};
