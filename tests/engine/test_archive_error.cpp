/*
 * Pins the exact strings built from engine errors: the variant form with its quoted text, the
 * Portuguese message for a numeric result code, and the hexadecimal form of a failing call.
 */
#include "engine/archive_error.h"

#include <gtest/gtest.h>

#include "engine/error_text.h"

TEST(ArchiveError, TextualFormNamesTheVariantAndQuotesItsText) {
  EXPECT_EQ(to_text(EngineError{EngineErrc::not_archive}), "NotArchive");
  EXPECT_EQ(to_text(EngineError{EngineErrc::need_password}), "NeedPassword");
  EXPECT_EQ(to_text(EngineError{EngineErrc::engine_unavailable, {}, {}, "7z.so não encontrado"}),
            "Engine(\"7z.so não encontrado\")");
  // The error's own text wins over the path, so "/a" does not appear; quotes and backslashes
  // inside it gain a backslash.
  EXPECT_EQ(to_text(EngineError{EngineErrc::cannot_open, "/a", {}, "a \"b\" c\\d"}), "Io(\"a \\\"b\\\" c\\\\d\")");
  // Without own text, the path and the code's message fill the quotes.
  EXPECT_EQ(to_text(EngineError{EngineErrc::volume_missing, "/x.7z.002"}), "Io(\"/x.7z.002: volume ausente\")");
  // Here the nested error supplies the quoted reason.
  EXPECT_EQ(to_text(EngineError{EngineErrc::not_archive, {}, {}, {}, {EngineError{EngineErrc::archive_cut}}}),
            "NotArchive(\"fim inesperado do arquivo (está incompleto)\")");
}

TEST(ArchiveError, EveryResultCodeHasAMessage) {
  // Codes outside the known range, such as 12 and -1, must still give the generic "erro".
  const std::pair<int, const char*> table[] = {
      {1, "método não suportado"}, {2, "erro nos dados"},           {3, "erro de CRC"},
      {4, "dados indisponíveis"},  {5, "fim inesperado dos dados"}, {6, "há dados depois do fim"},
      {7, "não é um arquivo compactado"}, {8, "erro nos cabeçalhos"}, {9, "senha errada"},
      {12, "erro"}, {-1, "erro"}};
  for (const auto& [code, message] : table) {
    EXPECT_EQ(describe(EngineError{operation_result_code(code)}, Lang::Pt), message) << code;
  }
}

TEST(ArchiveError, FailingCallsShowEightUpperCaseDigits) {
  EXPECT_EQ(hresult_text(sevenzip::E_FAIL), "0x80004005");
  // Small values are padded with zeros to eight digits.
  EXPECT_EQ(hresult_text(1), "0x00000001");
  EXPECT_EQ(hresult_text(sevenzip::E_INVALIDARG), "0x80070057");
}
