#include "engine/digest.h"

#include <gtest/gtest.h>

#include "engine/compress_test_support.h"

namespace fs = std::filesystem;

namespace {

class DigestFile : public ::testing::Test {
 protected:
  compress_test::TempFolder dir;
};

TEST_F(DigestFile, MatchesKnownSha256Values) {
  // One chunk boundary plus one byte checks that chunks are chained.
  std::string big(1048577, 'a');
  const struct {
    std::string content;
    std::string digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {big, "4a3f0c0c213adea174f9a3d4c13177315b588bdb2e9c1012d3d0bf0453ca0f6a"},
  };
  for (const auto& c : cases) {
    const auto digest = digest_file(dir.write("f", c.content));
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(*digest, c.digest);
  }
}

TEST_F(DigestFile, FailsForMissingFilesAndFolders) {
  EXPECT_FALSE(digest_file(dir / "missing").has_value());
  EXPECT_FALSE(digest_file(dir.path()).has_value());
}

}  // namespace
