#pragma once
// What the engine says is wrong with an archive as a whole rather than with
// one item: a cut-off end, damaged headers, data after the end, features it
// cannot read. Each problem is one line naming the archive; any of them
// makes a test or extraction run a failure.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"
#include "sevenzip/interfaces.h"

// The engine's archive-level error and warning bits.
namespace archive_flag {
inline constexpr std::uint32_t kIsNotArc = 1u << 0;
inline constexpr std::uint32_t kHeadersError = 1u << 1;
inline constexpr std::uint32_t kEncryptedHeadersError = 1u << 2;
inline constexpr std::uint32_t kUnavailableStart = 1u << 3;
inline constexpr std::uint32_t kUnconfirmedStart = 1u << 4;
inline constexpr std::uint32_t kUnexpectedEnd = 1u << 5;
inline constexpr std::uint32_t kDataAfterEnd = 1u << 6;
inline constexpr std::uint32_t kUnsupportedFeature = 1u << 7;
inline constexpr std::uint32_t kUnsupportedMethod = 1u << 8;
inline constexpr std::uint32_t kDataError = 1u << 9;
inline constexpr std::uint32_t kCrcError = 1u << 10;
}  // namespace archive_flag

// One code per bit set, in bit order; unknown bits give one unknown_error.
std::vector<EngineErrc> archive_flag_codes(std::uint32_t flags);

// The lines "<archive>: <problem>" for what the engine reports now (error and
// warning flags, and its own error and warning texts). With the size of the
// stream it was opened on, an archive whose own end lies beyond it is cut off,
// and one that ends before it has data after its end.
// With `exact_size` (formats whose reported size is the archive's whole
// size: zip, 7z), bytes past that end are data after the end, as the 7z tool
// says; other handlers (xar) report sizes short of a whole, valid archive.
std::vector<EngineError> archive_problems(sevenzip::IInArchive& archive, const std::string& archive_name,
                                          std::optional<std::uint64_t> stream_size, bool exact_size = false);

// Whether the format reports its archives' whole size.
bool reports_exact_size(std::string_view format);

// Why a format that was tried could not open the file, when the engine says
// it is that format's archive but damaged (a cut-off end, damaged headers,
// a method or feature it lacks), or none.
std::optional<EngineError> open_failure_reason(sevenzip::IInArchive& archive);

// Why no format opened a file that no format recognised: a compressed format
// the engine does not read, an empty file, or the format its name gives
// (`named_format`, "" for none) not finding its archive inside. None when
// there is nothing more to say.
std::optional<EngineError> not_archive_reason(std::span<const std::uint8_t> header, std::string_view named_format);

// A compressed format the engine does not read, known by its first bytes
// (lzip, LZ4, lzop): an unsupported_format naming it, or none.
std::optional<EngineError> unsupported_format(std::span<const std::uint8_t> header);

// Data after the archive's end: worth a warning, not a failure, as the 7z
// tool reports it.
bool is_warning_problem(const EngineError& problem);

// Appends the lines of `more` that `lines` does not hold yet.
void merge_problems(std::vector<EngineError>& lines, const std::vector<EngineError>& more);

// After a test or extraction run (`whole_run`: over every item): the problems
// found at opening and those the run brought to light, appended to the run's
// error lines (data after the end to its warning lines).
void add_run_problems(const OpenedArchive& archive, bool whole_run, std::vector<EngineError>& errors,
                      std::vector<EngineError>& warnings);
