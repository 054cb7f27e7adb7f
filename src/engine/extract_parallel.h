#pragma once
// Extracting or testing on several workers, for archives whose items decode
// on their own: zip items, and the items of a 7z with several blocks (whole
// blocks per worker). Each worker reads the archive through an engine object
// and file handle of its own and writes into the destination under the same
// rules as one worker, through one shared ledger: one progress, one pause
// and cancel, the same counts, lines in the archive's order.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract.h"
#include "engine/extract_shares.h"

// The shares for `workers` workers (0: one per hardware thread), each in
// ascending index order; fewer than two when one worker is the way (another
// format, a tarball, one solid block, hard links, too little work).
// `selection` is sorted and free of duplicates.
std::vector<std::vector<std::uint32_t>> parallel_shares(const OpenedArchive& archive,
                                                        const std::optional<std::vector<std::uint32_t>>& selection,
                                                        std::uint32_t workers);

// The run of run_extract on the shares parallel_shares gave.
ExtractOutcome run_extract_parallel(OpenedArchive& archive, const std::vector<std::vector<std::uint32_t>>& shares,
                                    const std::optional<std::vector<std::uint32_t>>& selection,
                                    const std::filesystem::path& destination, bool test,
                                    const std::optional<std::string>& password, Overwrite overwrite,
                                    std::shared_ptr<JobControl> job, bool destination_picked,
                                    const std::string& base_folder = {});
