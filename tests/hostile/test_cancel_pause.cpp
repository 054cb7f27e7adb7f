// Pause and cancel at random moments (a fixed seed, so a failure repeats) of
// extraction and test jobs: the job always ends with its one event, files
// that existed before are either untouched or wholly replaced, no temporary
// is left, and no descriptor or thread outlives the job.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <random>
#include <thread>

#include "engine/archive_fixture.h"
#include "engine/extract_parallel.h"
#include "engine/jobs.h"
#include "fault_fixture.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr unsigned kSeed = 20261214;
constexpr const char* kSentinel = "existed before the run";

std::optional<JobEvent> wait_for_event(JobChannel& channel, std::chrono::seconds limit = 60s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    if (auto event = channel.try_receive()) return event;
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

class CancelAndPause : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::mt19937 random(1);
    for (int i = 0; i < 120; ++i) {
      std::string bytes(48000, '\0');
      for (char& c : bytes) c = static_cast<char>(random() % 7);  // compressible, not trivially
      char name[32];
      std::snprintf(name, sizeof name, "f%03d.bin", i);
      contents_[name] = bytes;
      fixture::write_file(dir / "src" / name, bytes);
    }
    archive_ = dir / ("many." + GetParam());
    fixture::seven_zip(dir / "src", archive_, "*.bin", "-mx=1");
    auto opened = open_archive(archive_, std::nullopt);
    ASSERT_TRUE(opened.has_value());
    // The zip's items stand alone: its runs are shared out between workers,
    // which must all stop at the cancel and leave nothing half-written.
    if (GetParam() == "zip") {
      EXPECT_GE(parallel_shares(*opened, std::nullopt, 4).size(), 2u);
    }
    shared_ = std::make_shared<SharedArchive>(std::move(*opened));
  }

  // Once the job has done a random share of its work, pauses it for a while
  // and then cancels it, resumed or still paused. Returns the job's event (it
  // may have ended on its own first), or none when it never came.
  static std::optional<JobEvent> disturb(JobControl& job, JobChannel& channel, std::mt19937& random) {
    const auto share = static_cast<double>(random() % 1000) / 1000.0;
    const bool pause = random() % 2;
    const bool resume = random() % 2;
    const auto pause_for = std::chrono::milliseconds(random() % 100);
    while (true) {
      if (auto event = channel.try_receive()) return event;
      const auto total = job.total.load();
      if (total > 0 && static_cast<double>(job.completed.load()) >= share * static_cast<double>(total)) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (pause) {
      job.request_pause();
      std::this_thread::sleep_for(pause_for);
      if (resume) job.resume();
    }
    job.request_cancel();
    return wait_for_event(channel);
  }

  void expect_nothing_outlives_the_job(std::size_t descriptors, std::size_t threads, int round) {
    EXPECT_TRUE(fault::eventually([&] { return fault::open_descriptors() <= descriptors; }))
        << "round " << round << ": " << fault::open_descriptors() << " descriptors open, " << descriptors
        << " before";
    EXPECT_TRUE(fault::eventually([&] { return fault::threads() <= threads; }))
        << "round " << round << ": " << fault::threads() << " threads, " << threads << " before";
  }

  fixture::TempDir dir;
  fs::path archive_;
  std::shared_ptr<SharedArchive> shared_;
  std::map<std::string, std::string> contents_;
};

TEST_P(CancelAndPause, ExtractionDestroysNothingThatExisted) {
  std::mt19937 random(kSeed);
  int cancelled = 0;
  for (int round = 0; round < 10; ++round) {
    const fs::path dest = dir / ("out" + std::to_string(round));
    for (const auto& [name, bytes] : contents_)
      if (name[3] == '5') fixture::write_file(dest / name, kSentinel);
    const auto descriptors = fault::open_descriptors();
    const auto threads = fault::threads();

    auto channel = std::make_shared<JobChannel>();
    auto job = std::make_shared<JobControl>();
    ExtractOptions options;
    options.destination = dest;
    options.overwrite = round % 3 == 2 ? Overwrite::Rename : Overwrite::Replace;
    start_extract_job(channel, shared_, options, job);

    auto event = disturb(*job, *channel, random);
    ASSERT_TRUE(event.has_value()) << "round " << round << ": the job never ended";
    const auto* extracted = std::get_if<job_event::Extracted>(&*event);
    ASSERT_NE(extracted, nullptr);
    EXPECT_TRUE(extracted->outcome.errors.empty()) << extracted->outcome.errors[0];
    if (extracted->outcome.cancelled) {
      ++cancelled;
    } else {
      EXPECT_EQ(extracted->outcome.files_ok, contents_.size()) << "round " << round;
    }

    for (const auto& [name, bytes] : contents_) {
      if (name[3] != '5') continue;
      const std::string now = fixture::read_file(dest / name);
      EXPECT_TRUE(now == kSentinel || (options.overwrite == Overwrite::Replace && now == bytes))
          << "round " << round << ": " << name << " was damaged (" << now.size() << " bytes)";
    }
    EXPECT_TRUE(fault::temporaries(dest).empty()) << "round " << round << ": " << fault::temporaries(dest)[0];
    // What the cancel cut short is gone: every file there is whole.
    std::set<std::string> whole{kSentinel};
    for (const auto& entry : contents_) whole.insert(entry.second);
    for (const auto& entry : fs::recursive_directory_iterator(dest)) {
      if (entry.is_regular_file()) {
        EXPECT_TRUE(whole.contains(fixture::read_file(entry.path())))
            << "round " << round << ": " << entry.path() << " is a partial file";
      }
    }
    expect_nothing_outlives_the_job(descriptors, threads, round);
  }
  // The moments must actually fall inside the runs, or this proves nothing.
  EXPECT_GE(cancelled, 5);
}

TEST_P(CancelAndPause, TestRunEndsWithItsEventAndWritesNothing) {
  std::mt19937 random(kSeed + 1);
  const auto before = fault::count_entries(dir.path());
  int cancelled = 0;
  for (int round = 0; round < 8; ++round) {
    const auto descriptors = fault::open_descriptors();
    const auto threads = fault::threads();
    auto channel = std::make_shared<JobChannel>();
    auto job = std::make_shared<JobControl>();
    start_test_job(channel, shared_, std::nullopt, job);

    auto event = disturb(*job, *channel, random);
    ASSERT_TRUE(event.has_value()) << "round " << round << ": the job never ended";
    const auto* tested = std::get_if<job_event::Tested>(&*event);
    ASSERT_NE(tested, nullptr);
    EXPECT_TRUE(tested->outcome.errors.empty()) << tested->outcome.errors[0];
    if (tested->outcome.cancelled) {
      ++cancelled;
    } else {
      EXPECT_EQ(tested->outcome.files_ok, contents_.size()) << "round " << round;
    }
    expect_nothing_outlives_the_job(descriptors, threads, round);
  }
  EXPECT_GE(cancelled, 4);
  EXPECT_EQ(fault::count_entries(dir.path()), before);
}

TEST_P(CancelAndPause, PausedJobHoldsThenFinishesWhole) {
  auto channel = std::make_shared<JobChannel>();
  auto job = std::make_shared<JobControl>();
  job->request_pause();
  ExtractOptions options;
  options.destination = dir / "out";
  start_extract_job(channel, shared_, options, job);
  std::this_thread::sleep_for(300ms);
  const auto held_at = job->completed.load();
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(job->completed.load(), held_at) << "progress moved while paused";
  EXPECT_FALSE(channel->try_receive().has_value());
  job->resume();

  auto event = wait_for_event(*channel);
  ASSERT_TRUE(event.has_value());
  const auto& outcome = std::get<job_event::Extracted>(*event).outcome;
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.files_ok, contents_.size());
  for (const auto& [name, bytes] : contents_) EXPECT_EQ(fixture::read_file(dir / "out" / name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Formats, CancelAndPause, ::testing::Values("7z", "zip"));

}  // namespace
