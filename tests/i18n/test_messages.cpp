#include "i18n/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "i18n/message_table.h"
#include "platform/engine_host.h"

namespace {

constexpr Lang kLangs[] = {Lang::Pt, Lang::En, Lang::Es};

std::string_view text_of(const MessageRow& row, Lang lang) {
  switch (lang) {
    case Lang::Pt: return row.pt;
    case Lang::En: return row.en;
    case Lang::Es: return row.es;
  }
  return {};
}

// Every "{...}" in a text, sorted, so two translations can be compared.
std::vector<std::string> placeholders(std::string_view text) {
  std::vector<std::string> found;
  for (auto open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    auto close = text.find('}', open);
    if (close == std::string_view::npos) break;
    found.emplace_back(text.substr(open, close - open + 1));
  }
  std::sort(found.begin(), found.end());
  return found;
}


}  // namespace

TEST(MessageTable, HasEveryRowOnceWithAllThreeTexts) {
  auto rows = message_table();
  std::set<std::string_view> keys;
  for (const MessageRow& row : rows) {
    SCOPED_TRACE(std::string(row.key));
    EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key";
    EXPECT_TRUE(std::all_of(row.key.begin(), row.key.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }));
    for (Lang lang : kLangs) {
      std::string_view text = text_of(row, lang);
      // The licence line is deliberately blank in every language.
      if (row.key != "about_license") {
        EXPECT_FALSE(text.empty());
      }
      EXPECT_TRUE(base::is_valid_utf8(text));
      EXPECT_EQ(placeholders(text), placeholders(row.en));
    }
  }
}

TEST(MessageTable, NamesTheLinuxEngineNotTheWindowsOne) {
  for (const MessageRow& row : message_table())
    for (Lang lang : kLangs) {
      std::string_view text = text_of(row, lang);
      EXPECT_EQ(text.find("7z.dll"), std::string_view::npos) << row.key;
      if (row.key.starts_with("context_menu")) {
        EXPECT_EQ(text.find("Windows"), std::string_view::npos) << row.key;
      }
    }
}

TEST(Messages, LooksUpEachLanguageAndFallsBackToTheKey) {
  struct Case { Lang lang; std::string_view key; std::string_view expected; };
  const Case cases[] = {
      {Lang::Pt, "compress", "Compactar"},
      {Lang::En, "compress", "Compress"},
      {Lang::Es, "compress", "Comprimir"},
      {Lang::Es, "ok", "Aceptar"},
      {Lang::En, "single_file_format",
       "This format compresses a single file. Choose 7z/ZIP/TAR for several entries, or tick "
       "\"separate archive for each item\"."},
  };
  for (const Case& c : cases) EXPECT_EQ(tr(c.lang, c.key), c.expected) << c.key;
}

// Outside the tests a missing message shows its key; here it is reported.
std::vector<std::string> missing_keys;

TEST(Messages, AnUnknownKeyIsReportedAndShownAsItself) {
  missing_keys.clear();
  const auto previous = set_missing_message_hook([](std::string_view key) { missing_keys.emplace_back(key); });
  EXPECT_EQ(tr(Lang::En, "no_such_key"), "no_such_key");
  EXPECT_EQ(tr(Lang::Pt, "Compress"), "Compress");  // keys are case-sensitive
  EXPECT_EQ(tr(Lang::En, "compress "), "compress ");
  EXPECT_EQ(tr(Lang::En, ""), "");
  EXPECT_EQ(tr_n(Lang::En, "{n} of {n}", 7), "7 of 7");  // still filled
  EXPECT_EQ(tr_n(Lang::En, "{n}{n}", 10), "1010");
  EXPECT_EQ(tr_n(Lang::En, "{n", 1), "{n");
  EXPECT_EQ(tr(Lang::En, "compress"), "Compress");
  set_missing_message_hook(previous);
  EXPECT_EQ(missing_keys,
            (std::vector<std::string>{"no_such_key", "Compress", "compress ", "", "{n} of {n}", "{n}{n}", "{n"}));
}

TEST(Messages, CountsReplaceEveryPlaceholderWithPlainDigits) {
  struct Case { Lang lang; std::string_view key; std::uint64_t n; std::string_view expected; };
  const Case cases[] = {
      {Lang::En, "warn_more", 3, "and 3 more"},
      {Lang::Es, "warn_more", 3, "y 3 más"},
      {Lang::En, "files_ok", 0, "0 files without errors"},
      {Lang::Pt, "files_ok", 1234567, "1234567 arquivos sem erros"},
      {Lang::Es, "ow_text", 2, "2 archivos ya existen en la carpeta de destino. ¿Qué hacer?"},
      {Lang::En, "files_count", UINT64_MAX, "18446744073709551615 files"},
      {Lang::En, "ok", 5, "OK"},                   // no placeholder: unchanged
      // One of a thing is singular in every language.
      {Lang::En, "files_ok", 1, "1 file without errors"},
      {Lang::Pt, "files_count", 1, "1 arquivo"},
      {Lang::Es, "skipped", 1, "1 archivo omitido (ya existía)"},
      {Lang::En, "ow_text", 1, "1 file already exists in the destination folder. What should happen?"},
      {Lang::Pt, "crc_ok", 1, "Verificação CRC: OK (1 arquivo testado)"},
      {Lang::Es, "items_n", 1, "1 elemento"},
      {Lang::En, "items_n", 2, "2 items"},
  };
  for (const Case& c : cases) EXPECT_EQ(tr_n(c.lang, c.key, c.n), c.expected) << c.key;
}

TEST(Messages, EngineLineShowsTheReportedVersion) {
  const std::string library = platform::engine_file_name();  // the name differs on Windows
  EXPECT_EQ(tr_engine_ok(Lang::En, "26.02", 60), "Engine: 7-Zip 26.02 (" + library + ") · 60 formats");
  EXPECT_EQ(tr_engine_ok(Lang::Pt, "26.02", 60), "Motor: 7-Zip 26.02 (" + library + ") · 60 formatos");
  EXPECT_EQ(tr_engine_ok(Lang::Es, "", 1), "Motor: 7-Zip (" + library + ") · 1 formatos");
}

TEST(Messages, LanguageNamesAreTheirOwn) {
  EXPECT_EQ(language_name(Lang::Pt), "Português (Brasil)");
  EXPECT_EQ(language_name(Lang::En), "English");
  EXPECT_EQ(language_name(Lang::Es), "Español");
}
