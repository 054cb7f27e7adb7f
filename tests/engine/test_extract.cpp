#include "engine/extract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <thread>

#include "archive_fixture.h"
#include "platform/xattr.h"
#include "engine/error_lines.h"

using fixture::TempDir;
namespace fs = std::filesystem;

class Extract : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "src/a.txt", "alpha");
    fixture::write_file(dir / "src/sub/b.txt", std::string(5000, 'b'));
  }
  OpenedArchive open(const fs::path& archive, std::optional<std::string> password = std::nullopt) {
    auto opened = open_archive(archive, password);
    EXPECT_TRUE(opened.has_value()) << to_text(opened.error());
    return opened ? std::move(*opened) : OpenedArchive{};
  }
  ExtractOutcome extract(OpenedArchive& archive, Overwrite policy = Overwrite::Replace,
                         std::optional<std::string> password = std::nullopt,
                         std::optional<std::vector<std::uint32_t>> selection = std::nullopt) {
    return run_extract(archive, selection, dir / "out", false, password, policy, job);
  }
  std::uint32_t index_of(const OpenedArchive& archive, const std::string& path) {
    for (const auto& item : archive.items) {
      if (item.path == path) return item.index;
    }
    ADD_FAILURE() << path;
    return 0;
  }
  std::vector<std::string> files_under(const fs::path& root) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      found.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  TempDir dir;
  std::shared_ptr<JobControl> job = std::make_shared<JobControl>();
};

TEST_F(Extract, WritesEveryItemWithItsContentAndTime) {
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");
  auto archive = open(dir / "t.7z");
  auto outcome = extract(archive);
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(outcome.files_ok, 2u);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.destination, (dir / "out").string());
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "alpha");
  EXPECT_EQ(fixture::read_file(dir / "out/sub/b.txt"), std::string(5000, 'b'));
  EXPECT_EQ(job->files_done.load(), 2u);
  EXPECT_EQ(outcome.total_bytes, job->total.load());
  // The archive keeps 100 ns steps.
  const auto drift = fs::last_write_time(dir / "out/a.txt") - fs::last_write_time(dir / "src/a.txt");
  EXPECT_LT(std::chrono::abs(drift), std::chrono::microseconds(1));
  const auto folder_drift = fs::last_write_time(dir / "out/sub") - fs::last_write_time(dir / "src/sub");
  EXPECT_LT(std::chrono::abs(folder_drift), std::chrono::microseconds(1));
}

TEST_F(Extract, TestRunWritesNothingAndCountsGoodFiles) {
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");
  auto archive = open(dir / "t.7z");
  auto outcome = run_extract(archive, std::nullopt, dir / "never", true, std::nullopt, Overwrite::Replace, job);
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(outcome.files_ok, 2u);
  EXPECT_FALSE(fs::exists(dir / "never"));
}

TEST_F(Extract, SkipLeavesTheOldFileAlone) {
  fixture::seven_zip(dir / "src", dir / "t.zip", "a.txt");
  fixture::write_file(dir / "out/a.txt", "old");
  auto archive = open(dir / "t.zip");
  auto outcome = extract(archive, Overwrite::Skip);
  EXPECT_EQ(outcome.skipped, 1u);
  EXPECT_EQ(outcome.files_ok, 0u);  // left alone, not written
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "old");
}

TEST_F(Extract, RenameTakesTheNextFreeName) {
  fixture::seven_zip(dir / "src", dir / "t.zip", "a.txt");
  fixture::write_file(dir / "out/a.txt", "old");
  fixture::write_file(dir / "out/a_1.txt", "older");
  auto archive = open(dir / "t.zip");
  auto outcome = extract(archive, Overwrite::Rename);
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(fixture::read_file(dir / "out/a_2.txt"), "alpha");
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "old");
}

TEST_F(Extract, ReplaceSwapsInTheNewFileOnlyWhenItIsGood) {
  fixture::seven_zip(dir / "src", dir / "p.zip", "a.txt", "-psecret");
  fixture::write_file(dir / "out/a.txt", "precious");
  auto archive = open(dir / "p.zip");

  auto failed = extract(archive, Overwrite::Replace, "wrong");
  ASSERT_EQ(failed.errors.size(), 1u);
  EXPECT_EQ(pt_lines(failed.errors)[0].rfind("a.txt: ", 0), 0u) << pt_lines(failed.errors)[0];
  EXPECT_TRUE(failed.wrong_password);
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "precious");
  EXPECT_EQ(files_under(dir / "out"), std::vector<std::string>{"a.txt"});  // no temporary left behind

  auto good = extract(archive, Overwrite::Replace, "secret");
  EXPECT_TRUE(good.errors.empty());
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "alpha");
  EXPECT_EQ(files_under(dir / "out"), std::vector<std::string>{"a.txt"});
}

TEST_F(Extract, MissingPasswordIsAFailureNotACancel) {
  fixture::seven_zip(dir / "src", dir / "p.7z", "a.txt", "-psecret");
  auto archive = open(dir / "p.7z");
  for (bool test : {false, true}) {
    auto outcome = run_extract(archive, std::nullopt, dir / "out", test, std::nullopt, Overwrite::Replace, job);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_TRUE(outcome.wrong_password);
    // 7z asks before it names an item, so the line names the archive.
    EXPECT_EQ(pt_lines(outcome.errors), std::vector<std::string>{(dir / "p.7z").string() + ": senha necessária"});
  }
}

TEST_F(Extract, CorruptDataGivesAPerItemLineAndNoWrongPasswordForAnItemInTheClear) {
  fixture::write_file(dir / "src/c.txt", std::string(2000, 'c'));
  fixture::seven_zip(dir / "src", dir / "s.zip", "c.txt", "-mx0");
  std::string bytes = fixture::read_file(dir / "s.zip");
  const auto at = bytes.find(std::string(100, 'c'));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 50] = 'X';
  fixture::write_file(dir / "s.zip", bytes);
  auto archive = open(dir / "s.zip");

  auto plain = extract(archive);
  ASSERT_EQ(plain.errors.size(), 1u);
  EXPECT_EQ(pt_lines(plain.errors)[0], "c.txt: erro de CRC");
  EXPECT_FALSE(plain.wrong_password);
  EXPECT_EQ(plain.files_ok, 0u);

  // A password given for a run does not make damage in a clear item look
  // like a wrong password.
  auto with_password = extract(archive, Overwrite::Replace, "any");
  EXPECT_EQ(pt_lines(with_password.errors), pt_lines(plain.errors));
  EXPECT_FALSE(with_password.wrong_password);
}

TEST_F(Extract, TruncatedArchiveKeepsWhatIsWholeAndNamesTheCutItem) {
  fixture::python(dir.path(), R"(
import tarfile, io
with tarfile.open('t.tar', 'w') as t:
    for n in range(3):
        info = tarfile.TarInfo(f'f{n}'); info.size = 5000
        t.addfile(info, io.BytesIO(b'x' * 5000))
data = open('t.tar', 'rb').read()
open('cut.tar', 'wb').write(data[:9000])
)");
  auto archive = open(dir / "cut.tar");
  auto outcome = extract(archive);
  EXPECT_EQ(outcome.files_ok, 1u);
  ASSERT_EQ(outcome.errors.size(), 2u);
  EXPECT_EQ(pt_lines(outcome.errors)[0], "f1: erro nos dados");
  EXPECT_EQ(pt_lines(outcome.errors)[1], (dir / "cut.tar").string() + ": fim inesperado do arquivo (está incompleto)");
  EXPECT_EQ(fixture::read_file(dir / "out/f0"), std::string(5000, 'x'));
}

TEST_F(Extract, SelectionIsSortedAndDeduplicated) {
  fixture::write_file(dir / "src/c.txt", "c");
  fixture::seven_zip(dir / "src", dir / "t.zip", "a.txt c.txt sub");
  auto archive = open(dir / "t.zip");
  const auto a = index_of(archive, "a.txt");
  const auto c = index_of(archive, "c.txt");
  auto outcome = extract(archive, Overwrite::Replace, std::nullopt, std::vector<std::uint32_t>{c, a, c});
  EXPECT_EQ(outcome.files_ok, 2u);
  EXPECT_EQ(files_under(dir / "out"), (std::vector<std::string>{"a.txt", "c.txt"}));
}

TEST_F(Extract, EmptySelectionExtractsNothing) {
  fixture::seven_zip(dir / "src", dir / "t.zip", "a.txt");
  auto archive = open(dir / "t.zip");
  auto outcome = extract(archive, Overwrite::Replace, std::nullopt, std::vector<std::uint32_t>{});
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(outcome.files_ok, 0u);
  EXPECT_TRUE(files_under(dir / "out").empty());
}

TEST_F(Extract, HostileNamesStayInsideTheDestination) {
  fixture::python(dir.path(), R"(
import zipfile
with zipfile.ZipFile('evil.zip', 'w') as z:
    for name in ['../../up.txt', '/abs/root.txt', 'C:/drive.txt', 'back\\slash.txt',
                 'ctl\x01name.txt', '..', 'ok/../../x.txt', 'dots/.../y.txt']:
        z.writestr(name, 'data')
)");
  auto archive = open(dir / "evil.zip");
  auto outcome = extract(archive);
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
  // A backslash in a zip made on Unix is part of the name; ".." is written
  // visibly, not dropped.
  EXPECT_EQ(files_under(dir / "out"),
            (std::vector<std::string>{"_..", "abs", "abs/root.txt", "back\\slash.txt", "ctl_name.txt", "dots",
                                      "dots/...", "dots/.../y.txt", "drive.txt", "ok", "ok/x.txt", "up.txt"}));
  EXPECT_EQ(outcome.files_ok, 8u);
  // Every name that had to change says so: the climbs, the drive, the
  // control character and "..".
  EXPECT_EQ(outcome.warnings.size(), 5u);
  EXPECT_FALSE(fs::exists(dir / "up.txt"));
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "up.txt"));
}

TEST_F(Extract, NeverWritesThroughALinkAlreadyInTheDestination) {
  fixture::python(dir.path(), R"(
import zipfile
with zipfile.ZipFile('l.zip', 'w') as z:
    z.writestr('link/inside.txt', 'new')
    z.writestr('target.txt', 'new')
    z.writestr('dangling.txt', 'new')
)");
  fs::create_directories(dir / "outside");
  fixture::write_file(dir / "outside/target.txt", "outside stays");
  fs::create_directories(dir / "out");
  fs::create_directory_symlink(dir / "outside", dir / "out/link");
  fs::create_symlink(dir / "outside/target.txt", dir / "out/target.txt");
  fs::create_symlink(dir / "outside/dangling.txt", dir / "out/dangling.txt");

  auto archive = open(dir / "l.zip");
  auto outcome = extract(archive, Overwrite::Replace);
  EXPECT_EQ(fs::directory_iterator(dir / "outside")->path().filename(), "target.txt");
  EXPECT_EQ(fixture::read_file(dir / "outside/target.txt"), "outside stays");
  EXPECT_FALSE(fs::exists(dir / "outside/inside.txt"));
  EXPECT_FALSE(fs::exists(dir / "outside/dangling.txt"));
  // Each file link, dangling or not, was replaced by the new file as an
  // entry; the folder link failed with a line.
  for (const char* name : {"out/target.txt", "out/dangling.txt"}) {
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(fixture::read_file(dir / name), "new") << name;
  }
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_NE(pt_lines(outcome.errors)[0].find("link simbólico"), std::string::npos) << pt_lines(outcome.errors)[0];
}

TEST_F(Extract, ADestinationThatIsAFileFailsTheRunWithOneLine) {
  fixture::seven_zip(dir / "src", dir / "t.zip", "a.txt sub");
  fixture::write_file(dir / "out", "a file");
  auto archive = open(dir / "t.zip");
  auto outcome = extract(archive);
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(pt_lines(outcome.errors)[0], "Não é possível gravar em " + (dir / "out").string() + ": Not a directory");
  EXPECT_EQ(outcome.files_ok, 0u);
  EXPECT_EQ(fixture::read_file(dir / "out"), "a file");
}

TEST_F(Extract, RestoresPermissionBitsButNeverSpecialOnes) {
  fixture::python(dir.path(), R"(
import tarfile, io
with tarfile.open('p.tar', 'w') as t:
    for name, mode in [('run.sh', 0o755), ('suid', 0o4755), ('secret', 0o600)]:
        info = tarfile.TarInfo(name)
        info.size = 2
        info.mode = mode
        t.addfile(info, io.BytesIO(b'hi'))
)");
  auto archive = open(dir / "p.tar");
  auto outcome = extract(archive);
  EXPECT_TRUE(outcome.errors.empty());
  const auto mode = [&](const char* name) {
    struct stat info {};
    ::stat((dir / "out" / name).c_str(), &info);
    return info.st_mode & 07777;
  };
  const unsigned mask = platform::current_umask();
  EXPECT_EQ(mode("run.sh"), 0755u & ~mask);
  EXPECT_EQ(mode("suid"), 0755u & ~mask);
  EXPECT_EQ(mode("secret"), 0600u);
}

TEST_F(Extract, ItemWithoutATimeKeepsTheTimeOfExtraction) {
  fs::last_write_time(dir / "src/a.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt", "-mtm=off");
  auto archive = open(dir / "t.7z");
  ASSERT_EQ(archive.items[0].modified, 0u);
  const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(5);
  extract(archive);
  EXPECT_GT(fs::last_write_time(dir / "out/a.txt"), before);
}

TEST_F(Extract, CopiesTheDownloadMarkOntoEveryFile) {
  if (!platform::supports_user_attributes(dir.path())) GTEST_SKIP() << "no user extended attributes here";
  fixture::seven_zip(dir / "src", dir / "t.zip", "a.txt sub");
  const std::string url = "https://example.org/t.zip";
  ASSERT_EQ(::setxattr((dir / "t.zip").c_str(), "user.xdg.origin.url", url.data(), url.size(), 0), 0);
  auto archive = open(dir / "t.zip");
  extract(archive);
  for (const char* file : {"out/a.txt", "out/sub/b.txt"}) {
    const auto mark = platform::read_download_mark(dir / file);
    ASSERT_EQ(mark.size(), 1u) << file;
    EXPECT_EQ(mark[0], (std::pair<std::string, std::string>{"user.xdg.origin.url", url}));
  }

  fixture::seven_zip(dir / "src", dir / "plain.zip", "a.txt");
  auto plain = open(dir / "plain.zip");
  run_extract(plain, std::nullopt, dir / "out2", false, std::nullopt, Overwrite::Replace, job);
  EXPECT_TRUE(platform::read_download_mark(dir / "out2/a.txt").empty());
}

TEST_F(Extract, CancelWhilePausedEndsTheRunAsCancelled) {
  fixture::write_file(dir / "src/big.bin", std::string(8 << 20, 'z'));
  fixture::seven_zip(dir / "src", dir / "big.7z", "big.bin a.txt", "-mx1");
  auto archive = open(dir / "big.7z");
  job->request_pause();
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    job->request_cancel();
  });
  auto outcome = extract(archive);
  canceller.join();
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_TRUE(outcome.errors.empty());
}

TEST_F(Extract, DeepAndOddNamesAreHandledWithoutACrash) {
  fixture::python(dir.path(), R"(
import tarfile, io, os
with tarfile.open('deep.tar', 'w', format=tarfile.PAX_FORMAT) as t:
    info = tarfile.TarInfo('/'.join(['d'] * 10000) + '/leaf.txt'); info.size = 1
    t.addfile(info, io.BytesIO(b'x'))
    raw = os.fsdecode(b'bad\xff\xfename.txt')
    info = tarfile.TarInfo(raw); info.size = 1
    t.addfile(info, io.BytesIO(b'y'))
)");
  auto archive = open(dir / "deep.tar");
  ASSERT_EQ(archive.items.size(), 2u);
  auto outcome = extract(archive);
  EXPECT_EQ(outcome.files_ok + outcome.errors.size(), 2u);
  for (const auto& entry : fs::directory_iterator(dir / "out")) {
    EXPECT_TRUE(entry.path().filename() == "d" || entry.path().filename().string().starts_with("bad"));
  }
}
