#pragma once
// One archive creation through the engine's IOutArchive.
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/compress_options.h"
#include "engine/compress_result.h"
#include "engine/job_control.h"
#include "engine/update_items.h"
#include "sevenzip/com_ptr.h"
#include "sevenzip/interfaces.h"

// Configures an output handler with `properties`; the engine's code.
sevenzip::HRESULT apply_properties(sevenzip::IOutArchive& handler, const std::vector<EngineProperty>& properties);

// The format's output handler, configured with the options' properties; why
// not when the engine is missing, lacks the format, cannot write it or
// refuses the properties.
std::expected<sevenzip::ComPtr<sevenzip::IOutArchive>, EngineError> make_output_handler(
    const CompressOptions& options);

// Writes `items` into a new archive at `destination` (volumes destination.001,
// .002, ... when the options split it). The archive is written under a
// temporary name and moved into place only when it is complete; a file
// already there is an error unless `replace`, and is replaced only then. A
// failed or cancelled run leaves no new file behind and the old one untouched.
CompressResult create_archive(std::vector<UpdateItem> items, const std::filesystem::path& destination,
                              const CompressOptions& options, std::shared_ptr<JobControl> job, bool replace = false);

// Collects the target's sources and creates its archive; the inputs left out
// while collecting come first among the result's warnings. Sources that give
// nothing to store (only FIFOs, devices, the destination itself) are an
// error, not an empty archive.
CompressResult compress_target(const CompressTarget& target, const CompressOptions& options,
                               std::shared_ptr<JobControl> job);
