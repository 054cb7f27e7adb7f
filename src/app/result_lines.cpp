#include "app/result_lines.h"

#include <algorithm>
#include <string>

#include "i18n/format.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

ResultState state_of(bool cancelled, bool problems) {
  if (cancelled) return ResultState::Cancelled;
  return problems ? ResultState::Problems : ResultState::Done;
}

// "Wrong password. Try again:" reads as a statement without its colon.
std::string without_trailing_colons(std::string_view text) {
  while (!text.empty() && text.back() == ':') text.remove_suffix(1);
  return std::string(text);
}

std::string key_text(Lang lang, std::string_view key) { return std::string(tr(lang, key)); }

}  // namespace

ResultSummary summarize_extraction(const ExtractOutcome& outcome, Lang lang) {
  ResultSummary summary;
  summary.state = state_of(outcome.cancelled, !outcome.errors.empty());
  summary.lines.push_back(tr_n(lang, "files_ok", outcome.files_ok));
  summary.lines.push_back(key_text(lang, "extract_to") + ": " + outcome.destination);
  if (outcome.skipped > 0) summary.lines.push_back(tr_n(lang, "skipped", outcome.skipped));
  if (outcome.wrong_password) summary.lines.push_back(without_trailing_colons(tr(lang, "wrong_password")));
  // Items written under another name or not written at all are counted,
  // and each has its line below.
  if (!outcome.warnings.empty()) summary.lines.push_back(tr_n(lang, "warnings_n", outcome.warnings.size()));
  summary.errors = outcome.errors;
  summary.warnings = outcome.warnings;
  summary.folder = platform::path_from_utf8(outcome.destination);
  return summary;
}

ResultSummary summarize_test(const ExtractOutcome& outcome, Lang lang) {
  ResultSummary summary;
  summary.state = state_of(outcome.cancelled, !outcome.errors.empty());
  summary.lines.push_back(outcome.errors.empty() ? tr_n(lang, "crc_ok", outcome.files_ok)
                                                 : key_text(lang, "crc_fail"));
  // Said once for the whole run: every encrypted file fails alike.
  if (outcome.wrong_password) summary.lines.push_back(without_trailing_colons(tr(lang, "wrong_password")));
  if (!outcome.warnings.empty()) summary.lines.push_back(tr_n(lang, "warnings_n", outcome.warnings.size()));
  summary.errors = outcome.errors;
  summary.warnings = outcome.warnings;
  return summary;
}

ResultSummary summarize_compression(const std::vector<CompressResult>& results, Lang lang) {
  ResultSummary summary;
  bool cancelled = false;
  bool problems = false;
  for (const CompressResult& result : results) {
    cancelled = cancelled || result.cancelled;
    if (!result.parts.empty()) {
      std::string line = key_text(lang, "created") + ": " + platform::path_to_utf8(result.parts.front());
      if (result.parts.size() > 1) line += " (" + tr_n(lang, "more_parts", result.parts.size() - 1) + ")";
      summary.lines.push_back(std::move(line));
      if (!summary.folder) summary.folder = result.parts.front().parent_path();
    }
    // A ratio needs an archive: a failed run has nothing to compare with.
    if (result.input_bytes > 0 && !result.parts.empty()) {
      std::uint64_t output = 0;
      for (const CreatedPart& part : result.part_details) output += part.size;
      const double percent = 100.0 * static_cast<double>(output) / static_cast<double>(result.input_bytes);
      summary.lines.push_back(key_text(lang, "ratio") + ": " + format_size(result.input_bytes, lang) +
                              " → " + format_size(output, lang) + " (" + format_percent(percent) + ")");
    }
    if (const auto* passed = std::get_if<verification::Passed>(&result.verification)) {
      summary.lines.push_back(tr_n(lang, "crc_ok", passed->files));
    } else if (const auto* failed = std::get_if<verification::Failed>(&result.verification)) {
      summary.lines.push_back(key_text(lang, "crc_fail"));
      // An archive that fails its own check is not a success.
      problems = true;
      summary.errors.insert(summary.errors.end(), failed->errors.begin(), failed->errors.end());
    }
    if (result.error) {
      problems = true;
      summary.errors.push_back(*result.error);
    }
    summary.warnings.insert(summary.warnings.end(), result.warnings.begin(), result.warnings.end());
    for (const CreatedPart& part : result.part_details) {
      if (part.sha256) summary.digests.push_back({platform::path_to_utf8(part.path.filename()), *part.sha256});
    }
  }
  const bool nothing_written =
      std::all_of(results.begin(), results.end(), [](const CompressResult& r) { return r.parts.empty(); });
  if (cancelled && nothing_written) summary.lines.push_back(key_text(lang, "no_archive_made"));
  summary.state = state_of(cancelled, problems);
  return summary;
}
