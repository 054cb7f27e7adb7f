#pragma once
// The edit job: one archive edit on a worker, ending with an Edited event.
#include <filesystem>
#include <memory>

#include "engine/archive_edit.h"
#include "engine/job_channel.h"
#include "engine/job_control.h"

// The caller must not hold the archive open for the job's whole run where the
// system refuses to replace an open file (Windows).
void start_edit_job(std::shared_ptr<JobChannel> channel, std::filesystem::path archive, EditRequest request,
                    EditOptions options, std::shared_ptr<JobControl> job, std::shared_ptr<JobPhase> phase);
