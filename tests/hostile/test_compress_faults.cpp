// Compression when the world changes under it or runs out: a source that
// disappears, grows or shrinks between listing and reading, a disk that fills
// up while the archive or one of its volumes is written, and a cancel at a
// random point. A run either makes a sound archive and says what it left out,
// or makes none; an archive or set that was there before is never damaged,
// and no staged part, descriptor or thread is left behind.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <thread>

#include "engine/archive_fixture.h"
#include "engine/compress_archive.h"
#include "engine/compress_job.h"
#include "engine/extract.h"
#include "engine/update_items.h"
#include "fault_fixture.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using fault::noise;

namespace {

CompressOptions options_for(const std::string& format) {
  CompressOptions options;
  options.format = format;
  options.level = 1;
  return options;
}


// Tests the archive and extracts it; the extracted files by name.
std::map<std::string, std::string> unpack(const fs::path& archive, const fs::path& into,
                                          std::vector<std::string>& errors) {
  std::map<std::string, std::string> files;
  auto opened = open_archive(archive, std::nullopt);
  if (!opened) {
    errors.push_back(to_text(opened.error()));
    return files;
  }
  auto tested = run_extract(*opened, std::nullopt, ".", true, std::nullopt, Overwrite::Replace, nullptr);
  for (const auto& line : pt_lines(tested.errors)) errors.push_back(line);
  auto extracted = run_extract(*opened, std::nullopt, into, false, std::nullopt, Overwrite::Replace, nullptr);
  for (const auto& line : pt_lines(extracted.errors)) errors.push_back(line);
  for (const auto& entry : fs::recursive_directory_iterator(into))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), into).generic_string()] = fixture::read_file(entry.path());
  return files;
}

enum class Change { Vanishes, Grows, Shrinks, BecomesAFolder };

struct SourceCase {
  const char* label;
  Change change;
  const char* format;
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.label; }

class SourceChanges : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceChanges, MakeASoundArchiveOrNone) {
  const SourceCase& c = GetParam();
  fixture::TempDir dir;
  const std::string original = noise(300000, 1);
  fixture::write_file(dir / "src/moving.bin", original);
  fixture::write_file(dir / "src/steady.txt", "steady");
  auto collected = collect_update_items({dir / "src/moving.bin", dir / "src/steady.txt"});
  ASSERT_EQ(collected.items.size(), 2u);

  std::string now;
  switch (c.change) {
    case Change::Vanishes: fs::remove(dir / "src/moving.bin"); break;
    case Change::Grows: now = original + noise(100000, 2); break;
    case Change::Shrinks: now = original.substr(0, 1000); break;
    case Change::BecomesAFolder:
      fs::remove(dir / "src/moving.bin");
      fs::create_directories(dir / "src/moving.bin");
      break;
  }
  if (!now.empty()) fixture::write_file(dir / "src/moving.bin", now);

  const fs::path destination = dir / (std::string("out.") + c.format);
  const auto result = create_archive(collected.items, destination, options_for(c.format), nullptr);
  EXPECT_TRUE(fault::temporaries(dir.path()).empty()) << fault::temporaries(dir.path())[0];
  if (result.error) {
    EXPECT_TRUE(result.parts.empty());
    EXPECT_FALSE(fs::exists(destination));
    std::printf("[ outcome  ] %s: no archive: %s\n", c.label, pt_line(*result.error).c_str());
    return;
  }
  std::vector<std::string> errors;
  const auto files = unpack(destination, dir / "check", errors);
  EXPECT_TRUE(errors.empty()) << "the archive made is not sound: " << errors[0];
  EXPECT_EQ(files.at("steady.txt"), "steady");
  const bool warned = !result.warnings.empty();
  const auto stored = files.find("moving.bin");
  std::printf("[ outcome  ] %s: archive, %zu warning(s)%s%s, moving.bin %s\n", c.label, result.warnings.size(),
              warned ? ": " : "", warned ? pt_lines(result.warnings)[0].c_str() : "",
              stored == files.end() ? "left out" : (std::to_string(stored->second.size()) + " bytes").c_str());
  if (stored == files.end()) {
    EXPECT_TRUE(warned) << "moving.bin was left out without a word";
  } else if (stored->second != now) {
    // What was stored is not the file as it is now: say so.
    EXPECT_TRUE(warned) << "moving.bin was stored as " << stored->second.size() << " bytes without a word";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceChanges,
    ::testing::Values(SourceCase{"vanishes_7z", Change::Vanishes, "7z"},
                      SourceCase{"becomes_a_folder_7z", Change::BecomesAFolder, "7z"},
                      SourceCase{"grows_7z", Change::Grows, "7z"}, SourceCase{"shrinks_7z", Change::Shrinks, "7z"},
                      SourceCase{"vanishes_zip", Change::Vanishes, "zip"}, SourceCase{"grows_zip", Change::Grows, "zip"},
                      SourceCase{"shrinks_zip", Change::Shrinks, "zip"}, SourceCase{"grows_tar", Change::Grows, "tar"},
                      SourceCase{"shrinks_tar", Change::Shrinks, "tar"}, SourceCase{"shrinks_wim", Change::Shrinks, "wim"}),
    [](const ::testing::TestParamInfo<SourceCase>& test) { return std::string(test.param.label); });

// A disk that fills up while the archive is written: a clear line, the
// archive (or set) that was there before intact, nothing staged left.
class CompressFullDisk : public ::testing::TestWithParam<bool> {};

TEST_P(CompressFullDisk, KeepsTheEarlierArchive) {
  const bool split = GetParam();
  fault::Tmpfs disk(1 << 20);
  SKIP_UNLESS_MOUNTED(disk);
  fixture::TempDir dir;
  fixture::write_file(dir / "src/big.bin", noise(3 << 20, 3));
  const std::string earlier = noise(100000, 4);
  const std::vector<fs::path> earlier_parts =
      split ? std::vector<fs::path>{disk / "backup.7z.001", disk / "backup.7z.002"} : std::vector<fs::path>{disk / "backup.7z"};
  for (const auto& part : earlier_parts) fixture::write_file(part, earlier);

  auto options = options_for("7z");
  options.level = 0;
  if (split) options.split_volume = 256 << 10;
  const auto descriptors = fault::open_descriptors();
  const auto result = compress_target({{dir / "src/big.bin"}, disk / "backup.7z", true}, options, nullptr);

  ASSERT_TRUE(result.error.has_value()) << "a full disk went unnoticed";
  EXPECT_NE(pt_line(*result.error).find("No space left on device"), std::string::npos) << pt_line(*result.error);
  EXPECT_TRUE(result.parts.empty());
  for (const auto& part : earlier_parts) EXPECT_EQ(fixture::read_file(part), earlier) << part;
  EXPECT_FALSE(fs::exists(disk / (split ? "backup.7z.003" : "backup.7z.001")));
  EXPECT_TRUE(fault::temporaries(disk.path()).empty()) << fault::temporaries(disk.path())[0];
  EXPECT_LE(fault::open_descriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Outputs, CompressFullDisk, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& test) {
                           return std::string(test.param ? "volumes" : "single_file");
                         });

// The compress job with verification, cancelled once a random share of the
// compressing or of the verifying is done (a fixed seed), sometimes while
// paused: one event; a cancelled compression leaves no archive and the earlier
// one intact, a cancelled verification says so; nothing is left behind.
TEST(CompressCancel, AtRandomPointsOfCompressingAndVerifying) {
  fixture::TempDir dir;
  std::mt19937 data(6);
  for (int i = 0; i < 40; ++i) {
    std::string bytes(60000, '\0');
    for (char& c : bytes) c = static_cast<char>(data() % 11);
    fixture::write_file(dir / "src" / ("f" + std::to_string(i)), bytes);
  }
  std::mt19937 random(20261214);
  int cut_short = 0;
  for (int round = 0; round < 10; ++round) {
    const bool split = round % 2 == 1;
    const bool during_verify = round % 3 == 2;
    const fs::path out = dir / ("out" + std::to_string(round));
    const fs::path destination = out / "set.7z";
    const fs::path earlier = split ? out / "set.7z.001" : destination;
    fixture::write_file(earlier, "earlier archive");
    auto options = options_for(round % 4 < 2 ? "7z" : "zip");
    if (split) options.split_volume = 64 << 10;
    const auto descriptors = fault::open_descriptors();
    const auto threads = fault::threads();

    auto channel = std::make_shared<JobChannel>();
    auto job = std::make_shared<JobControl>();
    auto phase = std::make_shared<JobPhase>("compressing");
    start_compress_job(channel, {{{dir / "src"}, destination, true}}, options, true, job, phase);
    const auto share = static_cast<double>(random() % 1000) / 1000.0;
    const bool pause = random() % 2;
    std::optional<JobEvent> event;
    while (!(event = channel->try_receive())) {
      const auto total = job->total.load();
      if ((!during_verify || phase->key() == "verifying") && total > 0 &&
          static_cast<double>(job->completed.load()) >= share * static_cast<double>(total))
        break;
      std::this_thread::sleep_for(200us);
    }
    if (!event) {
      if (pause) {
        job->request_pause();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 100));
      }
      job->request_cancel();
      ASSERT_TRUE(fault::eventually([&] { return (event = channel->try_receive()).has_value(); }, 60s))
          << "round " << round << ": the job never ended";
    }
    const auto& results = std::get<job_event::Compressed>(*event).results;
    ASSERT_EQ(results.size(), 1u);
    const CompressResult& result = results[0];
    const auto* failed = std::get_if<verification::Failed>(&result.verification);
    if (result.cancelled) {
      ++cut_short;
      EXPECT_TRUE(result.parts.empty()) << "round " << round;
      EXPECT_EQ(fixture::read_file(earlier), "earlier archive") << "round " << round;
    } else if (failed) {
      ++cut_short;
      EXPECT_EQ(failed->errors, std::vector<EngineError>{EngineError{EngineErrc::cancelled}}) << "round " << round;
      EXPECT_FALSE(result.parts.empty()) << "round " << round;
    } else {
      EXPECT_FALSE(result.error.has_value()) << "round " << round << ": " << pt_line(*result.error);
      EXPECT_TRUE(std::holds_alternative<verification::Passed>(result.verification)) << "round " << round;
    }
    EXPECT_TRUE(fault::temporaries(out).empty()) << "round " << round << ": " << fault::temporaries(out)[0];
    EXPECT_TRUE(fault::eventually([&] { return fault::open_descriptors() <= descriptors; })) << "round " << round;
    EXPECT_TRUE(fault::eventually([&] { return fault::threads() <= threads; })) << "round " << round;
  }
  EXPECT_GE(cut_short, 5);
}

}  // namespace
