// What compressing keeps of a tree besides the bytes: each file's POSIX mode,
// symbolic links (left out with a warning, or stored as links on request),
// and sources swapped between the folder walk and the read. Checked with
// GNU tar, Python's tarfile and zipfile and the 7z tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

CompressOptions options_for(const std::string& format, bool store_links = false) {
  CompressOptions options;
  options.format = format;
  options.level = effective_level(format, 5);
  options.threads = 1;
  options.store_links = store_links;
  return options;
}

// Python prints "name mode-in-octal [link target]" per member.
std::string python_members(const fs::path& archive) {
  const std::string script = archive.extension() == ".zip"
      ? "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "for i in z.infolist():\n"
        "    mode = i.external_attr >> 16\n"
        "    extra = ' -> ' + z.read(i).decode() if (mode & 0o170000) == 0o120000 else ''\n"
        "    print(i.filename.rstrip('/'), oct(mode & 0o7777) + extra)\n"
      : "import sys, tarfile\n"
        "for m in tarfile.open(sys.argv[1]):\n"
        "    print(m.name, oct(m.mode) + (' -> ' + m.linkname if m.issym() else ''))\n";
  fixture::write_file(archive.parent_path() / "members.py", script);
  return output_of("python3 " + quote((archive.parent_path() / "members.py").string()) + " " + quote(archive.string()));
}

class CompressLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "tree/private.txt", "secret");
    fixture::write_file(dir / "tree/run.sh", "#!/bin/sh\n");
    fixture::write_file(dir / "tree/box/inner.txt", "in");
    fs::permissions(dir / "tree/private.txt", fs::perms(0600));
    fs::permissions(dir / "tree/run.sh", fs::perms(0755));
    fs::permissions(dir / "tree/box", fs::perms(0700));
    fs::create_symlink("private.txt", dir / "tree/near");
    fs::create_symlink("/etc/hostname", dir / "tree/absolute");
    fs::create_directory_symlink("box", dir / "tree/box-link");
  }
  fixture::TempDir dir;
};

}  // namespace

// Tar stores each file's own mode (it used to store 0777 for all); zip and 7z
// keep theirs too.
TEST_F(CompressLinks, EachFileKeepsItsMode) {
  for (const char* format : {"tar", "zip"}) {
    SCOPED_TRACE(format);
    const fs::path archive = dir / (std::string("modes.") + format);
    const auto result = compress_target({{dir / "tree"}, archive}, options_for(format), nullptr);
    ASSERT_FALSE(result.error) << *result.error;
    const std::string members = python_members(archive);
    EXPECT_NE(members.find("tree/private.txt 0o600\n"), std::string::npos) << members;
    EXPECT_NE(members.find("tree/run.sh 0o755\n"), std::string::npos) << members;
    EXPECT_NE(members.find("tree/box 0o700\n"), std::string::npos) << members;
  }
  const std::string tar_listing = output_of("tar tvf " + quote((dir / "modes.tar").string()));
  EXPECT_NE(tar_listing.find("-rw------- "), std::string::npos) << tar_listing;
  EXPECT_NE(tar_listing.find("-rwxr-xr-x "), std::string::npos) << tar_listing;
  const std::string slt = output_of("7z l -slt " + quote((dir / "modes.tar").string()));
  EXPECT_NE(slt.find("Mode = -rw-------"), std::string::npos) << slt;
}

// By default a link met in a folder is left out, each with a warning line.
TEST_F(CompressLinks, LinksAreLeftOutWithAWarningByDefault) {
  const fs::path archive = dir / "default.tar";
  const auto result = compress_target({{dir / "tree"}, archive}, options_for("tar"), nullptr);
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_EQ(result.warnings.size(), 3u);
  for (const char* link : {"absolute", "box-link", "near"})
    EXPECT_EQ(std::ranges::count_if(pt_lines(result.warnings), [&](const std::string& w) {
                return w.starts_with((dir / "tree" / link).string() + ": ");
              }), 1) << link;
  EXPECT_EQ(python_members(archive).find(" -> "), std::string::npos);
}

// With the option the target is stored as written, never followed, and the
// 7z tool gives the links back; zip holds real link entries.
TEST_F(CompressLinks, LinksAreStoredAsLinksOnRequest) {
  for (const char* format : {"zip", "7z", "wim", "tar", "tar.gz"}) {
    SCOPED_TRACE(format);
    const fs::path archive = dir / (std::string("links.") + format);
    const auto result = compress_target({{dir / "tree"}, archive}, options_for(format, true), nullptr);
    ASSERT_FALSE(result.error) << *result.error;
    EXPECT_TRUE(result.warnings.empty()) << pt_lines(result.warnings).front();
    if (std::string(format).starts_with("tar")) {
      // Real link entries, as GNU tar lists them.
      const std::string listing = output_of("tar tvf " + quote(archive.string()));
      EXPECT_NE(listing.find("tree/near -> private.txt\n"), std::string::npos) << listing;
      EXPECT_NE(listing.find("tree/absolute -> /etc/hostname\n"), std::string::npos) << listing;
      EXPECT_NE(listing.find("tree/box-link -> box\n"), std::string::npos) << listing;
    }
    if (std::string(format) == "zip") {
      const std::string members = python_members(archive);
      EXPECT_NE(members.find("tree/near 0o777 -> private.txt\n"), std::string::npos) << members;
      EXPECT_NE(members.find("tree/absolute 0o777 -> /etc/hostname\n"), std::string::npos) << members;
      EXPECT_NE(members.find("tree/box-link 0o777 -> box\n"), std::string::npos) << members;
    }
    const fs::path out = dir / (std::string("out-") + format);
    // The 7z tool opens a tarball as its one stream; GNU tar reads both levels.
    const bool tarball = std::string(format).starts_with("tar.");
    fs::create_directories(out);
    ASSERT_TRUE(run(tarball ? "tar xf " + quote(archive.string()) + " -C " + quote(out.string())
                            : "7z x -bd -y -snld -o" + quote(out.string()) + " " + quote(archive.string())));
    EXPECT_TRUE(fs::is_symlink(out / "tree/near"));
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink(out / "tree/near", ec), "private.txt");
    EXPECT_EQ(fs::read_symlink(out / "tree/box-link", ec), "box");
    EXPECT_EQ(fixture::read_file(out / "tree/private.txt"), "secret");
  }
}

// A file swapped for a link or for another file after the walk is left out
// with a warning; its replacement's bytes never reach the archive.
TEST_F(CompressLinks, SourcesSwappedAfterTheWalkAreLeftOut) {
  fixture::write_file(dir / "elsewhere.txt", "not for the archive");
  auto collected = collect_update_items({dir / "tree"});
  fs::remove(dir / "tree/private.txt");
  fs::create_symlink(dir / "elsewhere.txt", dir / "tree/private.txt");
  // Renamed, not removed, so the new file cannot reuse its inode.
  fs::rename(dir / "tree/run.sh", dir / "run.sh.old");
  fixture::write_file(dir / "tree/run.sh", "not for the archive either");

  const fs::path archive = dir / "swapped.7z";
  const auto result = create_archive(std::move(collected.items), archive, options_for("7z"), nullptr);
  ASSERT_FALSE(result.error) << *result.error;
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_TRUE(pt_lines(result.warnings)[0].starts_with((dir / "tree/private.txt").string() + ": ")) << pt_lines(result.warnings)[0];
  EXPECT_TRUE(pt_lines(result.warnings)[1].starts_with((dir / "tree/run.sh").string() + ": ")) << pt_lines(result.warnings)[1];
  ASSERT_TRUE(run("7z x -bd -y -o" + quote((dir / "out").string()) + " " + quote(archive.string())));
  EXPECT_EQ(fixture::read_file(dir / "out/tree/box/inner.txt"), "in");
  for (const char* name : {"tree/private.txt", "tree/run.sh"})
    EXPECT_NE(fixture::read_file(dir / "out" / name).find("not for the archive"), 0u) << name;
}
