#include "engine/jobs.h"

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "engine/extract_staged.h"

namespace {

std::mutex g_runner_lock;
WorkerRunner g_runner;

std::mutex g_workers_lock;
std::condition_variable g_workers_ended;
int g_live_workers = 0;

void worker_ended() {
  std::lock_guard lock(g_workers_lock);
  --g_live_workers;
  g_workers_ended.notify_all();
}

}  // namespace

bool wait_for_workers(std::chrono::milliseconds limit) {
  std::unique_lock lock(g_workers_lock);
  return g_workers_ended.wait_for(lock, limit, [] { return g_live_workers == 0; });
}

void set_worker_runner(WorkerRunner runner) {
  std::lock_guard lock(g_runner_lock);
  g_runner = std::move(runner);
}

void spawn_worker(std::function<void()> work) {
  WorkerRunner runner;
  {
    std::lock_guard lock(g_runner_lock);
    runner = g_runner;
  }
  if (runner) {
    runner(std::move(work));
    return;
  }
  {
    std::lock_guard lock(g_workers_lock);
    ++g_live_workers;
  }
  try {
    std::thread([work = std::move(work)] {
      work();
      worker_ended();
    }).detach();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
    std::terminate();
  }
}

void start_open_job(std::shared_ptr<JobChannel> channel, std::filesystem::path path,
                    std::optional<std::string> password, std::shared_ptr<JobControl> job) {
  spawn_worker([channel = std::move(channel), path = std::move(path), password = std::move(password),
                job = std::move(job)]() mutable {
    auto outcome = open_archive(path, password, job);
    channel->send(job_event::Opened{std::move(path), std::move(outcome)});
  });
}

void start_test_job(std::shared_ptr<JobChannel> channel, std::shared_ptr<SharedArchive> archive,
                    std::optional<std::string> password, std::shared_ptr<JobControl> job, std::uint32_t workers) {
  spawn_worker([channel = std::move(channel), archive = std::move(archive), password = std::move(password),
                job = std::move(job), workers]() mutable {
    ExtractOutcome outcome;
    {
      std::lock_guard lock(archive->lock);
      outcome = run_extract(archive->archive, std::nullopt, ".", true, password, Overwrite::Replace, job, false,
                            workers);
    }
    archive.reset();
    channel->send(job_event::Tested{std::move(outcome)});
  });
}

void start_extract_job(std::shared_ptr<JobChannel> channel, std::shared_ptr<SharedArchive> archive,
                       ExtractOptions options, std::shared_ptr<JobControl> job) {
  spawn_worker([channel = std::move(channel), archive = std::move(archive), options = std::move(options),
                job = std::move(job)]() mutable {
    ExtractOutcome outcome;
    {
      std::lock_guard lock(archive->lock);
      outcome = run_extract(archive->archive, options.selection, options.destination, false, options.password,
                            options.overwrite, job, options.destination_picked, options.workers,
                            options.base_folder);
    }
    archive.reset();
    channel->send(job_event::Extracted{std::move(outcome), std::move(options)});
  });
}

void start_stage_job(std::shared_ptr<JobChannel> channel, std::filesystem::path archive, std::filesystem::path beside,
                     std::shared_ptr<JobControl> job) {
  spawn_worker([channel = std::move(channel), archive = std::move(archive), beside = std::move(beside),
                job = std::move(job)]() mutable {
    std::shared_ptr<StagedTarball> staged = stage_tarball(archive, beside, job);
    channel->send(job_event::Staged{std::move(archive), std::move(staged)});
  });
}

void start_place_staged_job(std::shared_ptr<JobChannel> channel, std::shared_ptr<StagedTarball> staged,
                            ExtractOptions options, std::shared_ptr<JobControl> job) {
  spawn_worker([channel = std::move(channel), staged = std::move(staged), options = std::move(options),
                job = std::move(job)]() mutable {
    ExtractOutcome outcome = place_staged(*staged, options, job);
    staged.reset();
    channel->send(job_event::Extracted{std::move(outcome), std::move(options)});
  });
}
