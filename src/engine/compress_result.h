#pragma once
// What one archive creation produced, as the compress job reports it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/engine_error.h"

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
// Why: the open error, cancelled, or the test's error lines.
struct Failed {
  std::vector<EngineError> errors;
  bool operator==(const Failed&) const = default;
};
}  // namespace verification

using VerifyOutcome = std::variant<verification::NotRun, verification::Passed, verification::Failed>;

// `warnings`: inputs that were left out, one line each; `error`: why no
// archive was made.
struct CompressResult : RunOutcome {
  // Files actually written (one, or the volumes in order); empty when the run
  // failed or was cancelled.
  std::vector<std::filesystem::path> parts;
  std::uint64_t item_count = 0;
  std::uint64_t input_bytes = 0;
  std::vector<CreatedPart> part_details;
  VerifyOutcome verification = verification::NotRun{};
};
