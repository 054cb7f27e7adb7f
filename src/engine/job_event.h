#pragma once
// The single message a job sends when it ends. Progress is never sent as
// messages: it lives in the job's JobControl.
#include <expected>
#include <filesystem>
#include <variant>

#include "engine/archive_error.h"
#include "engine/extract.h"
#include "engine/open_archive.h"

// What the starter of an open job wants done once the archive is open.
enum class OpenFollowUp { Browse, ExtractOptions, ExtractHere };

namespace job_event {

struct Opened {
  std::filesystem::path path;
  OpenFollowUp follow_up = OpenFollowUp::Browse;
  std::expected<OpenedArchive, ArchiveError> outcome;
};

struct Extracted {
  ExtractOutcome outcome;
  ExtractOptions options;
};

struct Tested {
  ExtractOutcome outcome;
};

}  // namespace job_event

// New kinds of job add their event here, in the documented order.
using JobEvent = std::variant<job_event::Opened, job_event::Extracted, job_event::Tested>;
