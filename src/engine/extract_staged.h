#pragma once
// The last step of a tarball read once (tarball_one_pass.h): what was staged
// goes into the destination by renames, as an extraction of the same items
// there would have written it. Only the selected items move; the overwrite
// policy is applied with the same placement as any run; folders in the
// destination are entered without following a link; folders get their times
// and modes last. Whatever happens, the staging folder is gone afterwards.
#include <memory>

#include "engine/extract.h"
#include "engine/job_control.h"
#include "engine/tarball_one_pass.h"

ExtractOutcome place_staged(StagedTarball& staged, const ExtractOptions& options, std::shared_ptr<JobControl> job);

// Reads the tarball at `archive` once and extracts it into `destination`
// with `overwrite`, without questions (the tools' way). None when it is not
// a tarball read this way.
std::optional<ExtractOutcome> extract_tarball_once(const std::filesystem::path& archive,
                                                   const std::filesystem::path& destination, Overwrite overwrite,
                                                   std::shared_ptr<JobControl> job);
