#include "sevenzip/engine_library.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/engine_unavailable.h"
#include "engine/error_text.h"
#include "sevenzip/bstr.h"

namespace fs = std::filesystem;

TEST(EngineLibrary, LoadsTheSystemEngineWithItsCatalogue) {
  const auto& engine = engine_library();
  ASSERT_TRUE(engine.has_value()) << engine.error().code.message();
  EXPECT_EQ(engine->path, "/usr/lib/p7zip/7z.so");
  EXPECT_GE(engine->formats.size(), 40u);
  EXPECT_FALSE(engine->version_text().empty());
  EXPECT_EQ(&engine_library(), &engine_library());

  const FormatInfo* seven = find_format("7Z");
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->name, "7z");
  EXPECT_TRUE(seven->can_update);
  ASSERT_FALSE(seven->signatures.empty());
  EXPECT_EQ(seven->signatures[0], (std::vector<std::uint8_t>{'7', 'z', 0xBC, 0xAF, 0x27, 0x1C}));
  EXPECT_EQ(find_format("no-such-format"), nullptr);

  const FormatInfo* zip = find_format("zip");
  ASSERT_NE(zip, nullptr);
  EXPECT_NE(std::find(zip->extensions.begin(), zip->extensions.end(), "zip"), zip->extensions.end());
  EXPECT_FALSE(find_format("Rar")->can_update);
}

TEST(EngineLibrary, VersionTextComesFromTheModule) {
  EngineLibrary engine;
  engine.version = 0x1A0002;
  EXPECT_EQ(engine.version_text(), "26.02");
  engine.version = 0;
  EXPECT_EQ(engine.version_text(), "");
}

TEST(EngineLibrary, CandidatesStartWithTheSystemInstall) {
  const auto list = engine_candidates("/opt/uz/bin/ulmora-zip");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], "/usr/lib/p7zip/7z.so");
  EXPECT_EQ(list[1], "/opt/uz/bin/7z.so");
  EXPECT_EQ(list[2], "/opt/uz/bin/vendor/7z.so");
  EXPECT_EQ(list[3], "/opt/vendor/7z.so");
  EXPECT_EQ(engine_candidates("/opt/ulmora-zip").size(), 3u);
  EXPECT_EQ(engine_candidates("").size(), 1u);
  EXPECT_EQ(engine_candidates("/ulmora-zip").size(), 3u);
}

TEST(EngineLibrary, AMissingCandidateIsSkippedAndABrokenOneNamesItsReason) {
  const fs::path dir = fs::temp_directory_path() / "uz_engine_candidates";
  fs::create_directories(dir);
  const fs::path broken = dir / "7z.so";
  std::ofstream(broken) << "not a library";

  auto none = load_engine({dir / "missing.so"});
  ASSERT_FALSE(none.has_value());
  EXPECT_EQ(none.error(), (EngineLoadError{EngineLoadErrc::not_found, "", {{"file", "7z.so"}}, ""}));

  auto bad = load_engine({broken, dir / "missing.so"});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().code, EngineLoadErrc::cannot_load);
  EXPECT_EQ(bad.error().path, broken.string());
  EXPECT_FALSE(bad.error().system_text.empty());

  // A broken candidate does not stop the search.
  auto good = load_engine({broken, "/usr/lib/p7zip/7z.so"});
  ASSERT_TRUE(good.has_value()) << good.error().code.message();
  fs::remove_all(dir);
}

// A copy older than the tested version is named and passed over; it serves
// only when no later candidate does.
TEST(EngineLibrary, AnOlderEngineIsPassedOverForTheTestedOne) {
  const fs::path system = "/usr/lib/p7zip/7z.so";
  const fs::path dir = fs::temp_directory_path() / "uz_engine_versions";
  fs::create_directories(dir);
  const fs::path broken = dir / "7z.so";
  std::ofstream(broken) << "not a library";

  auto tested = load_engine({broken, system});
  ASSERT_TRUE(tested.has_value()) << tested.error().code.message();
  ASSERT_EQ(tested->passed_over.size(), 1u);
  EXPECT_EQ(tested->passed_over.front().path, broken.string());

  // Against a newer tested version the real engine is "older": it is named,
  // and still used, as nothing later serves.
  auto only_older = load_engine({system, broken}, tested->version + 1);
  ASSERT_TRUE(only_older.has_value()) << only_older.error().code.message();
  EXPECT_EQ(only_older->path, system);
  ASSERT_EQ(only_older->passed_over.size(), 2u);
  EXPECT_EQ(only_older->passed_over.front().code, EngineLoadErrc::older_version);
  EXPECT_EQ(only_older->passed_over.front().path, system.string());

  auto current = load_engine({system});
  ASSERT_TRUE(current.has_value());
  EXPECT_TRUE(current->passed_over.empty());
  EXPECT_GE(current->version, kTestedEngineVersion);
  fs::remove_all(dir);
}

TEST(EngineLibrary, MultiSignatureEntriesStopAtZeroLengthOrOverrun) {
  const auto parse = [](std::vector<unsigned char> raw) {
    std::vector<std::byte> bytes;
    for (auto b : raw) bytes.push_back(std::byte{b});
    return parse_multi_signature(bytes);
  };
  using Sigs = std::vector<std::vector<std::uint8_t>>;
  EXPECT_EQ(parse({2, 'a', 'b', 1, 'c'}), (Sigs{{'a', 'b'}, {'c'}}));
  EXPECT_EQ(parse({0, 2, 'a', 'b'}), Sigs{});
  EXPECT_EQ(parse({1, 'a', 5, 'b'}), (Sigs{{'a'}}));
}

TEST(EngineLibrary, StringsRoundTripThroughTheEngineAllocator) {
  ASSERT_TRUE(engine_library().has_value());
  sevenzip::Bstr text = sevenzip::Bstr::from_utf8("senha \u00e7");
  ASSERT_NE(text.get(), nullptr);
  EXPECT_EQ(sevenzip::bstr_byte_length(text.get()), 7 * sizeof(wchar_t));
  EXPECT_EQ(text.utf8(), "senha \u00e7");
}

// The loader's reasons are worded in the reader's language; Portuguese keeps
// the texts the self-test report has always printed.
TEST(EngineLibrary, LoadFailuresAreWordedInEachLanguage) {
  const EngineLoadError none{EngineLoadErrc::not_found, "", {{"file", "7z.so"}}, ""};
  const EngineLoadError missing{EngineLoadErrc::function_missing, "/x/7z.so", {{"name", "CreateObject"}}, ""};
  const EngineLoadError failed{EngineLoadErrc::function_failed, "/x/7z.so", {{"name", "GetNumberOfFormats"}}, ""};
  const EngineLoadError stranger{EngineLoadErrc::not_the_engine, "/x/7z.so", {}, ""};
  const EngineLoadError older{EngineLoadErrc::older_version, "/x/7z.so", {{"version", "16.02"}, {"tested", "26.02"}}, ""};
  const EngineLoadError refused{EngineLoadErrc::cannot_load, "/x/7z.so", {}, "invalid ELF header"};
  struct Case {
    EngineLoadError error;
    Lang lang;
    std::string text;
  };
  const std::vector<Case> cases{
      {none, Lang::Pt, "7z.so não encontrado"},
      {none, Lang::En, "7z.so not found"},
      {none, Lang::Es, "no se encontró 7z.so"},
      {missing, Lang::Pt, "/x/7z.so: função CreateObject ausente"},
      {missing, Lang::En, "/x/7z.so: function CreateObject missing"},
      {failed, Lang::Pt, "/x/7z.so: GetNumberOfFormats falhou"},
      {stranger, Lang::Pt, "/x/7z.so: não responde como o motor do 7-Zip"},
      {stranger, Lang::Es, "/x/7z.so: no responde como el motor de 7-Zip"},
      {older, Lang::Pt, "/x/7z.so: versão 16.02, mais antiga que a 26.02 testada"},
      {older, Lang::En, "/x/7z.so: version 16.02, older than the tested 26.02"},
      {refused, Lang::En, "/x/7z.so: could not be loaded: invalid ELF header"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(as_engine_error(c.error), c.lang), c.text);

  EXPECT_EQ(describe(engine_unavailable(none), Lang::En), "the 7-Zip engine is not loaded (7z.so not found)");
  EXPECT_EQ(describe(engine_unavailable(none), Lang::Es), "el motor de 7-Zip no está cargado (no se encontró 7z.so)");
}
