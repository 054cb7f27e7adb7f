// What an extraction does with what is already in the destination.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/safety.h"
#include "platform/xattr.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A tar holding the entries in order (names may repeat), made by Python's tarfile.
void make_tar(const fs::path& folder, const std::string& name, const Entries& entries) {
  std::string script = "import tarfile, io\nwith tarfile.open('" + name + "', 'w') as t:\n";
  for (const auto& [path, content] : entries) {
    script += "    info = tarfile.TarInfo(" + fixture::quote(path) + "); info.size = " +
              std::to_string(content.size()) + "\n    t.addfile(info, io.BytesIO(" + fixture::quote(content) +
              ".encode()))\n";
  }
  fixture::python(folder, script);
}

// What sits under `root`: files with their content, folders as "<dir>",
// links as "-> target".
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      found[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      found[name] = "<dir>";
    } else {
      found[name] = fixture::read_file(entry.path());
    }
  }
  return found;
}

struct RenameCase {
  const char* what;
  // Made before the run: content, "<dir>" for a folder, "-> target" for a link.
  std::map<std::string, std::string> before;
  Entries items;
  std::map<std::string, std::string> after;
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.what; }

void make_entries(const fs::path& root, const std::map<std::string, std::string>& entries) {
  fs::create_directories(root);
  for (const auto& [name, content] : entries) {
    if (content == "<dir>") {
      fs::create_directories(root / name);
    } else if (content.starts_with("-> ")) {
      fs::create_symlink(content.substr(3), root / name);
    } else {
      fixture::write_file(root / name, content);
    }
  }
}

class RenamePolicy : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenamePolicy, WritesEachItemUnderAFreeNameAndTouchesNothingElse) {
  const RenameCase& c = GetParam();
  fixture::TempDir dir;
  make_tar(dir.path(), "t.tar", c.items);
  make_entries(dir / "out", c.before);
  auto archive = open_archive(dir / "t.tar", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  auto outcome = run_extract(*archive, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Rename,
                             std::make_shared<JobControl>());
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
  EXPECT_EQ(outcome.files_ok, c.items.size());
  EXPECT_EQ(tree(dir / "out"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenamePolicy,
    ::testing::Values(
        RenameCase{"numbers go on past names already taken",
                   {{"a.txt", "old"}, {"a_2.txt", "older"}},
                   {{"a.txt", "1"}, {"a.txt", "2"}, {"a.txt", "3"}},
                   {{"a.txt", "old"}, {"a_1.txt", "1"}, {"a_2.txt", "older"}, {"a_3.txt", "2"}, {"a_4.txt", "3"}}},
        RenameCase{"the same name in two folders counts separately",
                   {{"a", "old"}, {"d/a", "old"}},
                   {{"a", "1"}, {"d/a", "2"}, {"a", "3"}},
                   {{"a", "old"}, {"a_1", "1"}, {"a_2", "3"}, {"d", "<dir>"}, {"d/a", "old"}, {"d/a_1", "2"}}},
        RenameCase{"a folder or a link at a candidate takes the name",
                   {{"r.pdf", "old"}, {"r_1.pdf", "<dir>"}, {"r_2.pdf", "-> /nonexistent/r.pdf"}},
                   {{"r.pdf", "new"}},
                   {{"r.pdf", "old"}, {"r_1.pdf", "<dir>"}, {"r_2.pdf", "-> /nonexistent/r.pdf"}, {"r_3.pdf", "new"}}},
        RenameCase{"names without an extension or with only a leading dot",
                   {{"Makefile", "old"}, {".env", "old"}},
                   {{"Makefile", "m"}, {".env", "e"}},
                   {{"Makefile", "old"}, {"Makefile_1", "m"}, {".env", "old"}, {".env_1", "e"}}}));

// An entry that is neither a file nor a folder at an item's path: a FIFO, a
// socket or a device is never opened; the policy applies to the entry itself.
enum class Special { Fifo, Socket, Device, DanglingLink };

struct SpecialCase {
  Special kind;
  Overwrite policy;
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
  const char* kinds[] = {"fifo", "socket", "device", "dangling link"};
  const char* policies[] = {"replace", "skip", "rename"};
  *os << kinds[static_cast<int>(c.kind)] << " + " << policies[static_cast<int>(c.policy)];
}

// Made with the system's calls directly: the program has no business making these.
bool make_special(const fs::path& path, Special kind) {
  switch (kind) {
    case Special::Fifo:
      return ::mkfifo(path.c_str(), 0666) == 0;
    case Special::Socket:
      return fixture::run("python3 -c \"import socket; socket.socket(socket.AF_UNIX).bind('" + path.string() + "')\"");
    case Special::Device:
      return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // a second /dev/null
    case Special::DanglingLink:
      fs::create_symlink(path.parent_path() / "nowhere", path);
      return true;
  }
  return false;
}

fs::file_type type_of(const fs::path& path) { return fs::symlink_status(path).type(); }

// A FIFO opened for writing blocks until a reader comes, and a cancel cannot
// reach a blocked open: the run goes aside, and if it has not ended after a
// while every FIFO in the destination gets a reader, so the test fails
// instead of hanging.
ExtractOutcome run_unblockable(OpenedArchive& archive, const fs::path& destination, Overwrite policy) {
  auto running = std::async(std::launch::async, [&] {
    return run_extract(archive, std::nullopt, destination, false, std::nullopt, policy,
                       std::make_shared<JobControl>());
  });
  if (running.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return running.get();
  std::vector<int> readers;
  for (const auto& entry : fs::recursive_directory_iterator(destination)) {
    if (entry.is_fifo()) readers.push_back(::open(entry.path().c_str(), O_RDONLY | O_NONBLOCK));
  }
  ExtractOutcome outcome = running.get();
  for (int reader : readers) ::close(reader);
  ADD_FAILURE() << "the run blocked on an open";
  return outcome;
}

class SpecialEntries : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialEntries, AreNeverOpenedAndThePolicyAppliesToTheEntry) {
  const SpecialCase& c = GetParam();
  fixture::TempDir dir;
  make_tar(dir.path(), "t.tar", {{"a.txt", "new"}, {"b.txt", "other"}});
  fs::create_directories(dir / "out");
  if (!make_special(dir / "out/a.txt", c.kind)) GTEST_SKIP() << "cannot make this entry here (not root?)";
  const auto before = type_of(dir / "out/a.txt");
  auto archive = open_archive(dir / "t.tar", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  EXPECT_EQ(count_existing(archive->items, std::nullopt, dir / "out"), 1u) << "Ask counts it";

  const ExtractOutcome outcome = run_unblockable(*archive, dir / "out", c.policy);
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
  EXPECT_EQ(fixture::read_file(dir / "out/b.txt"), "other");
  switch (c.policy) {
    case Overwrite::Replace:
      EXPECT_EQ(type_of(dir / "out/a.txt"), fs::file_type::regular);
      EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "new");
      EXPECT_FALSE(fs::exists(dir / "nowhere"));
      break;
    case Overwrite::Skip:
      EXPECT_EQ(type_of(dir / "out/a.txt"), before);
      EXPECT_EQ(outcome.skipped, 1u);
      break;
    case Overwrite::Rename:
      EXPECT_EQ(type_of(dir / "out/a.txt"), before);
      EXPECT_EQ(fixture::read_file(dir / "out/a_1.txt"), "new");
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialEntries,
    ::testing::Values(SpecialCase{Special::Fifo, Overwrite::Replace}, SpecialCase{Special::Fifo, Overwrite::Skip},
                      SpecialCase{Special::Fifo, Overwrite::Rename}, SpecialCase{Special::Socket, Overwrite::Replace},
                      SpecialCase{Special::Device, Overwrite::Replace}, SpecialCase{Special::Device, Overwrite::Skip},
                      SpecialCase{Special::DanglingLink, Overwrite::Replace},
                      SpecialCase{Special::DanglingLink, Overwrite::Rename}));

// Every file the run leaves on disk carries the download mark (marked before
// its data was written); a file whose check failed is not left at all.
TEST(DownloadMark, IsOnEveryFileLeftOnDiskAndADamagedFileIsNotLeft) {
  fixture::TempDir dir;
  if (!platform::supports_user_attributes(dir.path())) GTEST_SKIP() << "no user extended attributes here";
  fixture::write_file(dir / "src/bad.txt", std::string(2000, 'c'));
  fixture::write_file(dir / "src/good.txt", "good");
  fixture::seven_zip(dir / "src", dir / "d.zip", "bad.txt good.txt", "-mx0");
  std::string bytes = fixture::read_file(dir / "d.zip");
  const auto at = bytes.find(std::string(100, 'c'));
  ASSERT_NE(at, std::string::npos);
  bytes[at + 50] = 'X';
  fixture::write_file(dir / "d.zip", bytes);
  const std::string url = "https://example.org/d.zip";
  ASSERT_EQ(::setxattr((dir / "d.zip").c_str(), "user.xdg.origin.url", url.data(), url.size(), 0), 0);

  auto archive = open_archive(dir / "d.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  auto outcome = run_extract(*archive, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace,
                             std::make_shared<JobControl>());
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_EQ(pt_lines(outcome.errors)[0], "bad.txt: erro de CRC");
  // The damaged file is not left; the good one carries the mark.
  EXPECT_FALSE(fs::exists(dir / "out/bad.txt"));
  const auto mark = platform::read_download_mark(dir / "out/good.txt");
  ASSERT_EQ(mark.size(), 1u);
  EXPECT_EQ(mark[0].second, url);
}

}  // namespace
