#include "engine/archive_problems.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/error_lines.h"

using fixture::TempDir;
namespace fs = std::filesystem;

TEST(ArchiveFlagCodes, OneCodePerBitInBitOrder) {
  EXPECT_TRUE(archive_flag_codes(0).empty());
  EXPECT_EQ(archive_flag_codes(archive_flag::kUnexpectedEnd | archive_flag::kHeadersError),
            (std::vector<EngineErrc>{EngineErrc::headers_error, EngineErrc::archive_cut}));
  EXPECT_EQ(archive_flag_codes(1u << 20), std::vector<EngineErrc>{EngineErrc::unknown_error});
}

// Archives that open but are damaged as a whole: every run on them fails with
// a line naming the archive and the problem, as `7z t` fails on them.
class ArchiveProblems : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "src/a.txt", "alpha");
    fixture::write_file(dir / "src/b.txt", "bravo");
    fixture::write_file(dir / "src/c.txt", std::string(70000, 'c'));
  }
  // Keeps the first `size` bytes of `from` as `to`.
  void cut(const fs::path& from, const fs::path& to, std::size_t size) {
    fixture::write_file(to, fixture::read_file(from).substr(0, size));
  }
  std::vector<std::string> run(const fs::path& archive, bool test) {
    auto opened = open_archive(archive, std::nullopt);
    EXPECT_TRUE(opened.has_value()) << archive;
    if (!opened) return {"not opened"};
    return pt_lines(run_extract(*opened, std::nullopt, dir / "out", test, std::nullopt, Overwrite::Replace,
                                std::make_shared<JobControl>())
                        .errors);
  }
  bool holds(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
  }
  TempDir dir;
};

TEST_F(ArchiveProblems, ZipCutAtAnEntryBoundaryFails) {
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && zip -q ../full.zip a.txt b.txt c.txt"));
  // a.txt and b.txt are stored whole before c.txt's local header.
  fixture::python(dir.path(), R"(
import zipfile
offset = zipfile.ZipFile('full.zip').infolist()[2].header_offset
open('cut.zip', 'wb').write(open('full.zip', 'rb').read()[:offset])
)");
  const std::string line = (dir / "cut.zip").string() + ": fim inesperado do arquivo (está incompleto)";
  for (bool test : {true, false}) EXPECT_TRUE(holds(run(dir / "cut.zip", test), line)) << test;
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "alpha");
  EXPECT_TRUE(run(dir / "full.zip", true).empty());
}

TEST_F(ArchiveProblems, TruncatedIsoFails) {
  if (!fixture::run("command -v genisoimage")) GTEST_SKIP() << "genisoimage is not installed";
  ASSERT_TRUE(fixture::run("genisoimage -quiet -R -o " + fixture::quote((dir / "full.iso").string()) + " " +
                           fixture::quote((dir / "src").string())));
  cut(dir / "full.iso", dir / "cut.iso", fs::file_size(dir / "full.iso") / 2);
  EXPECT_TRUE(holds(run(dir / "cut.iso", true), (dir / "cut.iso").string() + ": fim inesperado do arquivo (está incompleto)"));
  EXPECT_TRUE(run(dir / "full.iso", true).empty());
}

// Data after the end is the engine's to flag: a size check of our own calls
// whole xar archives made by bsdtar damaged, and never calls junk a cut.
TEST_F(ArchiveProblems, DataAfterTheEndIsNotACut) {
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && zip -q ../junk.zip a.txt"));
  fixture::write_file(dir / "junk.zip", fixture::read_file(dir / "junk.zip") + "some junk after the end");
  EXPECT_FALSE(holds(run(dir / "junk.zip", true), (dir / "junk.zip").string() + ": fim inesperado do arquivo (está incompleto)"));
}

// Data after the end of a zip is a warning line in test and extraction, as
// the 7z tool reports it; the files are fine.
TEST_F(ArchiveProblems, DataAfterTheEndIsAWarning) {
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && zip -q ../junk.zip a.txt"));
  fixture::write_file(dir / "junk.zip", fixture::read_file(dir / "junk.zip") + "some junk after the end");
  auto opened = open_archive(dir / "junk.zip", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  for (bool test : {true, false}) {
    SCOPED_TRACE(test);
    const auto outcome = run_extract(*opened, std::nullopt, dir / "out", test, std::nullopt, Overwrite::Replace,
                                     std::make_shared<JobControl>());
    EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
    EXPECT_EQ(outcome.files_ok, 1u);
    EXPECT_EQ(pt_lines(outcome.warnings),
              std::vector<std::string>{(dir / "junk.zip").string() + ": há dados depois do fim do arquivo"});
  }
}

// What could not be opened says why when it can be known: a 7z cut short is
// "unexpected end", as `7z t` says; lzip, LZ4 and lzop are named as formats
// the engine does not read.
TEST_F(ArchiveProblems, AnArchiveThatDoesNotOpenSaysWhy) {
  fixture::seven_zip(dir / "src", dir / "full.7z", "a.txt b.txt c.txt", "-mx=0");
  cut(dir / "full.7z", dir / "cut.7z", fs::file_size(dir / "full.7z") - 40);
  auto cut_7z = open_archive(dir / "cut.7z", std::nullopt);
  ASSERT_FALSE(cut_7z.has_value());
  EXPECT_EQ(to_text(cut_7z.error()), "NotArchive(\"fim inesperado do arquivo (está incompleto)\")");

  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && tar cf x.tar src"));
  struct Case {
    const char* tool;
    const char* command;  // writes x.tar.<ext> from x.tar
    const char* file;
    const char* reason;
  };
  for (const Case& c : {Case{"lzip", "lzip -k x.tar", "x.tar.lz", "lzip (.lz): formato não suportado pelo motor do 7-Zip"},
                        Case{"lz4", "lz4 -q x.tar x.tar.lz4", "x.tar.lz4", "LZ4 (.lz4): formato não suportado pelo motor do 7-Zip"},
                        Case{"lzop", "lzop -q x.tar", "x.tar.lzo", "lzop (.lzo): formato não suportado pelo motor do 7-Zip"}}) {
    SCOPED_TRACE(c.file);
    if (!fixture::run(std::string("command -v ") + c.tool)) continue;
    ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && " + c.command));
    auto opened = open_archive(dir / c.file, std::nullopt);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(to_text(opened.error()), "NotArchive(\"" + std::string(c.reason) + "\")");
  }
}

TEST_F(ArchiveProblems, EmptyTarOpensAsAnEmptyArchive) {
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && tar cf empty.tar -T /dev/null"));
  auto opened = open_archive(dir / "empty.tar", std::nullopt);
  ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
  EXPECT_EQ(opened->format, "tar");
  EXPECT_TRUE(opened->items.empty());
  EXPECT_TRUE(opened->problems.empty());
  EXPECT_TRUE(run(dir / "empty.tar", true).empty());
}
