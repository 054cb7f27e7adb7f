#include "sevenzip/engine_library.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "sevenzip/bstr.h"

namespace fs = std::filesystem;

TEST(EngineLibrary, LoadsTheSystemEngineWithItsCatalogue) {
  const auto& engine = engine_library();
  ASSERT_TRUE(engine.has_value()) << engine.error();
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
  EXPECT_EQ(none.error(), "7z.so não encontrado");

  auto bad = load_engine({broken, dir / "missing.so"});
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().rfind(broken.string() + ": ", 0), 0u) << bad.error();

  // A broken candidate does not stop the search.
  auto good = load_engine({broken, "/usr/lib/p7zip/7z.so"});
  ASSERT_TRUE(good.has_value()) << good.error();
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
  ASSERT_TRUE(tested.has_value()) << tested.error();
  ASSERT_EQ(tested->passed_over.size(), 1u);
  EXPECT_EQ(tested->passed_over.front().rfind(broken.string() + ": ", 0), 0u) << tested->passed_over.front();

  // Against a newer tested version the real engine is "older": it is named,
  // and still used, as nothing later serves.
  auto only_older = load_engine({system, broken}, tested->version + 1);
  ASSERT_TRUE(only_older.has_value()) << only_older.error();
  EXPECT_EQ(only_older->path, system);
  ASSERT_EQ(only_older->passed_over.size(), 2u);
  EXPECT_NE(only_older->passed_over.front().find("mais antiga"), std::string::npos) << only_older->passed_over.front();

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
