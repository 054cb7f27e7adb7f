#pragma once
// Starting the open, test and extract jobs: each runs on a new detached
// thread that owns its inputs, and ends by sending exactly one JobEvent.
// The interface keeps the JobControl it passed in to show progress and to
// pause or cancel.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/extract.h"
#include "engine/job_channel.h"
#include "engine/job_control.h"
#include "engine/open_archive.h"
#include "engine/tarball_one_pass.h"

// Runs `work` on a new detached thread, the one way every job kind starts. A
// thread that cannot be started ends the program: there is no way to carry
// on without workers.
void spawn_worker(std::function<void()> work);

// Replaces how spawn_worker() runs work, for the whole process: tests run
// jobs inline, on the caller's thread, instead of waiting for a worker. An
// empty runner restores the threads.
using WorkerRunner = std::function<void(std::function<void()>)>;
void set_worker_runner(WorkerRunner runner);

// Waits until every worker thread has ended, at most `limit`; false when some
// are still running. Owners call it before the files and engine objects the
// workers use go away.
bool wait_for_workers(std::chrono::milliseconds limit);

// The open job can be cancelled through `job` (the event then carries
// Engine("operação cancelada")).
void start_open_job(std::shared_ptr<JobChannel> channel, std::filesystem::path path,
                    std::optional<std::string> password, std::shared_ptr<JobControl> job);

// `workers`: how many may share the items (0: one per hardware thread).
void start_test_job(std::shared_ptr<JobChannel> channel, std::shared_ptr<SharedArchive> archive,
                    std::optional<std::string> password, std::shared_ptr<JobControl> job, std::uint32_t workers = 0);

void start_extract_job(std::shared_ptr<JobChannel> channel, std::shared_ptr<SharedArchive> archive,
                       ExtractOptions options, std::shared_ptr<JobControl> job);

// A tarball extracted from the file, read once into a staging folder made in
// `beside`; ends with Staged.
void start_stage_job(std::shared_ptr<JobChannel> channel, std::filesystem::path archive, std::filesystem::path beside,
                     std::shared_ptr<JobControl> job);

// Moves what was staged into the options' destination; ends with Extracted.
void start_place_staged_job(std::shared_ptr<JobChannel> channel, std::shared_ptr<StagedTarball> staged,
                            ExtractOptions options, std::shared_ptr<JobControl> job);
