#include "engine/edit_job.h"

#include "engine/jobs.h"

void start_edit_job(std::shared_ptr<JobChannel> channel, std::filesystem::path archive, EditRequest request,
                    EditOptions options, std::shared_ptr<JobControl> job, std::shared_ptr<JobPhase> phase) {
  spawn_worker([channel = std::move(channel), archive = std::move(archive), request = std::move(request),
                options = std::move(options), job = std::move(job), phase = std::move(phase)]() mutable {
    EditOutcome outcome = edit_archive(archive, request, options, job, phase);
    channel->send(job_event::Edited{std::move(archive), std::move(outcome)});
  });
}
