// A tarball extracted from the file is read once and staged beside the
// destination; what lands there must be what the usual run (open, list,
// extract) writes: the same tree, modes, times and links, the same lines,
// the same answers to what already sits in the destination.
#include "engine/tarball_one_pass.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <set>

#include "archive_fixture.h"
#include "engine/one_pass_fixture.h"
#include "engine/error_lines.h"
#include "engine/extract.h"
#include "engine/extract_staged.h"
#include "engine/open_archive.h"
#include "platform/xattr.h"

using fixture::TempDir;
namespace fs = std::filesystem;

namespace {

using one_pass::leftovers;
using one_pass::said;
using one_pass::tree_of;

// Holds the source tree and the two ways to extract it. two_pass is the reference, one_pass is
// what is being tested, and expect_same_run runs both on one archive and compares trees, messages
// and counts. Archives and destinations sit side by side in dir, so a search for leftovers there
// also covers staging folders made next to a destination.
class OnePass : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "proj/README", "read me\n");
    fixture::write_file(dir / "proj/run.sh", "#!/bin/sh\n");
    fixture::write_file(dir / "proj/secret", "s\n");
    fixture::write_file(dir / "proj/Relatório 日本語.txt", "olá\n");
    fixture::write_file(dir / "proj/empty", "");
    // proj, two folders of 60 letters and far.txt make a path of 134 bytes. That is more than the
    // 100 bytes of the name field in a tar header, so archivers have to store it in a longer form.
    const std::string deep(60, 'd');
    fixture::write_file(dir / "proj" / deep / deep / "far.txt", "far\n");
    fixture::write_file(dir / "proj/ro/inside.txt", "in\n");
    fs::create_directories(dir / "proj/hollow");
    // proj/ro turns read-only only after inside.txt has been written into it. The fixed time is
    // set last, and -h gives it to the symbolic link itself; without -h touch would follow the
    // link to README.
    make("chmod 755 proj/run.sh && chmod 600 proj/secret && chmod 750 proj/hollow && chmod 555 proj/ro && "
         "ln -s README proj/link && ln proj/README proj/hard && "
         "touch -h -d 2019-05-06T07:08:09 proj/README proj/hollow proj/ro proj/link proj/" + deep);
  }
  // Commands run inside the temporary folder, so relative names work. A failed ASSERT leaves only
  // this function: the test is marked as failed, but its caller carries on with the next line.
  void make(const std::string& command) {
    ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) + " && " + command)) << command;
  }
  ExtractOutcome two_pass(const fs::path& archive, const fs::path& destination, Overwrite overwrite = Overwrite::Replace,
                          std::optional<std::vector<std::uint32_t>> selection = {}) {
    auto opened = open_archive(archive, std::nullopt);
    EXPECT_TRUE(opened.has_value());
    // ASSERT cannot be used in a function that returns a value, so a failed open is recorded by
    // the EXPECT above and an empty outcome goes back to the caller.
    if (!opened) return {};
    return run_extract(*opened, selection, destination, false, std::nullopt, overwrite, std::make_shared<JobControl>());
  }
  ExtractOutcome one_pass(const fs::path& archive, const fs::path& destination, Overwrite overwrite = Overwrite::Replace) {
    auto outcome = extract_tarball_once(archive, destination, overwrite, std::make_shared<JobControl>());
    EXPECT_TRUE(outcome.has_value()) << archive << " was not read once";
    // An empty result means the archive was not handled in one pass. It counts as a failure here,
    // and the default outcome only lets the comparison go on.
    return outcome.value_or(ExtractOutcome{});
  }
  void expect_same_run(const fs::path& archive, const std::string& setup = "") {
    fs::remove_all(dir / "two");
    fs::remove_all(dir / "one");
    // The setup runs after both destinations are removed, so what it puts there is still present
    // when the two extractions start.
    if (!setup.empty()) make(setup);
    const ExtractOutcome two = two_pass(archive, dir / "two");
    const ExtractOutcome one = one_pass(archive, dir / "one");
    EXPECT_EQ(tree_of(dir / "one"), tree_of(dir / "two"));
    EXPECT_EQ(said(one, dir / "one"), said(two, dir / "two"));
    EXPECT_EQ(one.files_ok, two.files_ok);
    EXPECT_EQ(one.skipped, two.skipped);
    EXPECT_EQ(one.cancelled, two.cancelled);
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(leftovers(dir.path()).empty()) << leftovers(dir.path()).front();
  }
  TempDir dir;
};

TEST_F(OnePass, TarballsFromEveryToolLandAsTheUsualRunWritesThem) {
  make("python3 -c \"import tarfile\nfor fmt, name in ((tarfile.PAX_FORMAT, 'pax'), (tarfile.GNU_FORMAT, 'gnu')):\n"
       "  for mode in ('gz', 'bz2', 'xz'):\n"
       "    with tarfile.open('py-' + name + '.tar.' + mode, 'w:' + mode, format=fmt) as t: t.add('proj')\"");
  const char* cases[][2] = {
      {"gnu.tar.gz", "tar czf gnu.tar.gz proj"},
      {"gnu.tgz", "tar czf gnu.tgz proj"},
      {"gnu.tar.xz", "tar cJf gnu.tar.xz proj"},
      {"gnu.tar.bz2", "tar cjf gnu.tar.bz2 proj"},
      {"bsd.tar.gz", "bsdtar czf bsd.tar.gz proj"},
      {"bsd.tar.xz", "bsdtar cJf bsd.tar.xz proj"},
      {"py-pax.tar.gz", ""}, {"py-pax.tar.bz2", ""}, {"py-pax.tar.xz", ""},
      {"py-gnu.tar.gz", ""}, {"py-gnu.tar.xz", ""},
  };
  for (const auto& [archive, command] : cases) {
    SCOPED_TRACE(archive);
    // An empty command marks an archive that the Python script above has already written.
    if (*command) make(command);
    expect_same_run(dir / archive);
    // The comparison of the two trees would also pass if both runs lost the execute bit, so it is
    // checked on its own.
    EXPECT_EQ(fs::status(dir / "one/proj/run.sh").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  }
  // An ordinary user cannot delete entries from a read-only folder such as proj/ro. Write
  // permission is given back so that the extracted trees can be removed afterwards.
  make("chmod -R u+w one two");
}

TEST_F(OnePass, TheListingIsTheOneOpeningReads) {
  make("tar czf p.tar.gz proj");
  auto opened = open_archive(dir / "p.tar.gz", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  auto staged = stage_tarball(dir / "p.tar.gz", dir.path(), std::make_shared<JobControl>());
  ASSERT_NE(staged, nullptr);
  EXPECT_EQ(staged->format, opened->format);
  ASSERT_EQ(staged->items.size(), opened->items.size());
  // Items are compared position by position, because a selection of indices taken from one listing
  // is applied to the other in ItemsLeftOutStayOutWithTheirLines.
  for (std::size_t i = 0; i < opened->items.size(); ++i) EXPECT_EQ(staged->items[i], opened->items[i]);
  // Private while it holds what nobody has judged yet.
  EXPECT_EQ(fs::status(staged->staging()).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(staged->staging().parent_path(), dir.path());
}

TEST_F(OnePass, WhatIsNotATarballIsLeftToTheUsualRun) {
  // Four ways to fail behind a tarball's name: a gzip stream holding plain text, a zip, a file of
  // no bytes and a file that does not exist. Each must give a null result and leave no staging
  // folder behind.
  make("cp proj/README notes.txt && gzip -k notes.txt && mv notes.txt.gz notes.tar.gz && "
       "7z a -bd -tzip p.zip proj >/dev/null && cp p.zip zip.tar.gz && : > empty.tar.gz");
  for (const char* name : {"notes.tar.gz", "zip.tar.gz", "empty.tar.gz", "missing.tar.gz"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(stage_tarball(dir / name, dir.path(), std::make_shared<JobControl>()), nullptr);
    EXPECT_TRUE(leftovers(dir.path()).empty());
  }
  EXPECT_TRUE(named_like_tarball("a/b.TAR.GZ"));
  EXPECT_TRUE(named_like_tarball("b.tbz2"));
  EXPECT_FALSE(named_like_tarball("b.gz"));
  // A name that is only the suffix has nothing before it and does not count, whereas upper case
  // and the short form tbz2 do.
  EXPECT_FALSE(named_like_tarball(".tar.gz"));
}

TEST_F(OnePass, ThingsInTheDestinationGetTheSameAnswers) {
  make("tar czf p.tar.gz proj && mkdir outside");
  // An older README and run.sh, a folder where a file goes, a link planted
  // where a folder goes, and something of the user's own.
  const std::string before =
      "mkdir -p {d}/proj/secret {d}/proj/ro && echo old > {d}/proj/README && echo old > {d}/proj/run.sh && "
      "echo mine > {d}/proj/mine && ln -s ../../outside {d}/proj/hollow && ln -s ../../outside {d}/proj/ro2";
  const auto setup = [&](const std::string& folder) {
    std::string command = before;
    // Each {d} is three characters long, and the search starts again from the beginning after a
    // replacement. The folder name must therefore not contain {d} itself, or the loop would not
    // end.
    for (std::size_t at; (at = command.find("{d}")) != std::string::npos;) command.replace(at, 3, folder);
    return command;
  };
  for (const Overwrite policy : {Overwrite::Replace, Overwrite::Skip, Overwrite::Rename}) {
    SCOPED_TRACE(static_cast<int>(policy));
    // The first chmod fails on the first round, when neither folder exists. The semicolons let the
    // chain go on, and only the setup commands at the end decide whether make succeeds.
    make("chmod -R u+w one two 2>/dev/null; rm -rf one two; " + setup("one") + " && " + setup("two"));
    const ExtractOutcome two = two_pass(dir / "p.tar.gz", dir / "two", policy);
    const ExtractOutcome one = one_pass(dir / "p.tar.gz", dir / "one", policy);
    EXPECT_EQ(tree_of(dir / "one"), tree_of(dir / "two"));
    EXPECT_EQ(said(one, dir / "one"), said(two, dir / "two"));
    EXPECT_EQ(one.files_ok, two.files_ok);
    EXPECT_EQ(one.skipped, two.skipped);
    // From inside one/proj or two/proj, ../../outside leads to this folder. It stays empty only if
    // neither run writes through the planted link at hollow.
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    EXPECT_TRUE(leftovers(dir.path()).empty());
  }
  make("chmod -R u+w one two");
}

TEST_F(OnePass, ItemsLeftOutStayOutWithTheirLines) {
  fixture::python(dir.path(), R"(
import io, tarfile
with tarfile.open('h.tar.gz', 'w:gz') as t:
    for name, data in (('keep.txt', b'k'), ('setup.exe', b'MZ'), ('../up.txt', b'u'), ('sub/ok.txt', b'o')):
        info = tarfile.TarInfo(name); info.size = len(data); t.addfile(info, io.BytesIO(data))
    info = tarfile.TarInfo('out'); info.type = tarfile.SYMTYPE; info.linkname = '../../x'; t.addfile(info)
)");
  auto opened = open_archive(dir / "h.tar.gz", std::nullopt);
  ASSERT_TRUE(opened.has_value());
  std::vector<std::uint32_t> kept;
  for (const auto& item : opened->items) {
    // The indices come from the opened listing but are later applied to the staged one as well,
    // which works only while both number their items alike. setup.exe, ../up.txt and the link out
    // are left unselected.
    if (item.path == "keep.txt" || item.path == "sub/ok.txt") kept.push_back(item.index);
  }
  const ExtractOutcome two = two_pass(dir / "h.tar.gz", dir / "two", Overwrite::Replace, kept);
  auto staged = stage_tarball(dir / "h.tar.gz", dir.path(), std::make_shared<JobControl>());
  ASSERT_NE(staged, nullptr);
  ExtractOptions options;
  options.destination = dir / "one";
  options.selection = kept;
  const ExtractOutcome one = place_staged(*staged, options, std::make_shared<JobControl>());
  EXPECT_EQ(tree_of(dir / "one"), tree_of(dir / "two"));
  EXPECT_EQ(said(one, dir / "one"), said(two, dir / "two"));
  EXPECT_EQ(one.files_ok, 2u);
  // Once the items are placed, the staging path is expected to be empty, which tells that the
  // staged folder has been given up.
  EXPECT_EQ(staged->staging(), fs::path());
  EXPECT_TRUE(leftovers(dir.path()).empty());
}

TEST_F(OnePass, ADestinationWhoseFoldersDoNotExistYetIsStagedAboveThem) {
  make("tar cJf p.tar.xz proj");
  // None of a, a/b and a/b/c exists yet, so the nearest existing folder above the destination is
  // dir itself.
  EXPECT_EQ(staging_parent_for(dir / "a/b/c"), dir.path());
  auto outcome = one_pass(dir / "p.tar.xz", dir / "a/b/c");
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors).front();
  fs::remove_all(dir / "two");
  two_pass(dir / "p.tar.xz", dir / "two");
  EXPECT_EQ(tree_of(dir / "a/b/c"), tree_of(dir / "two"));
  EXPECT_TRUE(leftovers(dir.path()).empty());
  make("chmod -R u+w a two");
}

TEST_F(OnePass, TheDownloadMarkGoesOntoEveryFileMovedIn) {
  if (!platform::supports_user_attributes(dir.path())) GTEST_SKIP() << "no user extended attributes here";
  make("tar czf p.tar.gz proj && mkdir -p kept/proj && echo old > kept/proj/README");
  const std::string url = "https://example.org/p.tar.gz";
  // The length passed is that of the text without a terminating zero, and the flags value 0
  // creates the attribute or replaces an existing one.
  ASSERT_EQ(::setxattr((dir / "p.tar.gz").c_str(), "user.xdg.origin.url", url.data(), url.size(), 0), 0);
  // Into a new folder (moved as a whole) and into one that exists (moved file by file).
  for (const char* into : {"fresh", "kept"}) {
    SCOPED_TRACE(into);
    one_pass(dir / "p.tar.gz", dir / into);
    // In kept, README replaces an older file while ro is still new, so both cases occur in one
    // run. inside.txt also lies in a folder that ends up read-only, and the third name is not
    // ASCII.
    for (const char* file : {"proj/README", "proj/ro/inside.txt", "proj/Relatório 日本語.txt"}) {
      const auto mark = platform::read_download_mark(dir / into / file);
      ASSERT_EQ(mark.size(), 1u) << file;
      EXPECT_EQ(mark[0], (std::pair<std::string, std::string>{"user.xdg.origin.url", url}));
    }
  }
  make("chmod -R u+w fresh kept");
}

TEST_F(OnePass, ACutTarballReportsWhatWasRead) {
  // Random bytes do not compress, so noise.bin takes about 20000 bytes of the archive. If the rest
  // adds 1000, the cut at two thirds falls near 14000, inside the noise whichever order tar visits
  // the files in.
  make("head -c 20000 /dev/urandom > proj/noise.bin && tar czf p.tar.gz proj");
  const std::string bytes = fixture::read_file(dir / "p.tar.gz");
  fixture::write_file(dir / "cut.tar.gz", bytes.substr(0, bytes.size() * 2 / 3));
  expect_same_run(dir / "cut.tar.gz");
  // expect_same_run would also pass if both runs kept silent about the damage, so a fresh
  // extraction must say something.
  EXPECT_FALSE(said(one_pass(dir / "cut.tar.gz", dir / "again"), dir / "again").empty());
  make("chmod -R u+w one two again");
}

}  // namespace
