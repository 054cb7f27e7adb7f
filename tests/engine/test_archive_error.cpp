#include "engine/archive_error.h"

#include <gtest/gtest.h>

TEST(ArchiveError, TextualFormNamesTheVariantAndQuotesItsText) {
  EXPECT_EQ(to_text(archive_error::NotArchive{}), "NotArchive");
  EXPECT_EQ(to_text(archive_error::NeedPassword{}), "NeedPassword");
  EXPECT_EQ(to_text(archive_error::Engine{"7z.so não encontrado"}), "Engine(\"7z.so não encontrado\")");
  EXPECT_EQ(to_text(archive_error::Io{"a \"b\" c\\d"}), "Io(\"a \\\"b\\\" c\\\\d\")");
}

TEST(ArchiveError, EveryResultCodeHasAMessage) {
  const std::pair<int, const char*> table[] = {
      {1, "método não suportado"}, {2, "erro nos dados"},           {3, "erro de CRC"},
      {4, "dados indisponíveis"},  {5, "fim inesperado dos dados"}, {6, "há dados depois do fim"},
      {7, "não é um arquivo compactado"}, {8, "erro nos cabeçalhos"}, {9, "senha errada"},
      {12, "erro"}, {-1, "erro"}};
  for (const auto& [code, message] : table) EXPECT_EQ(operation_result_message(code), message) << code;
}

TEST(ArchiveError, FailingCallsShowEightUpperCaseDigits) {
  EXPECT_EQ(hresult_text(sevenzip::E_FAIL), "0x80004005");
  EXPECT_EQ(hresult_text(1), "0x00000001");
  EXPECT_EQ(hresult_text(sevenzip::E_INVALIDARG), "0x80070057");
}
