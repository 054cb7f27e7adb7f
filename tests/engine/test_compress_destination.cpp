#include "engine/compress_destination.h"

#include <gtest/gtest.h>

#include "engine/compress_test_support.h"

namespace fs = std::filesystem;

namespace {

// "Keep both": the next name nothing stands at, the archive extension whole.
TEST(CompressDestination, FreeNamesKeepTheArchiveExtension) {
  compress_test::TempFolder temp;
  const fs::path dir = temp.path();
  for (const char* name : {"doc.7z", "doc (2).7z", "x.tar.gz", "plain", "set (2).zip.001"}) temp.write(name, "x");
  const struct {
    std::string name;
    bool split;
    std::string free;
  } cases[] = {
      {"doc.7z", false, "doc (3).7z"},
      {"x.tar.gz", false, "x (2).tar.gz"},
      {"X.TAR.GZ", false, "X (2).TAR.GZ"},
      {"plain", false, "plain (2)"},
      {"set.zip", true, "set (3).zip"},
      {"set.zip", false, "set (2).zip"},
      {".hidden", false, ".hidden (2)"},
  };
  for (const auto& c : cases) EXPECT_EQ(free_destination(dir / c.name, c.split), dir / c.free) << c.name;
  EXPECT_EQ(free_destination(dir / "doc.7z", false, {dir / "doc (3).7z"}), dir / "doc (4).7z");
  EXPECT_TRUE(destination_taken(dir / "set (2).zip", true));
  EXPECT_FALSE(destination_taken(dir / "set (2).zip", false));
}

}  // namespace
