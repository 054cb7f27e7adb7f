/*
 * Checks how zip names without a declared encoding are read. undeclared_names gathers such names
 * from an opened archive, and with_name_encoding makes a new item list from them in a given code
 * page. Assigning that list to archive->items also decides the names run_extract writes. Archives
 * that declare their encoding give an empty set.
 */
#include "engine/name_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/archive_fixture.h"
#include "engine/legacy_zip_fixture.h"
#include "engine/extract.h"
#include "engine/open_archive.h"
#include "platform/scratch_dir.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

TEST(NameEncoding, UndeclaredZipNamesAreReadInTheChosenCodePageForListingAndExtraction) {
  const ScratchDir dir;
  fixture::make_legacy_zip(dir.path());
  auto archive = open_archive(dir.path() / "legacy.zip", std::nullopt);
  ASSERT_TRUE(archive);

  const StoredNames stored = undeclared_names(*archive);
  ASSERT_EQ(stored.entries.size(), 2u) << "only the names that are not UTF-8";

  struct Case {
    const char* code_page;
    const char* greeting;  // how the first CP866 name reads in it
  };
  // Each read starts from the stored bytes, so going back to CP866 after a
  // wrong guess gives the right names again.
  const Case cases[] = {{"CP866", "привет.txt"}, {"CP437", "»α¿óÑΓ.txt"}, {"CP1251", "ЇаЁўҐв.txt"},
                        {"CP866", "привет.txt"}};
  for (const Case& c : cases) {
    // stored is taken once, before the first change, and serves all four rounds; only the item
    // list is replaced.
    archive->items = with_name_encoding(archive->items, stored, c.code_page);
    const auto paths = fixture::sorted_paths(archive->items);
    EXPECT_TRUE(std::ranges::find(paths, c.greeting) != paths.end()) << c.code_page;
    EXPECT_TRUE(std::ranges::find(paths, "caf\xC3\xA9.txt") != paths.end()) << "the flagged name stays";
  }
  // The expected list is in byte order: ASCII "c" comes before the Cyrillic letters, and "па"
  // before "пр".
  EXPECT_EQ(fixture::sorted_paths(archive->items), (std::vector<std::string>{"caf\xC3\xA9.txt", "папка/файл.txt", "привет.txt"}));

  // The last round chose CP866, so these are the names the files get on disk.
  const auto outcome =
      run_extract(*archive, std::nullopt, dir.path() / "out", false, std::nullopt, Overwrite::Replace, nullptr);
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
  EXPECT_EQ(fixture::read_file(dir.path() / "out" / "привет.txt"), "hello");
  EXPECT_EQ(fixture::read_file(dir.path() / "out" / "папка" / "файл.txt"), "inner");
  EXPECT_EQ(fixture::read_file(dir.path() / "out" / "caf\xC3\xA9.txt"), "flagged");
}

TEST(NameEncoding, ArchivesThatSayHowTheirNamesAreWrittenOfferNoChoice) {
  const ScratchDir dir;
  // An ASCII name would read the same in UTF-8 and in the code pages above, so the check needs a
  // name like this one.
  fixture::write_file(dir.path() / "src" / "привет.txt", "x");
  for (const char* name : {"a.zip", "a.7z", "a.tar"}) {
    fixture::seven_zip(dir.path() / "src", dir.path() / name, "привет.txt");
    auto archive = open_archive(dir.path() / name, std::nullopt);
    ASSERT_TRUE(archive) << name;
    EXPECT_TRUE(undeclared_names(*archive).empty()) << name;
  }
}
