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

constexpr const char* kUnsupportedFormat = "formato não suportado pelo motor do 7-Zip";

constexpr std::array<std::pair<std::uint32_t, const char*>, 11> kMessages{{
    {archive_flag::kIsNotArc, "não é um arquivo compactado"},
    {archive_flag::kHeadersError, "erro nos cabeçalhos"},
    {archive_flag::kEncryptedHeadersError, "erro nos cabeçalhos cifrados (senha errada?)"},
    {archive_flag::kUnavailableStart, "o início do arquivo não está disponível"},
    {archive_flag::kUnconfirmedStart, "o início do arquivo não foi confirmado"},
    {archive_flag::kUnexpectedEnd, "fim inesperado do arquivo (está incompleto)"},
    {archive_flag::kDataAfterEnd, "há dados depois do fim do arquivo"},
    {archive_flag::kUnsupportedFeature, "recurso não suportado"},
    {archive_flag::kUnsupportedMethod, "método não suportado"},
    {archive_flag::kDataError, "erro nos dados"},
    {archive_flag::kCrcError, "erro de CRC"},
}};

}  // namespace

std::vector<std::string> archive_flag_messages(std::uint32_t flags) {
  std::vector<std::string> messages;
  std::uint32_t known = 0;
  for (const auto& [bit, message] : kMessages) {
    known |= bit;
    if (flags & bit) messages.emplace_back(message);
  }
  if (flags & ~known) messages.emplace_back("erro");
  return messages;
}

bool reports_exact_size(std::string_view format) { return format == "zip" || format == "7z"; }

std::vector<std::string> archive_problems(IInArchive& archive, const std::string& archive_name,
                                          std::optional<std::uint64_t> stream_size, bool exact_size) {
  std::vector<std::string> lines;
  PropVariant value;
  const auto get = [&](PROPID id) -> const PropVariant& {
    if (archive.GetArchiveProperty(id, value.out()) != S_OK) value.clear();
    return value;
  };
  std::vector<std::string> messages;
  for (PROPID id : {kpid::kErrorFlags, kWarningFlags}) {
    for (auto& message : archive_flag_messages(get(id).u32().value_or(0))) messages.push_back(std::move(message));
  }
  for (PROPID id : {kpid::kError, kWarning}) {
    if (auto text = get(id).text(); text && !text->empty()) messages.push_back(*text);
  }
  // Most formats leave the cut check to the program: a truncated ISO opens
  // without a flag, but says where it should end. The reverse (an end before
  // the file's) is not judged here: some handlers (xar) report a size short of
  // a whole, valid archive, so only the engine's own flag says data follows.
  const auto physical = get(kpid::kPhySize).u64();
  if (stream_size && physical) {
    const std::uint64_t end = get(kOffset).u64().value_or(0) + *physical;
    if (end > *stream_size) messages.emplace_back(archive_flag_messages(archive_flag::kUnexpectedEnd).front());
    if (exact_size && end < *stream_size) {
      messages.emplace_back(archive_flag_messages(archive_flag::kDataAfterEnd).front());
    }
  }
  std::vector<std::string> seen;
  for (auto& message : messages) {
    if (std::find(seen.begin(), seen.end(), message) != seen.end()) continue;
    seen.push_back(message);
    lines.push_back(archive_name + ": " + message);
  }
  return lines;
}

void merge_problems(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  for (const auto& line : more) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
}

std::optional<std::string> open_failure_reason(IInArchive& archive) {
  PropVariant value;
  if (archive.GetArchiveProperty(kpid::kErrorFlags, value.out()) != S_OK) return std::nullopt;
  const std::uint32_t flags = value.u32().value_or(0);
  if ((flags & archive_flag::kUnexpectedEnd) && !(flags & archive_flag::kIsNotArc)) {
    return archive_flag_messages(archive_flag::kUnexpectedEnd).front();
  }
  return std::nullopt;
}

std::optional<std::string> unsupported_format(std::span<const std::uint8_t> header) {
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
      return std::string(signature.name) + ": " + kUnsupportedFormat;
    }
  }
  return std::nullopt;
}

bool is_warning_problem(const std::string& line) {
  return line.ends_with(std::string(": ") + archive_flag_messages(archive_flag::kDataAfterEnd).front());
}

void add_run_problems(const OpenedArchive& archive, bool whole_run, std::vector<std::string>& errors,
                      std::vector<std::string>& warnings) {
  std::vector<std::string> lines = archive.problems;
  merge_problems(lines, tarball_run_problems(archive, whole_run));
  if (archive.handle) {
    merge_problems(lines, archive_problems(*archive.handle, platform::path_to_utf8(archive.path), archive.stream_size,
                                           reports_exact_size(archive.format)));
  }
  std::vector<std::string> failures;
  std::vector<std::string> notes;
  for (auto& line : lines) (is_warning_problem(line) ? notes : failures).push_back(std::move(line));
  merge_problems(errors, failures);
  merge_problems(warnings, notes);
}
