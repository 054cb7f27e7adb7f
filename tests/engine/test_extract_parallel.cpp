// Extraction and test on several workers against the same run on one: the
// same tree on disk, the same counts and the same lines in the same order,
// the same rules for names already taken, passwords and links.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>

#include "engine/archive_fixture.h"
#include "engine/base_folder.h"
#include "engine/error_lines.h"
#include "engine/extract.h"
#include "engine/extract_parallel.h"
#include "hostile/fault_fixture.h"

namespace fs = std::filesystem;

namespace {

// Everything about a tree a user could notice: kind, content or link
// target, mode and modification time of each entry.
std::map<std::string, std::string> tree_of(const fs::path& root) {
  // Keyed by relative path, so two trees in different folders compare equal, and the map's sorting
  // removes the order in which the disk lists entries.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    // lstat reads the link itself, where stat would describe the file it leads to. st_mode carries
    // both the kind of entry and its permission bits, so a wrong mode shows as a difference.
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::string facts = std::to_string(info.st_mode) + " ";
    // Links must be tested first: is_directory follows them, so a link to a folder would otherwise
    // be recorded as a folder and its target lost.
    if (entry.is_symlink()) {
      facts += "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      // A folder the archive gives no time for has the time it was made.
      const bool restored = info.st_mtim.tv_sec < std::time(nullptr) - 3600;
      // Two runs can make the same folder in different seconds, so a time within the last hour
      // becomes one fixed text. An older one, such as a date from 2020, can only come from the
      // archive and is compared to the second.
      facts += "dir " + (restored ? std::to_string(info.st_mtim.tv_sec) : std::string("made now"));
    } else {
      facts += std::to_string(info.st_mtim.tv_sec) + " " + fixture::read_file(entry.path());
    }
    tree[name] = facts;
  }
  return tree;
}

// The lines of a run into `destination`, with it written as DEST.
std::vector<std::string> lines_in(const std::vector<EngineError>& lines, const std::string& destination) {
  std::vector<std::string> out = pt_lines(lines);
  // An empty text is found at every position, so without this return the loop below would insert
  // DEST at the start of the line forever.
  if (destination.empty()) return out;
  for (std::string& line : out) {
    // Replaces each occurrence in the line. A line naming /tmp/x/one/f_1.txt and one naming
    // /tmp/x/many/f_1.txt both end up with DEST/f_1.txt, so runs into different folders can be
    // compared.
    for (std::size_t at = line.find(destination); at != std::string::npos; at = line.find(destination, at)) {
      line.replace(at, destination.size(), "DEST");
    }
  }
  return out;
}

// `one` is the reference and `many` the run under test. Each list of lines is cleaned with its own
// run's destination, then compared as a vector, so a different order fails as much as a different
// text. Files on disk are not looked at here; callers compare them with tree_of.
void expect_same_outcome(const ExtractOutcome& one, const ExtractOutcome& many) {
  EXPECT_EQ(many.files_ok, one.files_ok);
  EXPECT_EQ(many.skipped, one.skipped);
  EXPECT_EQ(many.total_bytes, one.total_bytes);
  EXPECT_EQ(many.wrong_password, one.wrong_password);
  EXPECT_EQ(many.cancelled, one.cancelled);
  EXPECT_EQ(lines_in(many.errors, many.destination), lines_in(one.errors, one.destination));
  EXPECT_EQ(lines_in(many.warnings, many.destination), lines_in(one.warnings, one.destination));
}

// Runs over all items of the archive, with a new JobControl each time so that no state of an
// earlier run carries over. The fixed `false` before `workers` means the destination counts as
// chosen by the user, not picked by the program.
ExtractOutcome extract(OpenedArchive& archive, const fs::path& to, std::uint32_t workers,
                       Overwrite overwrite = Overwrite::Replace, const std::optional<std::string>& password = {},
                       bool test = false) {
  return run_extract(archive, std::nullopt, to, test, password, overwrite, std::make_shared<JobControl>(), false,
                     workers);
}

// The whole archive into `one` on one worker and into `many` on four: the
// same outcome and the same tree. Gives the run on four.
ExtractOutcome expect_four_as_one(OpenedArchive& archive, const fs::path& one, const fs::path& many,
                                  Overwrite overwrite = Overwrite::Replace) {
  // Both runs use the same opened archive, one after the other. The two destinations must differ
  // and start out alike: a file already in only one of them would change names or counts there and
  // fail the comparison.
  const auto on_one = extract(archive, one, 1, overwrite);
  const auto on_four = extract(archive, many, 4, overwrite);
  expect_same_outcome(on_one, on_four);
  EXPECT_EQ(tree_of(many), tree_of(one));
  return on_four;
}

class ParallelExtract : public ::testing::Test {
 protected:
  // 300 files in six folders, of many sizes, with names the rules change and
  // a name given twice; two stored entries are damaged on the way.
  void make_zip() {
    // The fixed seed gives the same sizes on each run. The damaged entries are stored
    // uncompressed, so their text can be found in the raw bytes; flipping one byte 500 into the
    // 900 breaks the CRC. The search then jumps to the next "PK" header, because continuing inside
    // the same entry would find the repeated text again and flip more bytes.
    fixture::python(dir.path(), R"(
import random, zipfile, time
rng = random.Random(7)
words = b"alpha beta gamma delta archive volume header stream ".split()
with zipfile.ZipFile("a.zip", "w") as z:
    for i in range(300):
        size = rng.choice([0, 10, 900, 5000, 40000, 300000])
        data = b" ".join(rng.choice(words) for _ in range(size // 6))
        info = zipfile.ZipInfo(f"d{i % 6}/f{i:03d}.txt", (2020, 1 + i % 12, 1 + i % 28, 10, 0, 0))
        info.external_attr = (0o100640 if i % 2 else 0o100600) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, data)
        if i in (40, 200):
            z.writestr(zipfile.ZipInfo(f"d{i % 6}/what?{i}.txt"), b"cleaned name")
        if i in (70, 250):
            stored = zipfile.ZipInfo(f"d{i % 6}/damaged{i}.bin")
            z.writestr(stored, b"DAMAGE-ME" * 100)
    z.writestr("d1/f001.txt", b"the same name again")
    z.writestr(zipfile.ZipInfo("empty/"), b"")
data = bytearray(open("a.zip", "rb").read())
at = 0
while True:
    at = data.find(b"DAMAGE-ME", at)
    if at < 0: break
    data[at + 500] ^= 0xFF
    at = data.find(b"PK", at)
open("a.zip", "wb").write(bytes(data))
)");
  }

  fixture::TempDir dir;
};

TEST_F(ParallelExtract, ZipGivesTheTreeAndOutcomeOfOneWorker) {
  make_zip();
  auto archive = open_archive(dir / "a.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  // Without at least two shares, the run on four workers would have nothing to divide and the
  // comparison below would prove nothing.
  ASSERT_GE(parallel_shares(*archive, std::nullopt, 4).size(), 2u) << "the fixture is too small to be shared";

  const auto one = extract(*archive, dir / "one", 1);
  const auto many = extract(*archive, dir / "many", 4);
  // Checks the reference run on its own first: two runs that both missed the damage would still
  // agree with each other.
  ASSERT_EQ(one.errors.size(), 2u) << "two damaged items";
  EXPECT_GE(one.warnings.size(), 1u) << "one name given twice";
  expect_same_outcome(one, many);
  EXPECT_EQ(tree_of(dir / "many"), tree_of(dir / "one"));

  const auto tested_one = extract(*archive, ".", 1, Overwrite::Replace, std::nullopt, true);
  const auto tested_many = extract(*archive, ".", 4, Overwrite::Replace, std::nullopt, true);
  expect_same_outcome(tested_one, tested_many);
  // A test counts the same items as done as an extraction does, so the two damaged ones are absent
  // from both numbers.
  EXPECT_EQ(tested_many.files_ok, one.files_ok);
}

// Rows dragged from the folder d1: its items by their path below it, the
// name given twice and the cleaned name as on one worker, nothing else.
TEST_F(ParallelExtract, ABaseFolderGivesTheTreeOfOneWorker) {
  make_zip();
  auto archive = open_archive(dir / "a.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  const auto below_d1 = [&](const fs::path& to, std::uint32_t workers) {
    return run_extract(*archive, std::nullopt, to, false, std::nullopt, Overwrite::Replace,
                       std::make_shared<JobControl>(), false, workers, "d1");
  };
  // Measured on the items below d1 only, since those are what the runs extract; the whole zip
  // being large enough to share would say nothing about this smaller set.
  ASSERT_GE(parallel_shares(*archive, inside_base_folder(archive->items, std::nullopt, "d1"), 4).size(), 2u);
  const auto one = below_d1(dir / "one", 1);
  const auto many = below_d1(dir / "many", 4);
  expect_same_outcome(one, many);
  const auto tree = tree_of(dir / "one");
  EXPECT_EQ(tree_of(dir / "many"), tree);
  // Of the numbers 0 to 299, fifty leave remainder 1 when divided by 6 (1, 7, ... 295). The extra
  // entries made at 40, 70 and 250 land in d4 and the one at 200 in d2, so only the second
  // f001.txt adds to the fifty.
  EXPECT_EQ(tree.size(), 51u) << "50 files of d1 and the name given twice, under a free name";
  EXPECT_TRUE(tree.contains("f001.txt"));
  EXPECT_TRUE(std::ranges::none_of(tree, [](const auto& entry) { return entry.first.find('/') != std::string::npos; }));
}

TEST_F(ParallelExtract, SevenZipWithManyBlocksGivesTheTreeAndOutcomeOfOneWorker) {
  std::mt19937 random(3);
  for (int i = 0; i < 120; ++i) {
    std::string text;
    const int lines = static_cast<int>(random() % 400);
    for (int line = 0; line < lines; ++line) text += "line " + std::to_string(random() % 1000) + "\n";
    fixture::write_file(dir / "src" / ("p" + std::to_string(i % 5)) / ("n" + std::to_string(i) + ".txt"), text);
  }
  fixture::write_file(dir / "src/empty.txt", "");
  fs::create_directories(dir / "src/hollow");
  // The limit of ten files per solid block spreads the files over about a dozen blocks. Blocks are
  // what can be handed to different workers, as the items of one block decode together.
  fixture::seven_zip(dir / "src", dir / "b.7z", "*", "-mx=1 -ms=10f");
  auto archive = open_archive(dir / "b.7z", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  ASSERT_GE(parallel_shares(*archive, std::nullopt, 4).size(), 2u);

  const auto one = extract(*archive, dir / "one", 1);
  const auto many = extract(*archive, dir / "many", 4);
  EXPECT_TRUE(one.errors.empty()) << pt_lines(one.errors)[0];
  expect_same_outcome(one, many);
  EXPECT_EQ(tree_of(dir / "many"), tree_of(dir / "one"));
  // C++ does not fix which of the two arguments is evaluated first, but the calls never overlap
  // and neither needs the other's result.
  expect_same_outcome(extract(*archive, ".", 1, Overwrite::Replace, std::nullopt, true),
                      extract(*archive, ".", 4, Overwrite::Replace, std::nullopt, true));

  // A selection inside blocks: the blocks still decode whole, only the
  // chosen items are written.
  const std::vector<std::uint32_t> chosen{3, 30, 31, 77, 118};
  // Called directly because the helper above has no parameter for a selection. Items 30 and 31 are
  // neighbours and the rest lie far apart.
  const auto part_one = run_extract(*archive, chosen, dir / "part1", false, std::nullopt, Overwrite::Replace,
                                    std::make_shared<JobControl>(), false, 1);
  const auto part_many = run_extract(*archive, chosen, dir / "part4", false, std::nullopt, Overwrite::Replace,
                                     std::make_shared<JobControl>(), false, 4);
  expect_same_outcome(part_one, part_many);
  EXPECT_EQ(tree_of(dir / "part4"), tree_of(dir / "part1"));
}

TEST(ParallelShares, OneWorkerWhereItemsDoNotStandAlone) {
  fixture::TempDir dir;
  for (int i = 0; i < 200; ++i) {
    fixture::write_file(dir / "src" / ("f" + std::to_string(i)), std::string(3000, static_cast<char>('a' + i % 26)));
  }
  // With no block limit given, 7z packs these small files into one solid block, which leaves
  // nothing to divide.
  fixture::seven_zip(dir / "src", dir / "solid.7z", "*", "-mx=1");
  fixture::seven_zip(dir / "src", dir / "many.tar", "*", "-ttar");
  // The -k keeps many.tar beside the compressed copy; the cases below open both.
  ASSERT_TRUE(fixture::run("gzip -k " + fixture::quote((dir / "many.tar").string())));
  fixture::seven_zip(dir / "src", dir / "all.zip", "*", "-tzip");
  struct Case {
    const char* name;
    std::uint32_t workers;
    bool shared;
  };
  for (const Case& c : {Case{"solid.7z", 8, false}, Case{"many.tar", 8, false}, Case{"many.tar.gz", 8, false},
                        Case{"all.zip", 1, false}, Case{"all.zip", 8, true}}) {
    auto archive = open_archive(dir / c.name, std::nullopt);
    ASSERT_TRUE(archive.has_value()) << c.name;
    // An empty list and a single share both mean that one worker does the run, so only two or more
    // count as shared.
    EXPECT_EQ(parallel_shares(*archive, std::nullopt, c.workers).size() >= 2, c.shared) << c.name;
  }
  auto zip = open_archive(dir / "all.zip", std::nullopt);
  ASSERT_TRUE(zip.has_value());
  EXPECT_TRUE(parallel_shares(*zip, std::vector<std::uint32_t>{4, 9}, 8).empty()) << "two small files: not worth it";
}

// Many items of one name over a file already there: with Rename, every one
// gets a name of its own (no two workers take one) and the old file stays.
TEST_F(ParallelExtract, RenameGivesEveryItemOfOneNameItsOwnFreeName) {
  fixture::python(dir.path(), R"(
import zipfile
with zipfile.ZipFile("same.zip", "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(400):
        z.writestr(f"other/o{i}.txt", f"other {i}\n" * 200)
        if i % 2 == 0:
            z.writestr("same.txt", f"copy {i}\n")
            z.writestr("SAME.txt", f"shout {i}\n")
)");
  auto archive = open_archive(dir / "same.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  ASSERT_GE(parallel_shares(*archive, std::nullopt, 4).size(), 2u);
  for (const char* to : {"one", "many"}) {
    // Both destinations get the same old files, or the trees could not match. same_7.txt blocks a
    // numbered name in the middle of the sequence, so counting up without looking at the disk
    // would overwrite it.
    fixture::write_file(dir / to / "same.txt", "was here");
    fixture::write_file(dir / to / "same_7.txt", "was here too");
  }
  const auto many = expect_four_as_one(*archive, dir / "one", dir / "many", Overwrite::Rename);

  EXPECT_EQ(fixture::read_file(dir / "many/same.txt"), "was here");
  EXPECT_EQ(fixture::read_file(dir / "many/same_7.txt"), "was here too");
  std::set<std::string> copies;
  for (const auto& entry : fs::directory_iterator(dir / "many")) {
    // The folder `other` is in this listing too and cannot be read as a file, hence the empty text
    // for anything that is not a regular file.
    const std::string content = entry.is_regular_file() ? fixture::read_file(entry.path()) : "";
    if (content.starts_with("copy ")) {
      EXPECT_TRUE(copies.insert(content).second) << "written twice: " << content;
    }
  }
  EXPECT_EQ(copies.size(), 200u) << "every copy under a name of its own";
  // 400 files in `other`, 200 same.txt and 200 SAME.txt: with Rename each one is written and
  // counted.
  EXPECT_EQ(many.files_ok, 800u);
}

TEST_F(ParallelExtract, WrongPasswordOnAnAesZipLeavesNothing) {
  for (int i = 0; i < 150; ++i) fixture::write_file(dir / "src" / ("s" + std::to_string(i) + ".txt"), std::string(4000, 'k'));
  fixture::seven_zip(dir / "src", dir / "aes.zip", "*", "-tzip -mem=AES256 -psecret");
  auto archive = open_archive(dir / "aes.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  ASSERT_GE(parallel_shares(*archive, std::nullopt, 4).size(), 2u);

  const auto one = extract(*archive, dir / "one", 1, Overwrite::Replace, "wrong");
  const auto many = extract(*archive, dir / "many", 4, Overwrite::Replace, "wrong");
  EXPECT_TRUE(many.wrong_password);
  // A wrong password does not end the run at the first failure: each of the 150 items is tried and
  // gets its own error.
  EXPECT_EQ(many.errors.size(), 150u);
  expect_same_outcome(one, many);
  // tree_of also lists folders and throws if its root is missing, so this requires the destination
  // to exist and hold nothing at all.
  EXPECT_TRUE(tree_of(dir / "many").empty()) << "no partial or temporary file";

  const auto right = extract(*archive, dir / "right", 4, Overwrite::Replace, "secret");
  EXPECT_TRUE(right.errors.empty()) << pt_lines(right.errors)[0];
  EXPECT_EQ(right.files_ok, 150u);
  EXPECT_EQ(fixture::read_file(dir / "right/s149.txt"), std::string(4000, 'k'));

  // No password at all: the run stops and says one is needed, as with one worker.
  const auto none_one = extract(*archive, dir / "none1", 1);
  const auto none_many = extract(*archive, dir / "none4", 4);
  EXPECT_TRUE(none_many.wrong_password);
  EXPECT_FALSE(none_many.cancelled);
  ASSERT_FALSE(none_many.errors.empty());
  // Only the last error has to match the run on one worker; how many come before it is left open.
  EXPECT_EQ(none_many.errors.back().code, none_one.errors.back().code);
  EXPECT_TRUE(fault::temporaries(dir / "none4").empty());
}

// Links listed before the files they name, which other workers write: every
// link is made once those are in place, and one that would lead outside is
// refused as with one worker.
TEST_F(ParallelExtract, LinksAreMadeAfterTheItemsTheyName) {
  // Each link entry is marked as made on Unix, with the symlink mode in the upper 16 bits of its
  // attributes and the target as its data. From a/, "../z/last.txt" climbs to the destination and
  // stays inside, while "../../outside" climbs one level above it.
  fixture::python(dir.path(), R"(
import zipfile
def link(z, name, target):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    z.writestr(info, target)
with zipfile.ZipFile("links.zip", "w", zipfile.ZIP_DEFLATED) as z:
    link(z, "a/to_last.txt", "../z/last.txt")
    link(z, "a/escape", "../../outside")
    for i in range(300):
        z.writestr(f"m/f{i}.txt", f"middle {i}\n" * 100)
    z.writestr("z/last.txt", "the last file\n")
    z.writestr("z/copy_of_last.txt", "the last file\n")
    link(z, "z/near", "last.txt")
)");
  auto archive = open_archive(dir / "links.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  ASSERT_GE(parallel_shares(*archive, std::nullopt, 4).size(), 2u);
  const auto many = expect_four_as_one(*archive, dir / "one", dir / "many");
  EXPECT_EQ(fs::read_symlink(dir / "many/a/to_last.txt"), "../z/last.txt");
  EXPECT_EQ(fixture::read_file(dir / "many/a/to_last.txt"), "the last file\n");
  EXPECT_EQ(fixture::read_file(dir / "many/z/near"), "the last file\n");
  // symlink_status looks at the link itself. A plain exists on the path would follow it, and
  // report false for a link that was made but whose target is missing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "many/a/escape")));
  ASSERT_EQ(many.errors.size(), 1u);
  EXPECT_EQ(many.errors[0].code, EngineErrc::link_outside);

  // Info-ZIP's own links (-y keeps them as links), and a hard-linked file
  // it stores as a second copy.
  fs::create_directories(dir / "tree/sub");
  for (int i = 0; i < 200; ++i) fixture::write_file(dir / "tree/sub" / ("g" + std::to_string(i)), std::string(2000, 'g'));
  fixture::write_file(dir / "tree/target.txt", "target\n");
  fs::create_symlink("target.txt", dir / "tree/alink");
  fs::create_hard_link(dir / "tree/target.txt", dir / "tree/hard.txt");
  // Run from inside the tree so the stored names are relative, with the zip written one level up
  // so that it does not become part of what it packs.
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "tree").string()) + " && zip -qry ../infozip.zip ."));
  auto infozip = open_archive(dir / "infozip.zip", std::nullopt);
  ASSERT_TRUE(infozip.has_value());
  expect_four_as_one(*infozip, dir / "zip1", dir / "zip4");
  EXPECT_EQ(fs::read_symlink(dir / "zip4/alink"), "target.txt");
  EXPECT_EQ(fixture::read_file(dir / "zip4/hard.txt"), "target\n");
}

}  // namespace
