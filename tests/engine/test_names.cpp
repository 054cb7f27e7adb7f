// Names through the engine, both ways: names without an encoding flag decode
// by the locale, code points above U+FFFF survive 7z and wim, and name bytes
// that are not UTF-8 come back byte for byte. Archives are made at test time
// by Info-ZIP zip, cpio, GNU tar and the 7z tool, and ours are read back by 7z.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/archive_fixture.h"
#include "engine/compress_archive.h"
#include "engine/extract.h"
#include "engine/open_archive.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;
using fixture::quote;
using fixture::output_of;
using fixture::run;

namespace {

std::set<std::string> listed_paths(const fs::path& archive) {
  auto opened = open_archive(archive, std::nullopt);
  EXPECT_TRUE(opened) << archive;
  std::set<std::string> paths;
  if (opened)
    for (const auto& item : opened->items) paths.emplace(item.path);
  return paths;
}

// The names an extraction wrote, as bytes.
std::set<std::string> extracted_names(const fs::path& archive, const fs::path& destination) {
  auto opened = open_archive(archive, std::nullopt);
  EXPECT_TRUE(opened) << archive;
  if (!opened) return {};
  const auto outcome =
      run_extract(*opened, std::nullopt, destination, false, std::nullopt, Overwrite::Replace, std::make_shared<JobControl>());
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(destination)) names.insert(entry.path().filename().native());
  return names;
}

// The Path lines of `7z l -slt`, the archive's own line left out.
std::set<std::string> seven_zip_paths(const fs::path& archive) {
  std::set<std::string> paths;
  std::string listing = output_of("7z l -slt " + quote(archive.string()));
  std::size_t at = listing.find("----------");
  for (std::size_t line; at != std::string::npos && (line = listing.find("\nPath = ", at)) != std::string::npos;) {
    const std::size_t start = line + 8;
    at = listing.find('\n', start);
    paths.insert(listing.substr(start, at - start));
  }
  return paths;
}

CompressResult compress(const fs::path& archive, const std::vector<fs::path>& sources, const std::string& format) {
  CompressOptions options;
  options.format = format;
  options.level = effective_level(format, 5);
  options.threads = 1;
  return compress_target({sources, archive}, options, nullptr);
}

class Names : public ::testing::Test {
 protected:
  fixture::TempDir dir;
};

const std::string kCafe = "caf\xc3\xa9.txt";

}  // namespace

// Info-ZIP on Linux and cpio store the name's bytes with no encoding flag.
TEST_F(Names, NamesWithoutAnEncodingDecodeAsUtf8) {
  fixture::write_file(dir / "in" / kCafe, "x");
  const std::string in = "cd " + quote((dir / "in").string()) + " && ";
  ASSERT_TRUE(run(in + "zip -q ../infozip.zip " + quote(kCafe)));
  ASSERT_TRUE(run(in + "printf '%s\\n' " + quote(kCafe) + " | cpio -o -H newc -O ../newc.cpio"));
  ASSERT_TRUE(run(in + "printf '%s\\n' " + quote(kCafe) + " | cpio -o -H odc -O ../odc.cpio"));
  ASSERT_TRUE(run(in + "tar --format=v7 -cf ../v7.tar " + quote(kCafe)));
  for (const char* archive : {"infozip.zip", "newc.cpio", "odc.cpio", "v7.tar"}) {
    SCOPED_TRACE(archive);
    EXPECT_EQ(listed_paths(dir / archive), std::set<std::string>{kCafe});
    EXPECT_EQ(extracted_names(dir / archive, dir / (std::string(archive) + ".out")), std::set<std::string>{kCafe});
  }
}

// Emoji and CJK Extension B go to the engine as surrogate pairs: the 7z tool
// reads the same names from our 7z and wim, and they extract as written.
TEST_F(Names, CodePointsAboveTheBasicPlaneSurvive) {
  const std::set<std::string> names = {"\xf0\x9f\x98\x80.txt", "\xf0\xa0\x80\x80\xf0\xaa\x9a\xb2.txt", kCafe};
  for (const auto& name : names) fixture::write_file(dir / "in" / name, name);
  std::vector<fs::path> sources;
  for (const auto& name : names) sources.push_back(dir / "in" / name);
  for (const char* format : {"7z", "wim", "zip", "tar"}) {
    SCOPED_TRACE(format);
    const fs::path archive = dir / (std::string("ours.") + format);
    const auto result = compress(archive, sources, format);
    ASSERT_FALSE(result.error) << *result.error;
    EXPECT_EQ(seven_zip_paths(archive), names);
    EXPECT_EQ(listed_paths(archive), names);
    EXPECT_EQ(extracted_names(archive, dir / (std::string("out.") + format)), names);
  }
}

// Latin-1 names are bytes that are not UTF-8: two of them stay two items, and
// both we and the 7z tool extract the original bytes.
TEST_F(Names, NameBytesThatAreNotUtf8RoundTrip) {
  const std::set<std::string> names = {"a\xe9", "a\xe8", "\xee\xbf\xa8-private", "b\xed\xa0\x80"};
  std::vector<fs::path> sources;
  for (const auto& name : names) {
    fixture::write_file(dir / "in" / name, name);
    sources.push_back(dir / "in" / name);
  }
  for (const char* format : {"7z", "zip", "tar", "wim"}) {
    SCOPED_TRACE(format);
    const fs::path archive = dir / (std::string("ours.") + format);
    const auto result = compress(archive, sources, format);
    ASSERT_FALSE(result.error) << *result.error;
    EXPECT_EQ(listed_paths(archive), names);
    EXPECT_EQ(extracted_names(archive, dir / (std::string("out.") + format)), names);
    const fs::path theirs = dir / (std::string("7z-out.") + format);
    ASSERT_TRUE(run("7z x -bd -y -o" + quote(theirs.string()) + " " + quote(archive.string())));
    std::set<std::string> by_tool;
    for (const auto& entry : fs::directory_iterator(theirs)) by_tool.insert(entry.path().filename().native());
    EXPECT_EQ(by_tool, names);
  }
}

// Archives made by other tools from such names extract the same bytes.
TEST_F(Names, OtherToolsNameBytesExtractUnchanged) {
  const std::set<std::string> names = {"a\xe9", "a\xe8", "d\xff\xfe"};
  for (const auto& name : names) fixture::write_file(dir / "in" / name, name);
  const std::string in = "cd " + quote((dir / "in").string()) + " && ";
  ASSERT_TRUE(run(in + "tar cf ../gnu.tar *"));
  ASSERT_TRUE(run(in + "tar --format=pax -cf ../pax.tar *"));
  ASSERT_TRUE(run(in + "zip -q ../infozip.zip *"));
  ASSERT_TRUE(run(in + "ls | cpio -o -H newc -O ../newc.cpio"));
  ASSERT_TRUE(run(in + "7z a -bd ../tool.7z *"));
  for (const char* archive : {"gnu.tar", "pax.tar", "infozip.zip", "newc.cpio", "tool.7z"}) {
    SCOPED_TRACE(archive);
    const fs::path out = dir / (std::string(archive) + ".out");
    EXPECT_EQ(extracted_names(dir / archive, out), names);
    for (const auto& name : names) EXPECT_EQ(fixture::read_file(out / name), name);
  }
}
