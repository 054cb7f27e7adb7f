/*
 * Drives open, test and extract jobs through a shared JobChannel and checks the events they send
 * back. The fixture packs one file, every start function gets the channel and a JobControl of its
 * own, and next_event polls until the result arrives. An opened archive is wrapped in a
 * SharedArchive and handed on to the later jobs. The pause gate and the channel's own send, drain
 * and close are tested without an archive.
 */
#include "engine/jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "archive_fixture.h"

using fixture::TempDir;
namespace fs = std::filesystem;

namespace {

// Waits (bounded) for the one event a job sends.
JobEvent next_event(JobChannel& channel) {
  // 1000 tries, 10 ms apart, give a job about ten seconds before the test fails.
  for (int i = 0; i < 1000; ++i) {
    if (auto event = channel.try_receive()) return std::move(*event);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // ADD_FAILURE records the failure without leaving the function, so a value must still be
  // returned.
  ADD_FAILURE() << "no event";
  return job_event::Tested{};
}

}  // namespace

TEST(WaitWhilePaused, HoldsWhilePausedAndAbortsOnCancel) {
  JobControl job;
  EXPECT_EQ(wait_while_paused(job), sevenzip::S_OK);
  job.request_pause();
  std::thread resumer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    job.resume();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_while_paused(job), sevenzip::S_OK);
  // The resumer's 100 ms may begin before start is taken, which makes the measured wait a little
  // shorter; 90 leaves room for that.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  resumer.join();
  job.request_pause();
  job.request_cancel();
  // Cancelling clears the pause as well, so a worker held at the gate is let go and can see the
  // cancel.
  EXPECT_FALSE(job.pause.load());
  EXPECT_EQ(wait_while_paused(job), sevenzip::E_ABORT);
}

TEST(JobChannel, DeliversInOrderWakesAndDropsAfterClose) {
  std::atomic<int> wakes{0};
  JobChannel channel([&] { ++wakes; });
  // The counts 1 and 2 mark the sending order: the second event drained must carry 2.
  for (std::uint64_t n : {1u, 2u}) {
    ExtractOutcome outcome;
    outcome.files_ok = n;
    channel.send(job_event::Tested{outcome});
  }
  EXPECT_EQ(wakes.load(), 2);
  auto events = channel.drain();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<job_event::Tested>(events[1]).outcome.files_ok, 2u);
  EXPECT_FALSE(channel.try_receive().has_value());
  channel.close();
  // A send after close neither queues the event nor calls the wake function, so the count stays at
  // 2.
  channel.send(job_event::Tested{});
  EXPECT_EQ(wakes.load(), 2);
  EXPECT_FALSE(channel.try_receive().has_value());
}

class Jobs : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir / "src/a.txt", "alpha");
    fixture::seven_zip(dir / "src", dir / "t.7z", "a.txt");
  }
  std::shared_ptr<SharedArchive> opened() {
    auto job = std::make_shared<JobControl>();
    start_open_job(channel, dir / "t.7z", std::nullopt, job);
    auto event = next_event(*channel);
    auto& result = std::get<job_event::Opened>(event);
    EXPECT_EQ(result.path, dir / "t.7z");
    EXPECT_TRUE(result.outcome.has_value());
    return std::make_shared<SharedArchive>(std::move(*result.outcome));
  }
  TempDir dir;
  std::shared_ptr<JobChannel> channel = std::make_shared<JobChannel>();
};

TEST_F(Jobs, OpenTestAndExtractEachSendOneEvent) {
  auto archive = opened();
  auto test_job = std::make_shared<JobControl>();
  start_test_job(channel, archive, std::nullopt, test_job);
  auto tested = next_event(*channel);
  EXPECT_EQ(std::get<job_event::Tested>(tested).outcome.files_ok, 1u);
  EXPECT_EQ(test_job->files_done.load(), 1u);

  auto extract_job = std::make_shared<JobControl>();
  ExtractOptions options;
  options.destination = dir / "out";
  start_extract_job(channel, archive, options, extract_job);
  auto extracted = next_event(*channel);
  const auto& result = std::get<job_event::Extracted>(extracted);
  EXPECT_EQ(result.outcome.files_ok, 1u);
  EXPECT_EQ(result.options.destination, dir / "out");
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "alpha");
  // Each job had its own counters.
  EXPECT_EQ(test_job->files_done.load(), 1u);
  EXPECT_FALSE(channel->try_receive().has_value());
}

TEST_F(Jobs, CancelledOpenEndsWithoutAnArchive) {
  auto job = std::make_shared<JobControl>();
  // Cancelled before the job starts, so the result does not depend on how fast the archive opens.
  job->request_cancel();
  start_open_job(channel, dir / "t.7z", std::nullopt, job);
  auto event = next_event(*channel);
  const auto& result = std::get<job_event::Opened>(event);
  ASSERT_FALSE(result.outcome.has_value());
  EXPECT_EQ(result.outcome.error(), ArchiveError{EngineErrc::cancelled});
}
