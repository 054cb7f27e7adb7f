#pragma once
// The compress and estimate jobs: the compress job writes each target's
// archive, then (when asked) tests it through the engine and hashes every
// file written; the estimate job sizes the compress form's inputs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/compress_options.h"
#include "engine/compress_result.h"
#include "engine/job_channel.h"
#include "engine/job_control.h"

// The compress job's work, on the calling thread: one result per target
// attempted, stopping after a cancelled one.
std::vector<CompressResult> run_compress_job(const std::vector<CompressTarget>& targets,
                                             const CompressOptions& options, bool verify,
                                             std::shared_ptr<JobControl> job, std::shared_ptr<JobPhase> phase);

// Tests a finished archive through its first part: Passed with the number of
// files tested, or Failed with the reason.
VerifyOutcome verify_archive(const std::filesystem::path& first_part, const std::optional<std::string>& password,
                             std::shared_ptr<JobControl> job);

// Both run on a new worker thread and end by sending one event: Compressed,
// Estimated (which carries `request` back unchanged; a cancelled estimate
// stops early and sends none).
void start_compress_job(std::shared_ptr<JobChannel> channel, std::vector<CompressTarget> targets,
                        CompressOptions options, bool verify, std::shared_ptr<JobControl> job,
                        std::shared_ptr<JobPhase> phase);
void start_estimate_job(std::shared_ptr<JobChannel> channel, std::vector<std::filesystem::path> sources,
                        CompressOptions options, std::uint64_t request, std::shared_ptr<JobControl> job);
