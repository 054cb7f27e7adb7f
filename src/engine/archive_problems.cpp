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

std::vector<std::string> archive_problems(IInArchive& archive, const std::string& archive_name,
                                          std::optional<std::uint64_t> stream_size) {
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

void add_run_problems(const OpenedArchive& archive, bool whole_run, std::vector<std::string>& errors) {
  merge_problems(errors, archive.problems);
  merge_problems(errors, tarball_run_problems(archive, whole_run));
  if (archive.handle) {
    merge_problems(errors, archive_problems(*archive.handle, platform::path_to_utf8(archive.path), archive.stream_size));
  }
}
