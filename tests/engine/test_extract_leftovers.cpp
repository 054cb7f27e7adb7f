// Nothing an extraction cannot finish stays behind, and nothing it must not
// touch is touched: a failed item leaves no partial file, the archive being
// read is never a target, special files are never created.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/safety.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

class Leftovers : public ::testing::Test {
 protected:
  OpenedArchive open(const fs::path& archive) {
    auto opened = open_archive(archive, std::nullopt);
    EXPECT_TRUE(opened.has_value()) << to_text(opened.error());
    return opened ? std::move(*opened) : OpenedArchive{};
  }
  ExtractOutcome extract(OpenedArchive& archive, const fs::path& destination,
                         const std::optional<std::string>& password = std::nullopt,
                         Overwrite policy = Overwrite::Replace) {
    return run_extract(archive, std::nullopt, destination, false, password, policy, std::make_shared<JobControl>());
  }
  // Every entry below `root` but folders, by relative path.
  static std::vector<std::string> entries(const fs::path& root) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_directory()) found.push_back(fs::relative(it->path(), root).string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  fixture::TempDir dir;
};

// A wrong password or damaged data fails the item: nothing of it is left,
// not even an empty file, and a file that was there stays as it was.
TEST_F(Leftovers, AFailedItemLeavesNoPartialFile) {
  fixture::write_file(dir / "src/a.txt", std::string(40000, 'a'));
  fixture::write_file(dir / "src/b.txt", std::string(40000, 'b'));
  fixture::seven_zip(dir / "src", dir / "aes.7z", "a.txt b.txt", "-pright");
  fixture::seven_zip(dir / "src", dir / "aes.zip", "a.txt b.txt", "-pright -mem=AES256");
  // A stored zip with one data byte flipped: a CRC error.
  fixture::python(dir.path(), R"(
import zipfile
with zipfile.ZipFile('bad.zip', 'w') as z:
    z.writestr('a.txt', 'a' * 40000)
data = bytearray(open('bad.zip', 'rb').read())
data[100] ^= 0xFF
open('bad.zip', 'wb').write(data)
)");
  struct Case {
    const char* archive;
    std::optional<std::string> password;
  };
  for (const Case& c : {Case{"aes.7z", "wrong"}, Case{"aes.zip", "wrong"}, Case{"bad.zip", std::nullopt}}) {
    SCOPED_TRACE(c.archive);
    const fs::path out = dir / (std::string("out-") + c.archive);
    fixture::write_file(out / "b.txt", "mine");
    auto archive = open(dir / c.archive);
    const auto outcome = extract(archive, out, c.password);
    EXPECT_FALSE(outcome.errors.empty());
    EXPECT_EQ(outcome.files_ok, 0u);
    EXPECT_EQ(entries(out), std::vector<std::string>{"b.txt"});
    EXPECT_EQ(fixture::read_file(out / "b.txt"), "mine");
  }
}

// A gzip without extension whose stored name is its own name, extracted into
// its own folder: the item goes to a new name with a line, whatever the
// policy, and the archive (also reached through a second hard link) stays.
TEST_F(Leftovers, TheArchiveBeingReadIsNeverWrittenOver) {
  fixture::python(dir.path(), R"(
import gzip
with open('payload', 'wb') as raw:
    with gzip.GzipFile('payload', 'wb', fileobj=raw) as z: z.write(b'inside')
)");
  const std::string archive_bytes = fixture::read_file(dir / "payload");
  auto archive = open(dir / "payload");
  ASSERT_EQ(archive.items.size(), 1u);
  EXPECT_EQ(archive.items[0].path, "payload");
  EXPECT_EQ(count_existing(archive.items, std::nullopt, dir.path(), input_identities(dir / "payload")), 0u);

  for (const Overwrite policy : {Overwrite::Replace, Overwrite::Skip, Overwrite::Rename}) {
    SCOPED_TRACE(static_cast<int>(policy));
    fs::remove(dir / "payload_1");
    const auto outcome = extract(archive, dir.path(), std::nullopt, policy);
    EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
    EXPECT_EQ(fixture::read_file(dir / "payload"), archive_bytes);
    EXPECT_EQ(fixture::read_file(dir / "payload_1"), "inside");
    ASSERT_EQ(outcome.warnings.size(), 1u);
    EXPECT_TRUE(pt_lines(outcome.warnings)[0].ends_with("gravado como payload_1")) << pt_lines(outcome.warnings)[0];
  }
  // The same file under another name in the destination.
  fs::create_directories(dir / "other");
  fs::create_hard_link(dir / "payload", dir / "other/payload");
  const auto outcome = extract(archive, dir / "other");
  EXPECT_EQ(fixture::read_file(dir / "payload"), archive_bytes);
  EXPECT_EQ(fixture::read_file(dir / "other/payload_1"), "inside");
  EXPECT_EQ(outcome.warnings.size(), 1u);
}

// FIFOs, devices and sockets are listed with their kind and never created,
// nor replaced by an empty file: one line each, not counted as written.
TEST_F(Leftovers, SpecialFilesAreNeverCreated) {
  fixture::python(dir.path(), R"(
import io, tarfile
with tarfile.open('special.tar', 'w') as t:
    for name, kind in [('pipe', tarfile.FIFOTYPE), ('null', tarfile.CHRTYPE), ('disk', tarfile.BLKTYPE)]:
        info = tarfile.TarInfo(name); info.type = kind; info.devmajor = 1; info.devminor = 3; t.addfile(info)
    info = tarfile.TarInfo('plain.txt'); info.size = 2; t.addfile(info, io.BytesIO(b'ok'))
)");
  auto archive = open(dir / "special.tar");
  std::vector<SpecialKind> kinds;
  for (const ArchiveItem& item : archive.items) kinds.push_back(item.special);
  EXPECT_EQ(kinds, (std::vector<SpecialKind>{SpecialKind::Fifo, SpecialKind::CharDevice, SpecialKind::BlockDevice,
                                             SpecialKind::None}));
  const auto outcome = extract(archive, dir / "out");
  EXPECT_TRUE(outcome.errors.empty());
  EXPECT_EQ(entries(dir / "out"), std::vector<std::string>{"plain.txt"});
  EXPECT_EQ(outcome.files_ok, 1u);
  ASSERT_EQ(outcome.warnings.size(), 3u);
  EXPECT_TRUE(pt_lines(outcome.warnings)[0].starts_with("pipe: ")) << pt_lines(outcome.warnings)[0];
}

}  // namespace
