// A split archive with one volume missing, cut short or swapped with another
// in the middle of the set: opening, testing and extracting end in a clear
// error, never in silence, a crash or damage to files already there, and
// every volume file is closed again.
#include <gtest/gtest.h>

#include <random>

#include "engine/archive_fixture.h"
#include "engine/extract.h"
#include "fault_fixture.h"

namespace fs = std::filesystem;

namespace {

// Differs from every item's content, so a file left alone, one fully replaced and one half written
// can be told apart.
constexpr const char* kSentinel = "existed before the run";

// Which volume is hit matters: the 7z index sits at the end of the set, the packed data before it.
enum class Damage { MissingMiddle, MissingLast, TruncatedMiddle, SwappedMiddle, EmptyMiddle };

// How the run ends: refused with the missing volume named, refused as no
// archive (the sizes no longer add up to one), or opened with item errors.
enum class Expect { MissingVolume, NotArchive, ItemErrors };

struct VolumeCase {
  const char* label;
  Damage damage;
  Expect expect;
};

void PrintTo(const VolumeCase& c, std::ostream* out) { *out << c.label; }

// Builds an intact set for each case; the test then damages it, so no case sees another's damage.
class VolumeFaults : public ::testing::TestWithParam<VolumeCase> {
 protected:
  void SetUp() override {
    // The fixed seed gives the same bytes, and so the same volume boundaries, on every run.
    std::mt19937 random(5);
    for (const char* name : {"one.bin", "two.bin", "three.bin"}) {
      std::string bytes(40000, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      contents_[name] = bytes;
      fixture::write_file(dir / "src" / name, bytes);
    }
    // Stored without compression, 120000 bytes cut at 25600 give four full volumes and a shorter
    // fifth, which makes 2 and 3 true middle volumes.
    fixture::seven_zip(dir / "src", dir / "set/backup.7z", "one.bin two.bin three.bin", "-mx=0 -v25k");
    ASSERT_TRUE(fs::exists(dir / "set/backup.7z.005"));
  }

  fs::path volume(int n) const {
    // Volume numbers are padded to three digits, so 3 gives backup.7z.003.
    char name[32];
    std::snprintf(name, sizeof name, "backup.7z.%03d", n);
    return dir / "set" / name;
  }

  void damage(Damage how) {
    // The count stops at the first gap, so it has to run while the set is still whole.
    int last = 1;
    while (fs::exists(volume(last + 1))) ++last;
    switch (how) {
      case Damage::MissingMiddle: fs::remove(volume(3)); break;
      case Damage::MissingLast: fs::remove(volume(last)); break;
      // Volume 2 drops from 25600 to 1000 bytes, which moves all later data 24600 bytes forward,
      // away from the offsets the archive records.
      case Damage::TruncatedMiddle: fs::resize_file(volume(2), 1000); break;
      case Damage::EmptyMiddle: fs::resize_file(volume(3), 0); break;
      case Damage::SwappedMiddle:
        // A third name is needed because renaming straight onto volume 3 would replace it. Both
        // volumes are full size, so every offset still holds and the index in the last volume
        // stays readable; only item data is wrong, which shows up when items are read.
        fs::rename(volume(2), dir / "set/swap");
        fs::rename(volume(3), volume(2));
        fs::rename(dir / "set/swap", volume(3));
        break;
    }
  }

  fixture::TempDir dir;
  std::map<std::string, std::string> contents_;
};

TEST_P(VolumeFaults, EndInAClearErrorAndDamageNothing) {
  damage(GetParam().damage);
  // Counted before anything is opened, as the baseline for the check at the end.
  const auto descriptors = fault::open_descriptors();
  // The old files carry the names of the archive's items, so extraction with Replace has something
  // to lose.
  for (const auto& [name, bytes] : contents_) fixture::write_file(dir / "out" / name, kSentinel);

  auto opened = open_archive(volume(1), std::nullopt);
  switch (GetParam().expect) {
    case Expect::MissingVolume: {
      ASSERT_FALSE(opened.has_value());
      // Volume 4 still exists, so the gap is visible and can be named; a missing last volume
      // leaves no such trace and ends as not_archive.
      EXPECT_EQ(opened.error(), (ArchiveError{EngineErrc::volume_missing, volume(3).string()}))
          << to_text(opened.error());
      break;
    }
    case Expect::NotArchive:
      ASSERT_FALSE(opened.has_value());
      EXPECT_TRUE((opened.error()).code == EngineErrc::not_archive) << to_text(opened.error());
      break;
    case Expect::ItemErrors: {
      ASSERT_TRUE(opened.has_value()) << to_text(opened.error());
      auto job = std::make_shared<JobControl>();
      // The true flag makes this a test run, so damage has to be reported from reading alone,
      // before the real extraction below.
      const auto tested = run_extract(*opened, std::nullopt, ".", true, std::nullopt, Overwrite::Replace, job);
      EXPECT_FALSE(tested.errors.empty()) << "a damaged set tested as sound";
      const auto extracted =
          run_extract(*opened, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace, job);
      EXPECT_FALSE(extracted.errors.empty()) << "a damaged set extracted without a word";
      EXPECT_FALSE(extracted.cancelled);
      break;
    }
  }
  // Overwriting the result destroys the opened archive, which has to happen before descriptors are
  // counted again.
  opened = std::unexpected(EngineError{EngineErrc::not_archive});

  for (const auto& [name, bytes] : contents_) {
    const std::string now = fixture::read_file(dir / "out" / name);
    // Either content is accepted because an undamaged item may arrive whole: the swap touches
    // bytes 25600 to 76799, while the item stored last begins near 80000. A partial or corrupt
    // file matches neither.
    EXPECT_TRUE(now == kSentinel || now == bytes) << name << " was damaged (" << now.size() << " bytes)";
  }
  EXPECT_TRUE(fault::temporaries(dir / "out").empty()) << fault::temporaries(dir / "out")[0];
  EXPECT_LE(fault::open_descriptors(), descriptors) << "a volume was left open";
}

INSTANTIATE_TEST_SUITE_P(Sets, VolumeFaults,
                         ::testing::Values(VolumeCase{"missing_middle", Damage::MissingMiddle, Expect::MissingVolume},
                                           VolumeCase{"missing_last", Damage::MissingLast, Expect::NotArchive},
                                           VolumeCase{"truncated_middle", Damage::TruncatedMiddle, Expect::NotArchive},
                                           VolumeCase{"empty_middle", Damage::EmptyMiddle, Expect::NotArchive},
                                           VolumeCase{"swapped_middle", Damage::SwappedMiddle, Expect::ItemErrors}),
                         [](const ::testing::TestParamInfo<VolumeCase>& test) { return std::string(test.param.label); });

}  // namespace
