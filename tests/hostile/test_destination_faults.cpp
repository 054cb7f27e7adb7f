// Destinations that cannot hold what the archive carries: the destination
// itself is a file, a folder of the archive is a file on disk, a file of the
// archive is a folder on disk. A destination that cannot be made refuses the
// run with one line naming the file in the way; otherwise each item that
// cannot be written gets a line naming it and the reason. What was on disk
// stays as it was; the rest of the archive is still extracted.
#include <gtest/gtest.h>

#include "engine/archive_fixture.h"
#include "engine/extract.h"
#include "fault_fixture.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

struct DestinationCase {
  const char* label;
  const char* destination;  // below the test folder
  const char* blocker;      // a file made there before the run ("name/" makes a folder)
  std::vector<std::string> failing;  // items expected to fail, with their reason
  std::vector<std::string> written;  // items expected to arrive
  const char* refused_at = "";       // the whole run refused, naming this path below the test folder
};

void PrintTo(const DestinationCase& c, std::ostream* out) { *out << c.label; }

class DestinationFaults : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(DestinationFaults, NameTheItemAndKeepWhatWasThere) {
  const DestinationCase& c = GetParam();
  fixture::TempDir dir;
  fixture::write_file(dir / "src/a.txt", "alpha");
  fixture::write_file(dir / "src/sub/b.txt", "beta");
  fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt sub");

  const std::string blocker = c.blocker;
  if (blocker.ends_with("/")) {
    fixture::write_file(dir / blocker / "inside.txt", "kept");
  } else {
    fixture::write_file(dir / blocker, "kept");
  }
  auto archive = open_archive(dir / "t.7z", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  const auto descriptors = fault::open_descriptors();
  const auto outcome = run_extract(*archive, std::nullopt, dir / c.destination, false, std::nullopt,
                                   Overwrite::Replace, std::make_shared<JobControl>());

  EXPECT_FALSE(outcome.cancelled);
  if (*c.refused_at) {
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(pt_lines(outcome.errors)[0], "Não é possível gravar em " + (dir / c.refused_at).string() + ": Not a directory");
  } else {
    ASSERT_EQ(outcome.errors.size(), c.failing.size()) << (outcome.errors.empty() ? "" : pt_lines(outcome.errors)[0]);
  }
  for (std::size_t i = 0; i < c.failing.size() && !*c.refused_at; ++i) {
    EXPECT_EQ(pt_lines(outcome.errors)[i], (dir / c.destination).string() + "/" + c.failing[i]);
  }
  for (const auto& item : c.written) EXPECT_TRUE(fs::is_regular_file(dir / c.destination / item)) << item;
  const fs::path kept = blocker.ends_with("/") ? dir / blocker / "inside.txt" : dir / blocker;
  EXPECT_EQ(fixture::read_file(kept), "kept");
  EXPECT_TRUE(fault::temporaries(dir.path()).empty());
  EXPECT_LE(fault::open_descriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationFaults,
    ::testing::Values(
        DestinationCase{"destination_is_a_file", "dest", "dest", {}, {}, "dest"},
        DestinationCase{"destination_below_a_file", "dest/inner", "dest", {}, {}, "dest"},
        DestinationCase{"archive_folder_is_a_file", "dest", "dest/sub", {"sub/b.txt: não foi possível gravar: Not a directory"}, {"a.txt"}},
        DestinationCase{"archive_file_is_a_folder", "dest", "dest/a.txt/", {"a.txt: não foi possível gravar: Is a directory"}, {"sub/b.txt"}}),
    [](const ::testing::TestParamInfo<DestinationCase>& test) { return std::string(test.param.label); });

}  // namespace
