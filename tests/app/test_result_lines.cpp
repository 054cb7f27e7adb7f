/*
 * Builds engine results by hand and checks what the summary functions make of them: text lines,
 * state, folder, digests and errors. No archive is written or read, so paths such as /out/a.7z are
 * plain strings. Each test passes a result and a language to a summary function; comparing whole
 * line lists pins the order of the lines as well as their wording.
 */
#include "app/result_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Makes a successful result with one detail entry per part, in the order of the parts, so tests
// can index part_details by part. The parts add up to parts.size() * each_part bytes.
CompressResult written(std::vector<std::string> parts, std::uint64_t input, std::uint64_t each_part) {
  CompressResult result;
  result.input_bytes = input;
  for (const auto& part : parts) {
    result.parts.emplace_back(part);
    result.part_details.push_back({part, each_part, std::nullopt});
  }
  return result;
}

TEST(CompressionSummary, OnePartHasNoSuffixAndShowsTheRatio) {
  // 512 of 2048 bytes gives the 25% in the ratio line.
  auto result = written({"/out/a.7z"}, 2048, 512);
  result.verification = verification::Passed{3};
  const ResultSummary summary = summarize_compression({result}, Lang::En);
  EXPECT_EQ(summary.lines, (Lines{"Created: /out/a.7z", "Compression ratio: 2.0 KB → 512 B (25%)",
                                  "CRC check: OK (3 files tested)"}));
  EXPECT_EQ(summary.state, ResultState::Done);
  EXPECT_EQ(summary.folder, std::filesystem::path("/out"));
}

TEST(CompressionSummary, SeveralPartsCountTheFurtherOnes) {
  const auto result = written({"/out/a.7z.001", "/out/a.7z.002", "/out/a.7z.003"}, 0, 10);
  const ResultSummary summary = summarize_compression({result}, Lang::En);
  EXPECT_EQ(summary.lines, (Lines{"Created: /out/a.7z.001 (+2 parts)"})) << "a zero-byte input has no ratio";
  // The bracketed count leaves out the part that is named: three parts give +2, two give +1 with
  // the singular word.
  const auto two = written({"/out/a.7z.001", "/out/a.7z.002"}, 0, 10);
  EXPECT_EQ(summarize_compression({two}, Lang::Pt).lines, (Lines{"Criado: /out/a.7z.001 (+1 parte)"}));
}

TEST(CompressionSummary, GathersErrorsWarningsAndDigestsOfEveryArchive) {
  auto first = written({"/out/a.zip"}, 100, 50);
  first.part_details[0].sha256 = std::string(64, 'a');
  first.warnings = {EngineError{EngineErrc::cannot_open, "/in/locked", {}, "Permission denied"}};
  CompressResult second;
  second.error = EngineError{EngineErrc::create_failed, {}, {{"code", "0x80004005"}}};
  // With 100 input bytes here, the missing ratio line cannot be put down to an empty input.
  second.input_bytes = 100;
  const ResultSummary summary = summarize_compression({first, second}, Lang::En);
  EXPECT_EQ(summary.state, ResultState::Problems);
  // The summary holds errors and warnings as values and describe_all puts them into words, so one
  // summary can be read in two languages. The system's own text, "Permission denied", passes
  // through untranslated.
  EXPECT_EQ(describe_all(summary.errors, Lang::En), (Lines{"7-Zip could not create the archive (0x80004005)"}));
  EXPECT_EQ(describe_all(summary.warnings, Lang::Es),
            (Lines{"/in/locked: no se pudo abrir: Permission denied"}));
  ASSERT_EQ(summary.digests.size(), 1u);
  EXPECT_EQ(summary.digests[0].file_name, "a.zip");
  EXPECT_EQ(summary.lines.size(), 2u) << "the failed archive adds no ratio line";
}

TEST(CompressionSummary, AFailedVerificationIsAProblem) {
  auto result = written({"/out/a.7z"}, 10, 10);
  // The compression itself carries no error, so the Problems state comes from the verification
  // alone.
  result.verification = verification::Failed{{EngineError{EngineErrc::crc_error, "a.txt"}}};
  const ResultSummary summary = summarize_compression({result}, Lang::En);
  EXPECT_EQ(summary.lines.back(), "CRC check: FAILED");
  EXPECT_EQ(summary.state, ResultState::Problems);
  EXPECT_EQ(describe_all(summary.errors, Lang::En), (Lines{"a.txt: CRC error"}));
}

TEST(CompressionSummary, CancelledWinsAndSaysNothingWasMade) {
  CompressResult result;
  result.cancelled = true;
  const ResultSummary summary = summarize_compression({result}, Lang::En);
  EXPECT_EQ(summary.state, ResultState::Cancelled);
  EXPECT_EQ(summary.lines, (Lines{"No archive was created."}));
}

TEST(ExtractionSummary, ListsFilesDestinationSkippedAndWrongPassword) {
  ExtractOutcome outcome;
  outcome.files_ok = 4;
  outcome.destination = "/dl/x";
  outcome.skipped = 2;
  outcome.wrong_password = true;
  outcome.errors = {EngineError{EngineErrc::wrong_password, "a.txt"}};
  const ResultSummary summary = summarize_extraction(outcome, Lang::En);
  EXPECT_EQ(summary.lines, (Lines{"4 files without errors", "Extract to: /dl/x", "2 files skipped (already existed)",
                                  "Wrong password. Try again"}));
  EXPECT_EQ(summary.state, ResultState::Problems);
  EXPECT_EQ(summary.folder, std::filesystem::path("/dl/x"));
}

TEST(ExtractionSummary, NoSkippedLineWhenNothingWasSkipped) {
  ExtractOutcome outcome;
  // Both counts keep their defaults: zero good files still get a line, zero skipped files do not.
  outcome.destination = "/dl/x";
  const ResultSummary summary = summarize_extraction(outcome, Lang::Pt);
  EXPECT_EQ(summary.lines, (Lines{"0 arquivos sem erros", "Extrair para: /dl/x"}));
  EXPECT_EQ(summary.state, ResultState::Done);
}

TEST(TestSummary, OkOrFailedLine) {
  ExtractOutcome outcome;
  outcome.files_ok = 7;
  EXPECT_EQ(summarize_test(outcome, Lang::En).lines, (Lines{"CRC check: OK (7 files tested)"}));
  // files_ok is still 7, yet one error replaces the OK line and its count.
  outcome.errors = {EngineError{EngineErrc::crc_error, "b.txt"}};
  const ResultSummary failed = summarize_test(outcome, Lang::En);
  EXPECT_EQ(failed.lines, (Lines{"CRC check: FAILED"}));
  EXPECT_EQ(failed.state, ResultState::Problems);
  // A test writes no files, so there is no folder to offer.
  EXPECT_FALSE(failed.folder);
}

}  // namespace
