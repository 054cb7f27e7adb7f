#pragma once
// Where an extraction goes by default.
#include <filesystem>
#include <vector>

#include "engine/open_archive.h"

// The archive's folder joined with its name stripped of up to three archive
// extensions (volume numbers such as 001 count): backup.tar.gz gives backup.
std::filesystem::path default_extract_folder(const std::filesystem::path& archive);

// "Extract here": a folder named after the archive (its name without the last
// extension) beside it; the archive's own folder when every item already
// sits under a top folder of that name, so it is not nested twice.
std::filesystem::path extract_here_destination(const std::filesystem::path& archive,
                                               const std::vector<ArchiveItem>& items);
