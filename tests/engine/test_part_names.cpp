#include "engine/part_names.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"

namespace fs = std::filesystem;

TEST(StreamItemName, DropsTheFormatsExtensionOrReplacesIt) {
  const std::vector<std::string> gzip{"gz", "gzip", "tgz", "tpz", "apk"};
  const std::string gzip_add = "* * .tar .tar .tar";
  const std::vector<std::string> xz{"xz", "txz"};
  struct Case {
    const char* archive;
    const std::vector<std::string>* extensions;
    const char* add;
    const char* expected;
  } cases[] = {
      {"x.tar.gz", &gzip, gzip_add.c_str(), "x.tar"},
      {"X.TAR.GZ", &gzip, gzip_add.c_str(), "X.TAR"},
      {"x.tgz", &gzip, gzip_add.c_str(), "x.tar"},
      {"notes.txt.xz", &xz, "* .tar", "notes.txt"},
      {"backup.txz", &xz, "* .tar", "backup.tar"},
      {"data.bin", &xz, "* .tar", "data"},
      {"plainname", &xz, "* .tar", "plainname~"},
      {".xz", &xz, "* .tar", ".xz~"},
  };
  for (const auto& c : cases) EXPECT_EQ(stream_item_name(c.archive, *c.extensions, c.add), c.expected) << c.archive;
}

TEST(OpeningPart, AnyPartOfASetOpensFromThePartTheEngineNeeds) {
  fixture::TempDir dir;
  for (const char* name : {"s.z01", "s.z02", "s.zip", "r.part1.rar", "r.part2.rar", "w.part01.rar", "w.part02.rar",
                           "o.rar", "o.r00", "o.r01", "lonely.z01", "q.part2.rar"}) {
    fixture::write_file(dir / name, "x");
  }
  struct Case {
    const char* given;
    const char* expected;
  } cases[] = {
      {"s.z01", "s.zip"},         {"s.z02", "s.zip"},          {"s.zip", "s.zip"},
      {"r.part2.rar", "r.part1.rar"}, {"w.part02.rar", "w.part01.rar"}, {"o.r01", "o.rar"},
      {"o.r00", "o.rar"},         {"lonely.z01", "lonely.z01"}, {"q.part2.rar", "q.part2.rar"},
      {"plain.7z", "plain.7z"},
  };
  for (const auto& c : cases) EXPECT_EQ(opening_part(dir / c.given), dir / c.expected) << c.given;
}
