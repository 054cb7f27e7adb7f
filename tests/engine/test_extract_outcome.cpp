// What a run reports: which files count as done, what 7z deletion markers
// do, when a wrong password is suspected, and where a picked folder leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

class RunOutcome : public ::testing::Test {
 protected:
  OpenedArchive open(const fs::path& archive) {
    auto opened = open_archive(archive, std::nullopt);
    EXPECT_TRUE(opened.has_value()) << to_text(opened.error());
    return opened ? std::move(*opened) : OpenedArchive{};
  }
  std::vector<std::uint32_t> indices_of(const OpenedArchive& archive, const std::vector<std::string>& paths) {
    std::vector<std::uint32_t> found;
    for (const auto& path : paths) {
      for (const auto& item : archive.items) {
        if (item.path == path) found.push_back(item.index);
      }
    }
    EXPECT_EQ(found.size(), paths.size());
    return found;
  }
  // A solid 7z of thirteen small files f00.txt ... f12.txt.
  fs::path solid_archive() {
    std::string names;
    for (int i = 0; i < 13; ++i) {
      const std::string name = (i < 10 ? "f0" : "f") + std::to_string(i) + ".txt";
      fixture::write_file(dir / "src" / name, "content " + name);
      names += " " + name;
    }
    fixture::seven_zip(dir / "src", dir / "solid.7z", names, "-ms=on");
    return dir / "solid.7z";
  }
  fixture::TempDir dir;
};

// Only files this run was asked for and finished count: not the others the
// engine decodes on the way in a solid block, not files left alone.
TEST_F(RunOutcome, CountsOnlyTheFilesOfThisRunThatWereWrittenOrTested) {
  auto archive = open(solid_archive());
  const auto three = indices_of(archive, {"f03.txt", "f07.txt", "f11.txt"});

  struct Case {
    const char* what;
    bool test;
    Overwrite policy;
    std::uint64_t files_ok;
    std::uint64_t skipped;
  };
  for (const Case& c : {Case{"extract three of a solid block", false, Overwrite::Replace, 3, 0},
                        Case{"test three of a solid block", true, Overwrite::Replace, 3, 0},
                        Case{"one of the three skipped", false, Overwrite::Skip, 2, 1},
                        Case{"one of the three renamed", false, Overwrite::Rename, 3, 0}}) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "out");
    fixture::write_file(dir / "out/f07.txt", "old");
    auto outcome = run_extract(archive, three, dir / "out", c.test, std::nullopt, c.policy,
                               std::make_shared<JobControl>());
    EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
    EXPECT_EQ(outcome.files_ok, c.files_ok);
    EXPECT_EQ(outcome.skipped, c.skipped);
  }
  EXPECT_EQ(fixture::read_file(dir / "out/f07.txt"), "old");
  EXPECT_EQ(fixture::read_file(dir / "out/f07_1.txt"), "content f07.txt");
}

TEST_F(RunOutcome, ANameThatCleansToNothingIsWrittenVisiblyAndSaid) {
  fixture::python(dir.path(), R"(
import zipfile
with zipfile.ZipFile('n.zip', 'w') as z:
    z.writestr('..', 'nowhere')
    z.writestr('ok.txt', 'ok')
)");
  auto archive = open(dir / "n.zip");
  auto outcome = run_extract(archive, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace,
                             std::make_shared<JobControl>());
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
  EXPECT_EQ(outcome.files_ok, 2u);
  EXPECT_EQ(fixture::read_file(dir / "out/_.."), "nowhere");
  EXPECT_EQ(pt_lines(outcome.warnings),
            std::vector<std::string>{"..: nome alterado para poder ser gravado; gravado como " + (dir / "out/_..").string()});
}

// A 7z deletion marker (an update made with -uq3 leaves one for each file
// gone from the disk) neither writes, truncates nor removes anything.
TEST_F(RunOutcome, DeletionMarkersTouchNothingAndGetALineEach) {
  fixture::write_file(dir / "src/d/keep.txt", "keep");
  fixture::write_file(dir / "src/d/gone.txt", "gone");
  fixture::write_file(dir / "src/d/sub/x.txt", "x");
  fixture::seven_zip(dir / "src", dir / "a.7z", "d");
  fs::remove(dir / "src/d/gone.txt");
  fs::remove_all(dir / "src/d/sub");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir / "src").string()) + " && 7z u -bd -y -uq3 " +
                           fixture::quote((dir / "a.7z").string()) + " d"));
  auto archive = open(dir / "a.7z");

  for (Overwrite policy : {Overwrite::Replace, Overwrite::Skip, Overwrite::Rename}) {
    SCOPED_TRACE(static_cast<int>(policy));
    const fs::path out = dir / ("out" + std::to_string(static_cast<int>(policy)));
    fixture::write_file(out / "d/gone.txt", "precious");
    fixture::write_file(out / "d/sub/x.txt", "precious too");
    auto outcome = run_extract(archive, std::nullopt, out, false, std::nullopt, policy,
                               std::make_shared<JobControl>());
    EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
    EXPECT_EQ(outcome.files_ok, 1u);
    EXPECT_EQ(fixture::read_file(out / "d/keep.txt"), "keep");
    EXPECT_EQ(fixture::read_file(out / "d/gone.txt"), "precious");
    EXPECT_EQ(fixture::read_file(out / "d/sub/x.txt"), "precious too");
    EXPECT_FALSE(fs::exists(out / "d/gone_1.txt"));
    ASSERT_EQ(outcome.warnings.size(), 3u);
    for (const auto& line : pt_lines(outcome.warnings)) EXPECT_NE(line.find("marca de exclusão"), std::string::npos) << line;
  }
  // Nothing to test either: only the real file counts.
  auto tested = run_extract(archive, std::nullopt, ".", true, std::nullopt, Overwrite::Replace,
                            std::make_shared<JobControl>());
  EXPECT_TRUE(tested.errors.empty());
  EXPECT_EQ(tested.files_ok, 1u);
}

// Bad data in an item stored in the clear is damage, whatever password the
// run has; only encrypted items failing suggest a wrong password.
TEST_F(RunOutcome, OnlyEncryptedItemsFailingSuggestAWrongPassword) {
  fixture::write_file(dir / "src/plain.txt", std::string(2000, 'p'));
  fixture::write_file(dir / "src/secret.txt", "secret text");
  fixture::seven_zip(dir / "src", dir / "m.zip", "plain.txt", "-tzip -mx0");
  fixture::seven_zip(dir / "src", dir / "m.zip", "secret.txt", "-tzip -psecret");
  std::string bytes = fixture::read_file(dir / "m.zip");
  const auto at = bytes.find(std::string(100, 'p'));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 50] = 'X';
  fixture::write_file(dir / "m.zip", bytes);
  auto archive = open(dir / "m.zip");

  auto right = run_extract(archive, std::nullopt, dir / "out", true, "secret", Overwrite::Replace,
                           std::make_shared<JobControl>());
  EXPECT_EQ(pt_lines(right.errors), std::vector<std::string>{"plain.txt: erro de CRC"});
  EXPECT_FALSE(right.wrong_password);
  EXPECT_EQ(right.files_ok, 1u);

  auto wrong = run_extract(archive, std::nullopt, dir / "out", true, "wrong", Overwrite::Replace,
                           std::make_shared<JobControl>());
  EXPECT_EQ(wrong.errors.size(), 2u);
  EXPECT_TRUE(wrong.wrong_password);
}

// A folder the program picked is never reached through a link, even one
// planted after the pick; one the user chose is used as given.
TEST_F(RunOutcome, APickedDestinationIsNeverReachedThroughALink) {
  fixture::write_file(dir / "src/a.txt", "a");
  fixture::seven_zip(dir / "src", dir / "a.zip", "a.txt");
  auto archive = open(dir / "a.zip");
  fs::create_directories(dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", dir / "photos");

  auto picked = run_extract(archive, std::nullopt, dir / "photos", false, std::nullopt, Overwrite::Replace,
                            std::make_shared<JobControl>(), true);
  ASSERT_EQ(picked.errors.size(), 1u);
  EXPECT_EQ(pt_lines(picked.errors)[0], (dir / "photos/a.txt").string() + ": o caminho passa por um link simbólico; item não extraído");
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));

  // Missing or a real folder: made or used as usual.
  for (const char* name : {"new", "new"}) {
    auto made = run_extract(archive, std::nullopt, dir / name, false, std::nullopt, Overwrite::Replace,
                            std::make_shared<JobControl>(), true);
    EXPECT_TRUE(made.errors.empty()) << pt_lines(made.errors)[0];
    EXPECT_EQ(fixture::read_file(dir / name / "a.txt"), "a");
  }

  auto chosen = run_extract(archive, std::nullopt, dir / "photos", false, std::nullopt, Overwrite::Replace,
                            std::make_shared<JobControl>());
  EXPECT_TRUE(chosen.errors.empty()) << pt_lines(chosen.errors)[0];
  EXPECT_EQ(fixture::read_file(dir / "elsewhere/a.txt"), "a");
}

}  // namespace
