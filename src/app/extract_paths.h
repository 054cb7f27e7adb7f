#pragma once
// Where an extraction goes by default.
#include <filesystem>
#include <vector>

#include "engine/open_archive.h"

// Both folders below are picked by the program, so they are never reached
// through a link: when a link, a file or anything but a real folder already
// sits at the name, the next free name ("name_1", ...) is taken instead. A
// name left with nothing but dots and blanks ("...zip", ".zip") would mean
// the archive's own folder or its parent, so it becomes "extraido".

// The archive's folder joined with its name stripped of up to three archive
// extensions (volume numbers such as 001 count): backup.tar.gz gives backup.
std::filesystem::path default_extract_folder(const std::filesystem::path& archive);

// "Extract here": a folder named after the archive (its name without the last
// extension) beside it; the archive's own folder when every item already
// sits under a top folder of that name, so it is not nested twice.
std::filesystem::path extract_here_destination(const std::filesystem::path& archive,
                                               const Listing& items);
