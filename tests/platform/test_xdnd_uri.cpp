// The texts traded with a drop target: what a direct-save target's URI may
// name, and the list of files we offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/gui/xdnd_uri.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;
using platform::xdnd::UriProblem;

namespace {

// A row holds either a path or a problem; accepted rows leave the problem as {}, which the test
// doesn't read. The URI is a string_view so that a row can carry a NUL byte within its length.
struct UriCase {
  std::string_view uri;
  const char* path;  // nullptr: refused with `problem`
  UriProblem problem;
};

class FileUri : public ::testing::TestWithParam<UriCase> {};

TEST_P(FileUri, DecodesOnlyPlainLocalPaths) {
  const UriCase& c = GetParam();
  const auto path = platform::xdnd::file_uri_path(c.uri, "workstation");
  if (c.path) {
    ASSERT_TRUE(path.has_value()) << c.uri;
    EXPECT_EQ(*path, c.path);
  } else {
    // Streaming *path is valid here: the message is built only when the assertion fails, which is
    // when a path exists.
    ASSERT_FALSE(path.has_value()) << c.uri << " gave " << *path;
    EXPECT_EQ(path.error(), c.problem) << c.uri;
  }
}

// Escapes are decoded once, so a%25b gives a%b. Dot segments are judged after decoding, which is
// why %2e%2E is refused like a plain "..". A line end or a NUL is dropped at the end of the text,
// while a raw tab or %00 inside it is refused. The NUL row passes a length of 14, 13 characters
// plus the NUL, because a view built from the bare literal would stop before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileUri,
    ::testing::Values(
        UriCase{"file:///home/ana/Desktop/x.txt", "/home/ana/Desktop/x.txt", {}},
        UriCase{"file://localhost/home/ana/x", "/home/ana/x", {}},
        UriCase{"FILE://WorkStation/tmp/x", "/tmp/x", {}},
        UriCase{"file:///tmp/Relat%C3%B3rio%20final/a%25b", "/tmp/Relatório final/a%b", {}},
        UriCase{"file:///tmp/x\r\n", "/tmp/x", {}},
        UriCase{std::string_view("file:///tmp/x\0", 14), "/tmp/x", {}},
        UriCase{"file:///tmp/dir/", "/tmp/dir/", {}},
        UriCase{"http://example.com/x", nullptr, UriProblem::NotFileScheme},
        UriCase{"/tmp/x", nullptr, UriProblem::NotFileScheme},
        UriCase{"file:/tmp/x", nullptr, UriProblem::NotFileScheme},
        UriCase{"file://otherhost/tmp/x", nullptr, UriProblem::OtherHost},
        UriCase{"file://workstation.evil/tmp/x", nullptr, UriProblem::OtherHost},
        UriCase{"file://", nullptr, UriProblem::NotAbsolute},
        UriCase{"file://localhost", nullptr, UriProblem::NotAbsolute},
        UriCase{"file:///tmp/a/../../etc/x", nullptr, UriProblem::DotSegment},
        UriCase{"file:///tmp/%2e%2E/etc/x", nullptr, UriProblem::DotSegment},
        UriCase{"file:///tmp/./x", nullptr, UriProblem::DotSegment},
        UriCase{"file:///tmp/x/..", nullptr, UriProblem::DotSegment},
        UriCase{"file:///tmp/a%2", nullptr, UriProblem::BadEscape},
        UriCase{"file:///tmp/a%zz", nullptr, UriProblem::BadEscape},
        UriCase{"file:///tmp/a%00b", nullptr, UriProblem::BadEscape},
        UriCase{"file:///tmp/a\tb", nullptr, UriProblem::BadEscape},
        UriCase{"file:///tmp/x?y=1", nullptr, UriProblem::QueryOrFragment},
        UriCase{"file:///tmp/x#top", nullptr, UriProblem::QueryOrFragment}));

// A trailing slash marks the text as a folder already, so only the slash goes. A file in the root
// keeps "/", since an empty result means that there was no slash.
TEST(FolderPart, IsWhatComesBeforeTheFileName) {
  EXPECT_EQ(platform::xdnd::folder_part("/home/ana/Desktop/x.txt"), "/home/ana/Desktop");
  EXPECT_EQ(platform::xdnd::folder_part("/home/ana/Desktop/"), "/home/ana/Desktop");
  EXPECT_EQ(platform::xdnd::folder_part("/x.txt"), "/");
  EXPECT_EQ(platform::xdnd::folder_part("x.txt"), "");
}

TEST(SaveFolder, MustBeAnExistingFolderReachedWithoutLinks) {
  ScratchDir dir;
  const fs::path real = dir / "Área de trabalho";
  fs::create_directories(real / "inner");
  fs::create_directory_symlink(real, dir / "link");
  // Through this link, tmp/name.txt sits in a folder that normally exists, so the refusal comes
  // from the link and not from a missing folder.
  fs::create_directory_symlink("/", dir / "root_link");
  const std::string base = "file://" + platform::xdnd::percent_encode_path(dir.path().native());
  const struct {
    std::string uri;
    fs::path expected;  // empty: refused
  } cases[] = {
      {base + "/%C3%81rea%20de%20trabalho/name.txt", real},
      {base + "/%C3%81rea%20de%20trabalho/inner/", real / "inner"},
      {base + "/link/name.txt", {}},
      {base + "/link/inner/name.txt", {}},
      {base + "/root_link/tmp/name.txt", {}},
      {base + "/missing/name.txt", {}},
      {base + "/%C3%81rea%20de%20trabalho/inner/../../name.txt", {}},
      {"file://elsewhere" + platform::xdnd::percent_encode_path(real.native()) + "/x", {}},
      {"name.txt", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::xdnd::checked_save_folder(c.uri, "workstation"), c.expected) << c.uri;
  // A file where the folder should be is not a folder.
  std::ofstream(real / "plain.txt") << "x";
  // The stream above is a temporary, closed at the end of its statement, so the file is on disk
  // before this check.
  EXPECT_EQ(platform::xdnd::checked_save_folder(base + "/%C3%81rea%20de%20trabalho/plain.txt/x", ""), fs::path());
}

TEST(UriList, EscapesEveryByteOutsideTheUnreservedSet) {
  // The last path holds a control byte and 0xFF, which is not valid UTF-8, so encoding has to go
  // byte by byte. Slashes stay as they are, and each entry ends with CRLF, the last included.
  const std::vector<fs::path> paths = {"/tmp/plain-name_1.~txt", "/tmp/a b/Relatório#1?%.txt",
                                       "/tmp/\x01\xff;=&+,'()*!$@:[]"};
  EXPECT_EQ(platform::xdnd::uri_list(paths),
            "file:///tmp/plain-name_1.~txt\r\n"
            "file:///tmp/a%20b/Relat%C3%B3rio%231%3F%25.txt\r\n"
            "file:///tmp/%01%FF%3B%3D%26%2B%2C%27%28%29%2A%21%24%40%3A%5B%5D\r\n");
  // What we write, we read back as the same path.
  for (const fs::path& path : paths) {
    const auto back = platform::xdnd::file_uri_path("file://" + platform::xdnd::percent_encode_path(path.native()), "");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, path.native());
  }
}

}  // namespace
