#include "engine/compress_job.h"

#include <algorithm>
#include <numeric>

#include "engine/compress_archive.h"
#include "engine/digest.h"
#include "engine/estimate.h"
#include "engine/extract.h"
#include "engine/jobs.h"
#include "engine/open_archive.h"
#include "platform/path_text.h"

namespace fs = std::filesystem;

namespace {

void begin_phase(JobControl& job, JobPhase* phase, const char* key) {
  if (phase) phase->set(key);
  job.total.store(0);
  job.completed.store(0);
}


std::vector<CreatedPart> describe_parts(const std::vector<fs::path>& parts, bool hash, JobControl& job) {
  std::vector<CreatedPart> details;
  for (const auto& path : parts) {
    CreatedPart part{path, 0, std::nullopt};
    std::error_code ec;
    if (const auto size = fs::file_size(path, ec); !ec) part.size = size;
    if (hash && !job.cancel.load()) {
      job.set_current_item(platform::path_to_utf8(path));
      if (auto digest = digest_file(path)) part.sha256 = std::move(*digest);
    }
    details.push_back(std::move(part));
  }
  return details;
}

}  // namespace

VerifyOutcome verify_archive(const fs::path& first_part, const std::optional<std::string>& password,
                             std::shared_ptr<JobControl> job) {
  auto opened = open_archive(first_part, password, job);
  const EngineError cancelled{EngineErrc::cancelled};
  if (job && job->cancel.load()) return verification::Failed{{cancelled}};
  if (!opened) return verification::Failed{{opened.error()}};
  const auto outcome = run_extract(*opened, std::nullopt, ".", true, password, Overwrite::Replace, job);
  if (outcome.cancelled) return verification::Failed{{cancelled}};
  if (!outcome.errors.empty()) return verification::Failed{outcome.errors};
  return verification::Passed{outcome.files_ok};
}

std::vector<CompressResult> run_compress_job(const std::vector<CompressTarget>& targets,
                                             const CompressOptions& options, bool verify,
                                             std::shared_ptr<JobControl> job, std::shared_ptr<JobPhase> phase) {
  if (!job) job = std::make_shared<JobControl>();
  std::vector<CompressResult> results;
  for (const auto& target : targets) {
    begin_phase(*job, phase.get(), "compressing");
    CompressResult result = compress_target(target, options, job);
    if (result.cancelled) {
      results.push_back(std::move(result));
      break;
    }
    const bool made = !result.error && !result.parts.empty();
    if (made && verify) {
      begin_phase(*job, phase.get(), "verifying");
      result.verification = verify_archive(result.parts.front(), options.password, job);
    }
    if (made) result.part_details = describe_parts(result.parts, verify, *job);
    results.push_back(std::move(result));
    if (job->cancel.load()) break;
  }
  return results;
}

void start_compress_job(std::shared_ptr<JobChannel> channel, std::vector<CompressTarget> targets,
                        CompressOptions options, bool verify, std::shared_ptr<JobControl> job,
                        std::shared_ptr<JobPhase> phase) {
  spawn_worker([channel = std::move(channel), targets = std::move(targets), options = std::move(options), verify,
                job = std::move(job), phase = std::move(phase)]() mutable {
    auto results = run_compress_job(targets, options, verify, std::move(job), std::move(phase));
    channel->send(job_event::Compressed{std::move(results)});
  });
}

void start_estimate_job(std::shared_ptr<JobChannel> channel, std::vector<fs::path> sources, CompressOptions options,
                        std::uint64_t request, std::shared_ptr<JobControl> job) {
  spawn_worker([channel = std::move(channel), sources = std::move(sources), options = std::move(options), request,
                job = std::move(job)]() mutable {
    // A newer form replaced this one: its answer would be dropped anyway, so
    // the walk and the samples stop as soon as they can.
    if (job->cancel.load()) return;
    const CollectedItems collected = collect_update_items(sources);
    if (job->cancel.load()) return;
    const auto& items = collected.items;
    const std::uint64_t bytes = std::accumulate(items.begin(), items.end(), std::uint64_t{0},
                                                [](std::uint64_t sum, const UpdateItem& item) { return sum + item.size; });
    const auto links = static_cast<std::uint64_t>(std::ranges::count_if(
        collected.warnings, [](const EngineError& warning) { return warning.code == EngineErrc::link_left_out; }));
    auto estimate = estimate_size(items, options, job.get());
    if (job->cancel.load()) return;
    channel->send(job_event::Estimated{estimate, request, bytes, items.size(), links});
  });
}
