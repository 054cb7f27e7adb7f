#include "engine/compress_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/compress_test_support.h"
#include "engine/digest.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

std::string noise(std::size_t size) {
  std::string out(size, '\0');
  std::uint32_t state = 12345;
  for (auto& c : out) {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    c = static_cast<char>(state);
  }
  return out;
}

CompressOptions options(std::string format, std::uint32_t level) {
  CompressOptions o;
  o.format = std::move(format);
  o.level = level;
  o.threads = 2;
  return o;
}

bool create_archive_for_test(const fs::path& source, const fs::path& archive) {
  return !run_compress_job({{{source}, archive}}, options("7z", 0), false, nullptr, nullptr)[0].error;
}

class CompressJob : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("a/one.txt", "first file\n");
    dir.write("a/sub/two.txt", std::string(30000, 'x'));
    dir.write("b.txt", "second archive\n");
  }
  compress_test::TempFolder dir;
  std::shared_ptr<JobControl> job = std::make_shared<JobControl>();
  std::shared_ptr<JobPhase> phase = std::make_shared<JobPhase>("compressing");
};

TEST_F(CompressJob, VerifiesAndHashesEachArchive) {
  const std::vector<CompressTarget> targets{{{dir / "a"}, dir / "out/a.7z"}, {{dir / "b.txt"}, dir / "out/b.7z"}};
  const auto results = run_compress_job(targets, options("7z", 5), true, job, phase);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].verification, VerifyOutcome{verification::Passed{2}});
  EXPECT_EQ(results[1].verification, VerifyOutcome{verification::Passed{1}});
  for (const auto& result : results) {
    ASSERT_EQ(result.part_details.size(), 1u);
    const auto& part = result.part_details[0];
    EXPECT_EQ(part.path, result.parts[0]);
    EXPECT_EQ(part.size, fs::file_size(part.path));
    EXPECT_EQ(part.sha256, digest_file(part.path).value());
  }
  EXPECT_EQ(phase->key(), "verifying");
}

TEST_F(CompressJob, WithoutVerificationListsSizesOnly) {
  const auto results = run_compress_job({{{dir / "a"}, dir / "a.zip"}}, options("zip", 5), false, job, phase);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].verification, VerifyOutcome{verification::NotRun{}});
  ASSERT_EQ(results[0].part_details.size(), 1u);
  EXPECT_GT(results[0].part_details[0].size, 0u);
  EXPECT_EQ(results[0].part_details[0].sha256, std::nullopt);
  EXPECT_EQ(phase->key(), "compressing");
}

TEST_F(CompressJob, VerifiesHiddenNamesAndVolumesWithThePassword) {
  dir.write("a/noise.bin", noise(300000));
  auto split = options("7z", 5);
  split.password = "Senha certa 9";
  split.encrypt_names = true;
  split.split_volume = 100000;
  const auto results = run_compress_job({{{dir / "a"}, dir / "v.7z"}}, split, true, job, phase);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].verification, VerifyOutcome{verification::Passed{3}});
  ASSERT_GT(results[0].part_details.size(), 2u);
  for (const auto& part : results[0].part_details) {
    EXPECT_TRUE(part.sha256.has_value()) << part.path;
    EXPECT_EQ(part.size, fs::file_size(part.path));
  }
}

TEST_F(CompressJob, AFailedTargetIsNeitherVerifiedNorHashedAndTheNextOneRuns) {
  const std::vector<CompressTarget> targets{{{dir / "a"}, dir / "x.rar"}, {{dir / "b.txt"}, dir / "b.7z"}};
  auto bad = options("rar", 5);
  const auto results = run_compress_job(targets, bad, true, job, phase);
  ASSERT_EQ(results.size(), 2u);
  for (const auto& result : results) {
    EXPECT_TRUE(result.error.has_value());
    EXPECT_EQ(result.verification, VerifyOutcome{verification::NotRun{}});
    EXPECT_TRUE(result.part_details.empty());
  }
}

TEST_F(CompressJob, CancellingStopsAtTheCurrentTarget) {
  job->request_cancel();
  const std::vector<CompressTarget> targets{{{dir / "a"}, dir / "a.7z"}, {{dir / "b.txt"}, dir / "b.7z"}};
  const auto results = run_compress_job(targets, options("7z", 5), true, job, phase);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].cancelled);
  EXPECT_TRUE(results[0].parts.empty());
  EXPECT_FALSE(fs::exists(dir / "a.7z"));
  EXPECT_FALSE(fs::exists(dir / "b.7z"));
}

TEST_F(CompressJob, CancellingDuringVerificationFailsItAndHashesNothing) {
  // A stored archive of some megabytes keeps the test run busy long enough
  // for the cancel to land inside it.
  dir.write("a/noise.bin", noise(24u << 20));
  std::jthread canceller([this](std::stop_token stop) {
    while (!stop.stop_requested() && phase->key() != "verifying") std::this_thread::yield();
    job->request_cancel();
  });
  const std::vector<CompressTarget> targets{{{dir / "a"}, dir / "a.7z"}, {{dir / "b.txt"}, dir / "b.7z"}};
  const auto results = run_compress_job(targets, options("7z", 0), true, job, phase);
  canceller.request_stop();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].verification, VerifyOutcome{verification::Failed{{EngineError{EngineErrc::cancelled}}}});
  ASSERT_EQ(results[0].part_details.size(), 1u);
  EXPECT_EQ(results[0].part_details[0].sha256, std::nullopt);
  // The archive stays: only its check was stopped.
  EXPECT_TRUE(fs::exists(dir / "a.7z"));
  EXPECT_FALSE(fs::exists(dir / "b.7z"));
}

// Waits (up to a minute) for the one event a worker sends.
JobEvent next_event(JobChannel& channel) {
  for (int i = 0; i < 6000; ++i) {
    if (auto event = channel.try_receive()) return std::move(*event);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "no event";
  return job_event::Tested{};
}

TEST_F(CompressJob, WorkersSendOneEventEach) {
  auto channel = std::make_shared<JobChannel>();
  // A replaced estimate stops without answering; the one after it answers.
  auto replaced = std::make_shared<JobControl>();
  replaced->request_cancel();
  start_estimate_job(channel, {dir / "a", dir / "b.txt"}, options("7z", 5), 41, replaced);
  start_estimate_job(channel, {dir / "a", dir / "b.txt"}, options("7z", 5), 42, std::make_shared<JobControl>());
  auto estimated = next_event(*channel);
  ASSERT_TRUE(std::holds_alternative<job_event::Estimated>(estimated));
  const auto& estimate = std::get<job_event::Estimated>(estimated);
  EXPECT_EQ(estimate.request, 42u);
  EXPECT_EQ(estimate.input_count, 5u);
  EXPECT_EQ(estimate.input_bytes, 11u + 30000u + 15u);
  ASSERT_TRUE(estimate.estimate.has_value());
  EXPECT_LT(estimate.estimate->size, 30000u);
  EXPECT_EQ(estimate.links_left_out, 0u);

  // Links inside a folder: the estimate's walk counts the ones a run that
  // stores no links leaves out; a link named as an input is followed.
  std::filesystem::create_symlink("b.txt", dir / "a" / "to-b");
  std::filesystem::create_symlink("/nowhere", dir / "a" / "dangling");
  start_estimate_job(channel, {dir / "a", dir / "b.txt"}, options("7z", 5), 43,
                     std::make_shared<JobControl>());
  auto with_links = next_event(*channel);
  ASSERT_TRUE(std::holds_alternative<job_event::Estimated>(with_links));
  EXPECT_EQ(std::get<job_event::Estimated>(with_links).links_left_out, 2u);
  EXPECT_EQ(std::get<job_event::Estimated>(with_links).input_count, 5u);
  std::filesystem::remove(dir / "a" / "to-b");
  std::filesystem::remove(dir / "a" / "dangling");

  start_compress_job(channel, {{{dir / "a"}, dir / "a.7z"}}, options("7z", 5), true, job, phase);
  auto compressed = next_event(*channel);
  ASSERT_TRUE(std::holds_alternative<job_event::Compressed>(compressed));
  ASSERT_EQ(std::get<job_event::Compressed>(compressed).results.size(), 1u);
  EXPECT_EQ(std::get<job_event::Compressed>(compressed).results[0].verification,
            VerifyOutcome{verification::Passed{2}});
}

TEST(VerifyArchive, ReportsWhyAnArchiveFails) {
  compress_test::TempFolder dir;
  dir.write("in/a.txt", std::string(5000, 'a'));
  dir.write("in/b.txt", std::string(5000, 'b'));
  ASSERT_TRUE(create_archive_for_test(dir / "in", dir / "x.7z"));
  // Stored data: one changed byte is a CRC error in one file.
  std::string bytes = compress_test::read_all(dir / "x.7z");
  bytes[100] = static_cast<char>(bytes[100] ^ 0x55);
  dir.write("x.7z", bytes);

  const auto outcome = verify_archive(dir / "x.7z", std::nullopt, std::make_shared<JobControl>());
  ASSERT_TRUE(std::holds_alternative<verification::Failed>(outcome));
  EXPECT_EQ(pt_lines(std::get<verification::Failed>(outcome).errors), std::vector<std::string>{"in/a.txt: erro de CRC"});

  const auto missing = verify_archive(dir / "gone.7z", std::nullopt, std::make_shared<JobControl>());
  ASSERT_TRUE(std::holds_alternative<verification::Failed>(missing));
  const auto& why = std::get<verification::Failed>(missing).errors;
  ASSERT_EQ(why.size(), 1u);
  EXPECT_EQ(why[0].code, EngineErrc::cannot_open) << pt_line(why[0]);
}

}  // namespace
