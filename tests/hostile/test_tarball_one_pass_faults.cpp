// A tarball read once stages hostile items, cancels, refusals and full
// disks beside the destination: none of it may reach the destination or
// outside it, the staging folder never outlives the run, and the lines are
// those of the usual run.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "engine/archive_fixture.h"
#include "engine/extract_staged.h"
#include "engine/one_pass_fixture.h"
#include "engine/open_archive.h"
#include "fault_fixture.h"

namespace fs = std::filesystem;
using one_pass::leftovers;
using one_pass::said;
using one_pass::tree_of;

using fault::noise;

namespace {

// Gives the reference result that the one-pass extraction is compared with. An archive that does
// not open records a failure and gives an empty outcome, so the dereference is not reached. ASSERT
// could not be used here, because it returns without a value.
ExtractOutcome usual_run(const fs::path& archive, const fs::path& destination) {
  auto opened = open_archive(archive, std::nullopt);
  EXPECT_TRUE(opened.has_value());
  if (!opened) return {};
  return run_extract(*opened, std::nullopt, destination, false, std::nullopt, Overwrite::Replace,
                     std::make_shared<JobControl>());
}

TEST(OnePassHostile, TraversalAndLinksOutAreRefusedAsTheUsualRunRefusesThem) {
  fixture::TempDir dir;
  fs::create_directories(dir / "victim");
  // Member order matters. The links come before the members whose paths run through them (abs
  // before abs/pwned.txt, in before in/through.txt), so a link could already be in place when such
  // a member is written. dup.txt comes twice, so both runs also meet a name they have seen before.
  fixture::python(dir.path(), R"(
import io, os, tarfile
victim = os.path.abspath('victim')
def add(t, name, data=b'', kind=tarfile.REGTYPE, link=''):
    info = tarfile.TarInfo(name); info.type = kind; info.linkname = link
    info.size = len(data) if kind == tarfile.REGTYPE else 0
    t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
for mode in ('gz', 'xz', 'bz2'):
    with tarfile.open('h.tar.' + mode, 'w:' + mode, format=tarfile.GNU_FORMAT) as t:
        add(t, '../evil.txt', b'e')
        add(t, '/abs.txt', b'a')
        add(t, 'a/../../up.txt', b'u')
        add(t, 'esc', kind=tarfile.SYMTYPE, link='../../victim')
        add(t, 'abs', kind=tarfile.SYMTYPE, link=victim)
        add(t, 'abs/pwned.txt', b'p')
        add(t, 'esc/pwned.txt', b'p')
        add(t, 'sub/keep.txt', b'k')
        add(t, 'in', kind=tarfile.SYMTYPE, link='sub')
        add(t, 'in/through.txt', b't')
        add(t, 'hl', kind=tarfile.LNKTYPE, link='/etc/passwd')
        add(t, 'dup.txt', b'1')
        add(t, 'dup.txt', b'2')
        add(t, 'fifo', kind=tarfile.FIFOTYPE)
        add(t, 'dev', kind=tarfile.CHRTYPE)
)");
  for (const char* archive : {"h.tar.gz", "h.tar.xz", "h.tar.bz2"}) {
    SCOPED_TRACE(archive);
    fs::remove_all(dir / "one");
    fs::remove_all(dir / "two");
    const ExtractOutcome two = usual_run(dir / archive, dir / "two");
    auto one = extract_tarball_once(dir / archive, dir / "one", Overwrite::Replace, std::make_shared<JobControl>());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(tree_of(dir / "one"), tree_of(dir / "two"));
    EXPECT_EQ(said(*one, dir / "one"), said(two, dir / "two"));
    // Two empty lists would compare equal as well, so this makes sure that refusals were reported
    // at all.
    EXPECT_FALSE(one->errors.empty());
    EXPECT_TRUE(fs::is_empty(dir / "victim"));
    // An exact listing catches an escape by one level: from one/, both ../evil.txt and
    // a/../../up.txt would land here. A staging folder left beside the destination would show up
    // as an extra name too.
    EXPECT_EQ(fixture::names_in(dir.path()), (std::vector<std::string>{"h.tar.bz2", "h.tar.gz", "h.tar.xz", "one", "two", "victim"}));
  }
}

class OnePassStops : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixed seed gives the same bytes in each run. 150 files of 60000 bytes make 9,000,000
    // bytes to stage, in five byte values, so gzip cannot shrink them as far as a constant run.
    std::mt19937 random(7);
    for (int i = 0; i < 150; ++i) {
      std::string bytes(60000, '\0');
      for (char& c : bytes) c = static_cast<char>(random() % 5);
      fixture::write_file(dir / "src/proj" / ("f" + std::to_string(i) + ".bin"), bytes);
    }
    // Running tar from src makes the member names start at proj/, so proj/f1.bin in the archive
    // meets the user's file in out/. A fatal failure in SetUp also skips the test body.
    ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && tar czf ../p.tar.gz proj"));
    fixture::write_file(dir / "out/proj/f1.bin", "the user's own");
  }
  // Names alone would miss a file replaced in place, so the content of f1.bin is compared as well.
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  void expect_nothing_moved() {
    EXPECT_EQ(fixture::names_in(dir / "out"), std::vector<std::string>{"proj"});
    EXPECT_EQ(fixture::names_in(dir / "out/proj"), std::vector<std::string>{"f1.bin"});
    EXPECT_EQ(fixture::read_file(dir / "out/proj/f1.bin"), "the user's own");
    EXPECT_TRUE(leftovers(dir.path()).empty()) << leftovers(dir.path()).front();
  }
  fixture::TempDir dir;
};

TEST_F(OnePassStops, ACancelWhileStagingLeavesNothing) {
  for (const std::uint64_t after : {0u, 1u, 60u}) {
    SCOPED_TRACE(after);
    auto job = std::make_shared<JobControl>();
    // The thread holds references to after and job, so it has to be joined before the loop round
    // ends. The result of its wait is dropped: the cancel is requested even if the count is not
    // reached in time.
    std::thread canceller([&] {
      (void)fault::eventually([&] { return job->files_done.load() >= after; }, std::chrono::seconds(20));
      // Only the round with 60 sets pause before cancelling: a paused staging must still notice
      // the cancel, or stage_tarball would not return.
      job->pause.store(after == 60);
      job->request_cancel();
    });
    // Joining first makes certain that the cancel is already set when staging starts.
    if (after == 0) canceller.join();
    auto staged = stage_tarball(dir / "p.tar.gz", dir / "out", job);
    if (canceller.joinable()) canceller.join();
    ASSERT_NE(staged, nullptr);
    EXPECT_TRUE(staged->outcome.cancelled);
    // A cancelled stage is still an object, not null, but it has no folder to name. Handing it to
    // place_staged must report the cancel again and place nothing.
    EXPECT_EQ(staged->staging(), fs::path());
    ExtractOptions options;
    options.destination = dir / "out";
    EXPECT_TRUE(place_staged(*staged, options, job).cancelled);
    expect_nothing_moved();
  }
}

TEST_F(OnePassStops, ARefusedRunLeavesNothing) {
  auto staged = stage_tarball(dir / "p.tar.gz", dir / "out", std::make_shared<JobControl>());
  ASSERT_NE(staged, nullptr);
  EXPECT_FALSE(staged->outcome.cancelled);
  // The path is copied out because the object that owns the folder is destroyed below. Finding
  // f100.bin there first shows that the later absence comes from the reset.
  const fs::path staging = staged->staging();
  EXPECT_TRUE(staging.filename().string().starts_with(std::string(kStagingPrefix)));
  EXPECT_TRUE(fs::exists(staging / "proj/f100.bin"));
  // The overwrite question or the warning answered Cancel.
  staged.reset();
  EXPECT_FALSE(fs::exists(staging));
  expect_nothing_moved();
}

TEST(OnePassFullDisk, AFullDiskStopsStagingAndSaysWhatWasNotWritten) {
  // The disk has 2 << 20 = 2,097,152 bytes and big.bin takes 3 << 20 = 3,145,728, so it cannot fit
  // even alone.
  fault::Tmpfs disk(2 << 20);
  SKIP_UNLESS_MOUNTED(disk);
  fixture::TempDir dir;
  fixture::write_file(dir / "src/proj/small.txt", "small");
  fixture::write_file(dir / "src/proj/big.bin", noise(3 << 20, 4));
  fixture::write_file(dir / "src/proj/last.txt", "last");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) +
                           " && tar czf ../p.tar.gz proj/small.txt proj/big.bin proj/last.txt && tar cjf ../p.tar.bz2 proj"));
  fixture::write_file(disk / "out/proj/small.txt", "the user's own");
  // A gzip says how big its tar is: one too big is left to the usual run,
  // whose check before extracting warns.
  EXPECT_EQ(stage_tarball(dir / "p.tar.gz", disk.path(), std::make_shared<JobControl>()), nullptr);

  // A bzip2 does not: staging finds out.
  auto outcome = extract_tarball_once(dir / "p.tar.bz2", disk / "out", Overwrite::Replace, std::make_shared<JobControl>());
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->cancelled);
  const auto lines = pt_lines(outcome->errors);
  ASSERT_FALSE(lines.empty());
  // The line has to name the file at its destination, although the write that failed was in the
  // staging folder.
  EXPECT_NE(lines.front().find((disk / "out/proj/big.bin").string() + ": não foi possível gravar"), std::string::npos)
      << lines.front();
  const auto full = std::find_if(outcome->errors.begin(), outcome->errors.end(),
                                 [](const EngineError& line) { return line.code == EngineErrc::disk_full; });
  ASSERT_NE(full, outcome->errors.end());
  EXPECT_EQ(full->path, (disk / "out").string());
  // n is 3, the number of files in the archive, and files_ok is 0: files small enough to fit count
  // as not written too, because nothing from a stage that filled the disk is placed.
  EXPECT_EQ(full->values, (EngineError::Values{{"n", "3"}}));
  EXPECT_EQ(outcome->files_ok, 0u);
  EXPECT_EQ(fixture::names_in(disk / "out/proj"), std::vector<std::string>{"small.txt"});
  EXPECT_EQ(fixture::read_file(disk / "out/proj/small.txt"), "the user's own");
  EXPECT_TRUE(leftovers(disk.path()).empty()) << leftovers(disk.path()).front();
}

// A destination that is a file system of its own: staging beside it would
// need a copy across file systems, so the staging folder goes inside it.
TEST(OnePassMountPoint, AMountedDestinationHoldsItsOwnStagingFolder) {
  fault::Tmpfs disk(8 << 20);
  SKIP_UNLESS_MOUNTED(disk);
  fixture::TempDir dir;
  fixture::write_file(dir / "src/proj/a.txt", "a");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && tar cJf ../p.tar.xz proj"));
  EXPECT_EQ(staging_parent_for(disk.path()), disk.path());
  auto outcome = extract_tarball_once(dir / "p.tar.xz", disk.path(), Overwrite::Replace, std::make_shared<JobControl>());
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->errors.empty()) << pt_lines(outcome->errors).front();
  EXPECT_EQ(fixture::read_file(disk / "proj/a.txt"), "a");
  // The staging folder was inside the destination during the run, so this listing also shows that
  // it was removed.
  EXPECT_EQ(fixture::names_in(disk.path()), std::vector<std::string>{"proj"});
}

}  // namespace
