#pragma once
// Where a run over an archive writes, and under which rules, the same for
// one worker and for several.
#include <filesystem>
#include <string>

#include "engine/extract_file_callback.h"
#include "engine/open_archive.h"

FileExtractCallback::Target extract_target(const OpenedArchive& archive, const std::filesystem::path& destination,
                                           Overwrite overwrite, bool destination_picked,
                                           const std::string& base_folder);
