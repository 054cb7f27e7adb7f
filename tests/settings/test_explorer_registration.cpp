/*
 * Checks the registry data that explorer::registration builds for a program path and a language,
 * looking only at the returned lists and not at a registry. The first two tests look up single
 * values by key and name; the third checks how the written values relate to the lists that steer
 * removal. The last compares the archive types offered in the menu with the formats the loaded
 * engine reports, and is skipped where no engine loads.
 */
#include "settings/explorer_registration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/text.h"
#include "sevenzip/engine_library.h"

namespace {

// The folder name contains a blank, so a command line that leaves the path unquoted can't match
// the expected text.
const std::string exe = "C:\\Program Files\\Ulmora Zip\\ulmora-zip.exe";

// Returns the data of the first value with this key and name. The marker "<missing>" keeps an
// absent value apart from one written with empty data, a difference several checks rely on; an
// empty name asks for the key's default value.
std::string value_of(const explorer::Registration& registration, const std::string& key, const std::string& name) {
  for (const auto& value : registration.values)
    if (value.key == key && value.name == name) return value.data;
  return "<missing>";
}

// True for the root itself and for keys below it. The added backslash keeps siblings out: "A\.7z"
// is not under "A\.7", though the text starts the same.
bool under(const std::string& key, const std::string& root) { return key == root || key.starts_with(root + "\\"); }

}  // namespace

// The three menu roots share the compress entry; extract and open must exist only under the
// archive extension.
TEST(ExplorerRegistration, CompressForEveryFileAndFolderExtractAndOpenOnlyOnArchives) {
  const auto registration = explorer::registration(exe, Lang::En);
  const std::string quoted = "\"" + exe + "\"";
  const std::string files = "Software\\Classes\\*\\shell\\UlmoraZip";
  const std::string folders = "Software\\Classes\\Directory\\shell\\UlmoraZip";
  const std::string seven = "Software\\Classes\\SystemFileAssociations\\.7z\\shell\\UlmoraZip";
  EXPECT_EQ(explorer::files_menu_key(), files);
  for (const auto& menu : {files, folders, seven}) {
    EXPECT_EQ(value_of(registration, menu, "MUIVerb"), "Ulmora Zip");
    // The value must be present with empty data. If it were not written at all, value_of would
    // give "<missing>" and this would fail.
    EXPECT_EQ(value_of(registration, menu, "SubCommands"), "");
    // The icon index stays outside the quotes, which enclose only the path.
    EXPECT_EQ(value_of(registration, menu, "Icon"), quoted + ",0");
    EXPECT_EQ(value_of(registration, menu + "\\shell\\1compress", "MUIVerb"), "Compress with Ulmora Zip");
    // Explorer puts the clicked path in place of %1; the quotes around it keep a path with blanks
    // as one argument.
    EXPECT_EQ(value_of(registration, menu + "\\shell\\1compress\\command", ""), quoted + " --compress \"%1\"");
  }
  for (const auto& plain : {files, folders}) {
    EXPECT_EQ(value_of(registration, plain + "\\shell\\2extract\\command", ""), "<missing>");
    EXPECT_EQ(value_of(registration, plain + "\\shell\\3open\\command", ""), "<missing>");
  }
  EXPECT_EQ(value_of(registration, seven + "\\shell\\2extract\\command", ""), quoted + " --extract-here \"%1\"");
  EXPECT_EQ(value_of(registration, seven + "\\shell\\3open\\command", ""), quoted + " --open \"%1\"");
  // An extension that isn't an archive type gets no menu of its own under SystemFileAssociations.
  EXPECT_EQ(value_of(registration, "Software\\Classes\\SystemFileAssociations\\.txt\\shell\\UlmoraZip", "MUIVerb"),
            "<missing>");
}

TEST(ExplorerRegistration, OpenWithListsAProgIdWithoutTakingTheDefault) {
  const auto registration = explorer::registration(exe, Lang::Pt);
  const std::string id = "Software\\Classes\\UlmoraZip.7z";
  EXPECT_EQ(value_of(registration, id, ""), "Arquivo compactado 7z");
  EXPECT_EQ(value_of(registration, id, "FriendlyTypeName"), "Arquivo compactado 7z");
  EXPECT_EQ(value_of(registration, id + "\\DefaultIcon", ""), "\"" + exe + "\",0");
  EXPECT_EQ(value_of(registration, id + "\\shell\\open\\command", ""), "\"" + exe + "\" --open \"%1\"");
  // Here the ProgID is the name of the value and the data is empty, so this passes only if the
  // value is really in the list.
  EXPECT_EQ(value_of(registration, "Software\\Classes\\.7z\\OpenWithProgids", "UlmoraZip.7z"), "");
  // Changing the language may change texts but not how many values are written.
  EXPECT_EQ(explorer::registration(exe, Lang::Es).values.size(), registration.values.size());
  // The extension's own default value names the user's chosen program: never written.
  for (const auto& value : registration.values)
    EXPECT_FALSE(value.key == "Software\\Classes\\.7z" && value.name.empty()) << value.key;
}

// Turning the menu off removes every key and value it wrote and nothing of
// anyone else's: each written value lies in a key of ours or is one of the
// values added to a shared key.
TEST(ExplorerRegistration, RemovalCoversEveryValueWritten) {
  const auto registration = explorer::registration(exe, Lang::En);
  for (const auto& value : registration.values) {
    const bool owned = std::ranges::any_of(registration.own_keys, [&](const auto& key) { return under(value.key, key); });
    const bool shared = std::ranges::find(registration.shared_values, value) != registration.shared_values.end();
    // Exactly one must hold. With neither, the value would stay behind after removal; with both,
    // two lists would claim it.
    EXPECT_TRUE(owned != shared) << value.key << " " << value.name;
    if (shared) {
      const auto& parents = registration.parents;
      // The key of a shared value must also be a parent, so that it can be removed once nothing is
      // left in it.
      EXPECT_NE(std::ranges::find(parents, value.key), parents.end()) << value.key;
    }
  }
  // Parents are removed deepest first, and only when left empty.
  for (std::size_t i = 0; i < registration.parents.size(); ++i)
    for (std::size_t j = i + 1; j < registration.parents.size(); ++j)
      EXPECT_FALSE(under(registration.parents[j], registration.parents[i])) << registration.parents[j];
  // Removal does not depend on where the program was when it was turned on.
  const auto elsewhere = explorer::registration("D:\\other\\ulmora-zip.exe", Lang::Es);
  // Path and language both differ from the first call, so the lists used for removal can depend on
  // neither.
  EXPECT_EQ(elsewhere.own_keys, registration.own_keys);
  EXPECT_EQ(elsewhere.parents, registration.parents);
}

TEST(ExplorerRegistration, EveryArchiveTypeIsOneTheEngineOpens) {
  const auto& engine = engine_library();
  if (!engine) GTEST_SKIP() << "no engine: " << engine.error().code.message();
  std::set<std::string> extensions;
  for (const auto& format : engine->formats)
    for (const auto& extension : format.extensions) extensions.insert(base::ascii_lower(extension));
  std::set<std::string_view> seen;
  for (const auto& type : explorer::archive_types) {
    EXPECT_TRUE(extensions.contains(std::string(type.extension))) << type.extension;
    // insert reports false in second when the extension is already in the set, which reveals a
    // duplicate entry.
    EXPECT_TRUE(seen.insert(type.extension).second) << "twice: " << type.extension;
  }
  // Documents and programs keep their own menus.
  for (const char* theirs : {"exe", "dll", "msi", "docx", "xlsx", "odt", "doc", "img", "jar", "apk"})
    EXPECT_FALSE(seen.contains(theirs)) << theirs;
}
