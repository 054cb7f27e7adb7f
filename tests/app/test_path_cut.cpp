/*
 * Checks how a path is shortened to a given width by giving up its middle. The measuring function
 * is an argument, so the tests count characters and need no font, and widths are whole numbers. A
 * table fixes exact results; the tests after it check that similar paths stay distinct, that no
 * character is split and that a huge name is handled.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/views/path_cut.h"
#include "base/utf8.h"

namespace {

// One unit per character, whatever its bytes.
float characters(std::string_view text) {
  float count = 0.0f;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes of "日"
  // measure 1.
  for (unsigned char c : text)
    if ((c & 0xC0u) != 0x80u) count += 1.0f;
  return count;
}

struct Cut {
  std::string path;
  float width;
  std::string shown;
  // GoogleTest finds this by its name and uses it to describe the row in a failure.
  friend void PrintTo(const Cut& c, std::ostream* out) { *out << c.path << " in " << c.width; }
};

class PathCut : public testing::TestWithParam<Cut> {};

TEST_P(PathCut, KeepsTheStartAndAsMuchOfTheEndAsFits) {
  const Cut& cut = GetParam();
  const std::string shown = cut_path_middle(cut.path, cut.width, characters);
  EXPECT_EQ(shown, cut.shown);
  EXPECT_LE(characters(shown), cut.width);
}

// At width 20, "docs/" takes 5, "…/" 2 and "chapter-12.md" 13, an exact fit. Seven more units let
// "part-2/" back in, hence the row with 27.
INSTANTIATE_TEST_SUITE_P(
    Table, PathCut,
    testing::Values(
        Cut{"docs/readme.md", 14.0f, "docs/readme.md"},
        Cut{"docs/book/part-2/chapter-12.md", 20.0f, "docs/…/chapter-12.md"},
        Cut{"docs/book/part-2/chapter-12.md", 27.0f, "docs/…/part-2/chapter-12.md"},
        // Without room for the first folder, the end alone.
        Cut{"documents/book/chapter-12.md", 17.0f, "…/chapter-12.md"},
        // Not even "…/name": the name loses its middle, both ends stay.
        Cut{"docs/book/chapter-12.md", 8.0f, "ch…12.md"},
        Cut{"a-very-long-file-name-1.txt", 12.0f, "a-ve…e-1.txt"},
        // Windows separators come back as they were.
        Cut{"docs\\book\\part-2\\chapter-12.md", 20.0f, "docs\\…/chapter-12.md"},
        // Characters of several bytes are never split.
        Cut{"Документы/Отчёты/2024/Relatório-final.odt", 31.0f, "Документы/…/Relatório-final.odt"},
        Cut{"日本語のとても長いファイル名.txt", 9.0f, "日本語…名.txt"},
        Cut{"xy", 1.0f, "…"}));

TEST(PathCutRows, TwoLongPathsThatDifferAtTheEndStayDifferent) {
  const std::string a = "project/src/very/deep/folder/module/chapter-11.md";
  const std::string b = "project/src/very/deep/folder/module/chapter-12.md";
  EXPECT_NE(cut_path_middle(a, 24.0f, characters), cut_path_middle(b, 24.0f, characters));
}

TEST(PathCutRows, EveryCutIsValidUtf8) {
  // Characters of one, two and four bytes, tried at every whole width from 0 to 29, so the cut
  // falls at many different places among them.
  const std::string path = "ÁÉÍÓÚ/ñandú/çãõ/😀😀😀😀😀😀😀.txt";
  for (float width = 0.0f; width < 30.0f; width += 1.0f)
    EXPECT_TRUE(base::is_valid_utf8(cut_path_middle(path, width, characters))) << width;
}

TEST(PathCutRows, AHugeNameKeepsBothOfItsEnds) {
  const std::string name = "start-" + std::string(1'000'000, 'x') + "-end.txt";
  const std::string shown = cut_path_middle("dir/" + name, 30.0f, characters);
  // 11 characters, the ellipsis and 18 more fill the 30 exactly. The name alone is too long, so
  // "dir/" is dropped.
  EXPECT_EQ(shown, "start-xxxxx…xxxxxxxxxx-end.txt");
}

}  // namespace
