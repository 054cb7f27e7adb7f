#include "engine/archive_problems.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/tarball.h"
#include "platform/path_text.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

// Archive properties not used elsewhere.
constexpr PROPID kOffset = 36;
constexpr PROPID kWarningFlags = 72;
constexpr PROPID kWarning = 73;

constexpr std::array<std::pair<std::uint32_t, EngineErrc>, 11> kCodes{{
    {archive_flag::kIsNotArc, EngineErrc::not_archive},
    {archive_flag::kHeadersError, EngineErrc::headers_error},
    {archive_flag::kEncryptedHeadersError, EngineErrc::encrypted_headers_error},
    {archive_flag::kUnavailableStart, EngineErrc::unavailable_start},
    {archive_flag::kUnconfirmedStart, EngineErrc::unconfirmed_start},
    {archive_flag::kUnexpectedEnd, EngineErrc::archive_cut},
    {archive_flag::kDataAfterEnd, EngineErrc::archive_data_after_end},
    {archive_flag::kUnsupportedFeature, EngineErrc::unsupported_feature},
    {archive_flag::kUnsupportedMethod, EngineErrc::unsupported_method},
    {archive_flag::kDataError, EngineErrc::data_error},
    {archive_flag::kCrcError, EngineErrc::crc_error},
}};

}  // namespace

std::vector<EngineErrc> archive_flag_codes(std::uint32_t flags) {
  std::vector<EngineErrc> codes;
  std::uint32_t known = 0;
  for (const auto& [bit, code] : kCodes) {
    known |= bit;
    if (flags & bit) codes.push_back(code);
  }
  if (flags & ~known) codes.push_back(EngineErrc::unknown_error);
  return codes;
}

bool reports_exact_size(std::string_view format) { return format == "zip" || format == "7z"; }

std::vector<EngineError> archive_problems(IInArchive& archive, const std::string& archive_name,
                                          std::optional<std::uint64_t> stream_size, bool exact_size) {
  std::vector<EngineError> lines;
  PropVariant value;
  const auto get = [&](PROPID id) -> const PropVariant& {
    if (archive.GetArchiveProperty(id, value.out()) != S_OK) value.clear();
    return value;
  };
  std::vector<EngineError> messages;
  for (PROPID id : {kpid::kErrorFlags, kWarningFlags}) {
    for (EngineErrc code : archive_flag_codes(get(id).u32().value_or(0))) messages.push_back({code, archive_name});
  }
  // The engine's own words: we have no code for them.
  for (PROPID id : {kpid::kError, kWarning}) {
    if (auto text = get(id).text(); text && !text->empty()) {
      messages.push_back({EngineErrc::engine_reports, archive_name, {}, *text});
    }
  }
  // Most formats leave the cut check to the program: a truncated ISO opens
  // without a flag, but says where it should end. The reverse (an end before
  // the file's) is not judged here: some handlers (xar) report a size short of
  // a whole, valid archive, so only the engine's own flag says data follows.
  const auto physical = get(kpid::kPhySize).u64();
  if (stream_size && physical) {
    const std::uint64_t end = get(kOffset).u64().value_or(0) + *physical;
    if (end > *stream_size) messages.push_back({EngineErrc::archive_cut, archive_name});
    if (exact_size && end < *stream_size) messages.push_back({EngineErrc::archive_data_after_end, archive_name});
  }
  merge_problems(lines, messages);
  return lines;
}

void merge_problems(std::vector<EngineError>& lines, const std::vector<EngineError>& more) {
  for (const auto& line : more) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
}

std::optional<EngineError> open_failure_reason(IInArchive& archive) {
  PropVariant value;
  if (archive.GetArchiveProperty(kpid::kErrorFlags, value.out()) != S_OK) return std::nullopt;
  const std::uint32_t flags = value.u32().value_or(0);
  // A format that says it is not its archive has found nothing to report.
  if (flags & archive_flag::kIsNotArc) return std::nullopt;
  // What the 7z tool says after "Cannot open the file as [format] archive".
  for (const auto& [bit, code] : {std::pair{archive_flag::kUnexpectedEnd, EngineErrc::archive_cut},
                                  std::pair{archive_flag::kHeadersError, EngineErrc::headers_error},
                                  std::pair{archive_flag::kEncryptedHeadersError, EngineErrc::encrypted_headers_error},
                                  std::pair{archive_flag::kUnsupportedMethod, EngineErrc::unsupported_method},
                                  std::pair{archive_flag::kUnsupportedFeature, EngineErrc::unsupported_feature}}) {
    if (flags & bit) return EngineError{code};
  }
  return std::nullopt;
}

std::optional<EngineError> not_archive_reason(std::span<const std::uint8_t> header, std::string_view named_format) {
  if (auto unsupported = unsupported_format(header)) return unsupported;
  if (header.empty()) return EngineError{EngineErrc::empty_file};
  if (!named_format.empty()) return EngineError{EngineErrc::not_this_format, {}, {{"format", std::string(named_format)}}};
  return std::nullopt;
}

std::optional<EngineError> unsupported_format(std::span<const std::uint8_t> header) {
  struct Signature {
    std::array<std::uint8_t, 9> bytes;
    std::size_t size;
    const char* name;
  };
  static constexpr std::array<Signature, 4> kSignatures{{
      {{'L', 'Z', 'I', 'P'}, 4, "lzip (.lz)"},
      {{0x04, 0x22, 0x4D, 0x18}, 4, "LZ4 (.lz4)"},
      {{0x02, 0x21, 0x4C, 0x18}, 4, "LZ4 (.lz4)"},
      {{0x89, 'L', 'Z', 'O', 0x00, 0x0D, 0x0A, 0x1A, 0x0A}, 9, "lzop (.lzo)"},
  }};
  for (const Signature& signature : kSignatures) {
    if (header.size() >= signature.size && std::equal(signature.bytes.begin(), signature.bytes.begin() + signature.size,
                                                      header.begin())) {
      return EngineError{EngineErrc::unsupported_format, {}, {{"format", signature.name}}};
    }
  }
  return std::nullopt;
}

bool is_warning_problem(const EngineError& problem) { return problem.code == EngineErrc::archive_data_after_end; }

void add_run_problems(const OpenedArchive& archive, bool whole_run, std::vector<EngineError>& errors,
                      std::vector<EngineError>& warnings) {
  std::vector<EngineError> lines = archive.problems;
  merge_problems(lines, tarball_run_problems(archive, whole_run));
  if (archive.handle) {
    merge_problems(lines, archive_problems(*archive.handle, platform::path_to_utf8(archive.path), archive.stream_size,
                                           reports_exact_size(archive.format)));
  }
  std::vector<EngineError> failures;
  std::vector<EngineError> notes;
  for (auto& line : lines) (is_warning_problem(line) ? notes : failures).push_back(std::move(line));
  merge_problems(errors, failures);
  merge_problems(warnings, notes);
}
