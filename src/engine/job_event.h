#pragma once
// The single message a job sends when it ends. Progress is never sent as
// messages: it lives in the job's JobControl.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "engine/archive_edit.h"
#include "engine/archive_error.h"
#include "engine/compress_result.h"
#include "engine/estimate.h"
#include "engine/extract.h"
#include "engine/open_archive.h"
#include "engine/tarball_one_pass.h"

namespace job_event {

struct Opened {
  std::filesystem::path path;
  std::expected<OpenedArchive, ArchiveError> outcome;
};

struct Extracted {
  ExtractOutcome outcome;
  ExtractOptions options;
};

struct Tested {
  ExtractOutcome outcome;
};

// One result per archive the compress job attempted, in order.
struct Compressed {
  std::vector<CompressResult> results;
};

// An estimate for the compress form as it was at request number `request`.
struct Estimated {
  std::optional<SizeEstimate> estimate;
  std::uint64_t request = 0;
  std::uint64_t input_bytes = 0;
  std::uint64_t input_count = 0;
  // Symbolic links inside the folders, which a run that does not store
  // links leaves out.
  std::uint64_t links_left_out = 0;
};

// An edit of the archive at `archive` (add, delete, rename, new folder) ended.
struct Edited {
  std::filesystem::path archive;
  EditOutcome outcome;
};

// A tarball extracted from the file was read once into a staging folder;
// none when it is not one to read that way (it is then opened as usual).
struct Staged {
  std::filesystem::path archive;
  std::shared_ptr<StagedTarball> staged;
};

}  // namespace job_event

// New kinds of job add their event here, in the documented order.
using JobEvent = std::variant<job_event::Opened, job_event::Extracted, job_event::Tested, job_event::Compressed,
                              job_event::Estimated, job_event::Edited, job_event::Staged>;
