/*
 * Checks how many leading bytes of a name are selected when a rename begins.
 */
#include <gtest/gtest.h>

#include "app/windows/edit_windows.h"

namespace {

TEST(NameEntry, RenameSelectsTheNameWithoutItsExtension) {
  const struct {
    std::string_view name;
    bool folder;
    // Counted in bytes: "Relatório" has nine letters but gives 10, as ó takes two. The folder
    // "v1.2" is selected whole.
    std::size_t selected;
  } cases[] = {
      {"report.pdf", false, 6},       {"backup.tar.gz", false, 6}, {"Backup.TAR.XZ", false, 6},
      {"archive.7z.001", false, 10},  {".profile", false, 8},      {".config.old", false, 7},
      {"README", false, 6},           {"v1.2", true, 4},           {"Relatório.odt", false, 10},
      {"notes.", false, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(rename_selection_length(c.name, c.folder), c.selected) << c.name;
}

}  // namespace
