/*
 * Builds small archives in a temporary folder with the fixture helpers, opens them through
 * open_archive and checks what comes back. On success that is a listing with its format, items,
 * encryption flag and password; on failure it is an error with a code and, for some inputs, a list
 * of causes. The tests move from plain listings through renamed, split and encrypted archives to
 * files that must not open. The last one also runs the 7z tool on the same files and compares its
 * wording with the expected cause.
 */
#include "engine/open_archive.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"

using fixture::TempDir;
namespace fs = std::filesystem;

class OpenArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "src/a.txt", "alpha");
    fixture::write_file(dir / "src/sub/b.txt", std::string(5000, 'b'));
  }
  TempDir dir;
};

TEST_F(OpenArchive, ListsA7zArchive) {
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");
  auto opened = open_archive(dir / "t.7z", std::nullopt);
  ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
  EXPECT_EQ(opened->format, "7z");
  // The folder sub is an entry of its own, so two files and one folder make three items.
  ASSERT_EQ(opened->items.size(), 3u);
  // The item is looked up by path because the test does not rely on the order of the listing. If
  // the path is absent, b stays empty and the assertion after the loop stops the test before b is
  // read.
  std::optional<ArchiveItem> b;
  for (const auto& item : opened->items) {
    if (item.path == "sub/b.txt") b = item;
  }
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->size, 5000u);
  EXPECT_FALSE(b->is_dir);
  EXPECT_TRUE(b->crc.has_value());
  EXPECT_GT(b->modified, 116444736000000000ull);
  EXPECT_FALSE(b->created) << "stored only when asked for";
  EXPECT_FALSE(opened->any_encrypted);
}

TEST_F(OpenArchive, CreatedAndAccessedTimesAreListedWhenStored) {
  // The two switches ask 7z to store creation and access times. Without them, as in the test
  // above, created is expected to be empty.
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt", "-mtc=on -mta=on");
  auto opened = open_archive(dir / "t.7z", std::nullopt);
  ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
  ASSERT_EQ(opened->items.size(), 1u);
  const ArchiveItem item = opened->items[0];
  ASSERT_TRUE(item.created);
  ASSERT_TRUE(item.accessed);
  EXPECT_GT(*item.created, 116444736000000000ull);
  EXPECT_GT(*item.accessed, 116444736000000000ull);
}

TEST_F(OpenArchive, ZipStoredUnderA7zNameOpensBySignature) {
  fixture::seven_zip(dir / "src", dir / "x.zip", "a.txt");
  // The rename comes after the archive is made, so the content is a zip while the name promises
  // 7z. The expected format shows that the content wins over the name.
  fs::rename(dir / "x.zip", dir / "x.7z");
  auto opened = open_archive(dir / "x.7z", std::nullopt);
  ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
  EXPECT_EQ(opened->format, "zip");
}

TEST_F(OpenArchive, VolumeSetOpensFromAnyVolume) {
  fixture::write_file(dir / "src/big.bin", std::string(300000, 'x') + "end");
  // With -mx0 the data is stored uncompressed; a long run of one letter would otherwise shrink
  // into a single volume. 300003 bytes in volumes of 40960 make at least eight, so opening from
  // the third starts in the middle of the set.
  fixture::seven_zip(dir / "src", dir / "v.7z", "big.bin", "-v40k -mx0");
  ASSERT_TRUE(fs::exists(dir / "v.7z.003"));
  auto opened = open_archive(dir / "v.7z.003", std::nullopt);
  ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
  EXPECT_EQ(opened->format, "7z");
  ASSERT_EQ(opened->items.size(), 1u);
  EXPECT_EQ(opened->items[0].size, 300003u);
}

TEST_F(OpenArchive, PasswordIsAskedForAndChecked) {
  // -mhe=on encrypts the list of names as well, so nothing can be listed without the password. The
  // encrypted zip in the next test keeps its names readable and therefore opens without one.
  fixture::seven_zip(dir / "src", dir / "p.7z", "a.txt", "-psecret -mhe=on");
  EXPECT_EQ(open_archive(dir / "p.7z", std::nullopt).error(), ArchiveError{EngineErrc::need_password});
  EXPECT_EQ(open_archive(dir / "p.7z", "wrong").error(), ArchiveError{EngineErrc::wrong_password});
  auto opened = open_archive(dir / "p.7z", "secret");
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->any_encrypted);
  EXPECT_EQ(opened->password, "secret");
}

TEST_F(OpenArchive, EncryptedItemsWithPlainNamesOpenWithoutAPassword) {
  fixture::seven_zip(dir / "src", dir / "p.zip", "a.txt", "-psecret");
  auto opened = open_archive(dir / "p.zip", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->any_encrypted);
  EXPECT_TRUE(opened->items[0].encrypted);
}

TEST_F(OpenArchive, BadInputGivesAClearError) {
  fixture::write_file(dir / "notes.txt", "just some text, not an archive");
  fixture::write_file(dir / "empty.zip", "");
  // A single word is valid Base64: such formats must not claim it by guessing.
  fixture::write_file(dir / "hostname", "workstation42\n");
  fixture::write_file(dir / "word.7z", "notanarchiveatall");
  fs::create_directories(dir / "folder.zip");
  EXPECT_EQ(open_archive(dir / "hostname", std::nullopt).error(), ArchiveError{EngineErrc::not_archive});
  // What its name promised is said not to be there; a name that promises
  // nothing gets no reason.
  EXPECT_EQ(open_archive(dir / "word.7z", std::nullopt).error(),
            (ArchiveError{EngineErrc::not_archive, {}, {}, {}, {{EngineErrc::not_this_format, {}, {{"format", "7z"}}}}}));
  EXPECT_EQ(open_archive(dir / "notes.txt", std::nullopt).error(), ArchiveError{EngineErrc::not_archive});
  // The name promises a zip here too, but the expected cause is that the file is empty, not that
  // it is the wrong format.
  EXPECT_EQ(open_archive(dir / "empty.zip", std::nullopt).error(),
            (ArchiveError{EngineErrc::not_archive, {}, {}, {}, {{EngineErrc::empty_file}}}));
  // Only the code is compared for the folder, so any further detail the error carries is free to
  // change.
  auto folder = open_archive(dir / "folder.zip", std::nullopt);
  ASSERT_FALSE(folder.has_value());
  EXPECT_TRUE((folder.error()).code == EngineErrc::cannot_open);
  auto missing = open_archive(dir / "missing.7z", std::nullopt);
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(to_text(missing.error()), "Io(\"No such file or directory\")");
}

TEST_F(OpenArchive, TruncatedArchiveDoesNotOpenAsFine) {
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");
  const std::string whole = fixture::read_file(dir / "t.7z");
  // A 7z file begins with its signature but keeps the list of items at the end. The first half
  // therefore still looks like a 7z, yet has lost what is needed to list it.
  fixture::write_file(dir / "cut.7z", whole.substr(0, whole.size() / 2));
  auto opened = open_archive(dir / "cut.7z", std::nullopt);
  EXPECT_FALSE(opened.has_value());
}

// Files no format opens say why, as `7z l` does after "Cannot open the file
// as [format] archive": cut short, or not the format the name gives.
TEST_F(OpenArchive, AFailedOpenSaysWhyLikeThe7zTool) {
  fixture::write_file(dir / "src/a.txt", std::string(200000, 'a'));
  fixture::write_file(dir / "src/b.txt", "bravo");
  fixture::seven_zip(dir / "src", dir / "whole.7z", "a.txt b.txt", "-mx1");
  const std::string whole = fixture::read_file(dir / "whole.7z");
  // Forty bytes are enough to damage the item list at the end, while almost all of the packed data
  // is still there. half.7z loses far more and must get the same cause.
  fixture::write_file(dir / "cut40.7z", whole.substr(0, whole.size() - 40));
  fixture::write_file(dir / "half.7z", whole.substr(0, whole.size() / 2));
  std::string noise(50000, '\0');
  // The noise comes from arithmetic, so the file is the same on each run. Index 0 gives byte 0 and
  // index 1 gives 2654435761 >> 13 = 324027, whose low eight bits are 187, so the file does not
  // start with a zip signature.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  fixture::write_file(dir / "random.zip", noise);
  fixture::write_file(dir / "text.7z", "hello, this is text\n");
  const struct {
    const char* name;
    EngineError cause;
    const char* seven_zip_says;
  } cases[] = {
      {"cut40.7z", {EngineErrc::archive_cut}, "Unexpected end of archive"},
      {"half.7z", {EngineErrc::archive_cut}, "Unexpected end of archive"},
      {"random.zip", {EngineErrc::not_this_format, {}, {{"format", "zip"}}}, "Is not archive"},
      {"text.7z", {EngineErrc::not_this_format, {}, {{"format", "7z"}}}, "Is not archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto opened = open_archive(dir / c.name, std::nullopt);
    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().code, EngineErrc::not_archive);
    ASSERT_EQ(opened.error().causes.size(), 1u);
    EXPECT_EQ(opened.error().causes[0], c.cause);
    // The error stream is merged in so that the message is captured wherever 7z prints it. Ending
    // the pipe in cat gives the command cat's exit status instead of the failure status of 7z.
    const std::string listed = fixture::output_of("7z l " + fixture::quote((dir / c.name).string()) + " 2>&1 | cat");
    EXPECT_NE(listed.find(c.seven_zip_says), std::string::npos) << listed;
  }
}
