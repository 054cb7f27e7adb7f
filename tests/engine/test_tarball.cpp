// Compressed tars made by GNU tar open as the tar they hold, read in one pass
// over the decompressed stream, with no temporary file.
#include "engine/tarball.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/open_archive.h"
#include "engine/error_lines.h"

using fixture::TempDir;
namespace fs = std::filesystem;

class Tarballs : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "proj/README", "read me\n");
    fixture::write_file(dir / "proj/src/main.c", "int main(void) { return 0; }\n");
    std::string big;
    std::mt19937 random(3);
    for (int i = 0; i < 3000000; ++i) big += static_cast<char>('a' + random() % 4);
    fixture::write_file(dir / "proj/data/big.txt", big);
  }
  void make(const std::string& command) {
    ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && " + command)) << command;
  }
  ExtractOutcome run(OpenedArchive& archive, bool test, std::optional<std::vector<std::uint32_t>> selection = {}) {
    return run_extract(archive, selection, dir / "out", test, std::nullopt, Overwrite::Replace,
                       std::make_shared<JobControl>());
  }
  TempDir dir;
};

TEST_F(Tarballs, GnuTarballsOpenAsTheirTarAndExtractLikeTar) {
  struct Case {
    const char* archive;
    const char* command;
    const char* format;
  } cases[] = {
      {"p.tar.gz", "tar czf p.tar.gz proj", "tar.gz"},
      {"p.tgz", "tar czf p.tgz proj", "tar.gz"},
      {"p.tar.xz", "tar cJf p.tar.xz proj", "tar.xz"},
      {"p.tar.bz2", "tar cjf p.tar.bz2 proj", "tar.bz2"},
      {"p.tar.zst", "tar --zstd -cf p.tar.zst proj", "tar.zst"},
      // GNU tar's --lzma writes xz here; the old LZMA format needs xz told so.
      {"p.tar.lzma", "tar --use-compress-program='xz --format=lzma' -cf p.tar.lzma proj", "tar.lzma"},
      // Content decides, not the name.
      {"renamed.bin", "tar czf renamed.bin proj", "tar.gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    make(c.command);
    auto opened = open_archive(dir / c.archive, std::nullopt);
    ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
    EXPECT_EQ(opened->format, c.format);
    std::vector<std::string> paths;
    for (const auto& item : opened->items) paths.emplace_back(item.path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"proj", "proj/README", "proj/data", "proj/data/big.txt", "proj/src",
                                               "proj/src/main.c"}));
    EXPECT_TRUE(opened->problems.empty());
    auto tested = run(*opened, true);
    EXPECT_TRUE(tested.errors.empty()) << pt_lines(tested.errors).front();
    EXPECT_EQ(tested.files_ok, 3u);
    fs::remove_all(dir / "out");
    auto extracted = run(*opened, false);
    EXPECT_TRUE(extracted.errors.empty()) << pt_lines(extracted.errors).front();
    EXPECT_TRUE(fixture::run("diff -r " + fixture::quote((dir / "proj").string()) + " " +
                             fixture::quote((dir / "out/proj").string())));
    EXPECT_EQ(opened->tarball->content().starts(), 3) << "one pass for opening, one per run";
  }
}

TEST_F(Tarballs, ASelectionIsExtractedInOnePass) {
  make("tar czf p.tar.gz proj");
  auto opened = open_archive(dir / "p.tar.gz", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  std::vector<std::uint32_t> selection;
  for (const auto& item : opened->items) {
    if (item.path == "proj/README" || item.path == "proj/src/main.c") selection.push_back(item.index);
  }
  auto outcome = run(*opened, false, selection);
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(fixture::read_file(dir / "out/proj/README"), "read me\n");
  EXPECT_TRUE(fs::exists(dir / "out/proj/src/main.c"));
  EXPECT_FALSE(fs::exists(dir / "out/proj/data/big.txt"));
  EXPECT_EQ(opened->tarball->content().starts(), 2);
}

TEST_F(Tarballs, AStreamThatIsNotATarKeepsItsOneItem) {
  make("cp proj/README notes.txt && xz notes.txt");
  auto opened = open_archive(dir / "notes.txt.xz", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->format, "xz");
  ASSERT_EQ(opened->items.size(), 1u);
  EXPECT_EQ(opened->items[0].path, "notes.txt");
  EXPECT_EQ(opened->tarball, nullptr);
}

TEST_F(Tarballs, DamageInTheCompressedStreamFailsTheRun) {
  make("tar czf p.tar.gz proj");
  std::string bytes = fixture::read_file(dir / "p.tar.gz");
  // The gzip trailer's CRC: every tar block reads fine, the stream does not check out.
  bytes[bytes.size() - 6] = static_cast<char>(bytes[bytes.size() - 6] ^ 0x55);
  fixture::write_file(dir / "crc.tar.gz", bytes);
  auto opened = open_archive(dir / "crc.tar.gz", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->format, "tar.gz");
  auto tested = run(*opened, true);
  EXPECT_FALSE(tested.errors.empty());
  EXPECT_FALSE(fixture::run("gzip -t " + fixture::quote((dir / "crc.tar.gz").string())));

  fixture::write_file(dir / "cut.tar.gz", bytes.substr(0, bytes.size() / 2));
  auto cut = open_archive(dir / "cut.tar.gz", std::nullopt);
  ASSERT_TRUE(cut.has_value());
  EXPECT_FALSE(run(*cut, true).errors.empty());
}
