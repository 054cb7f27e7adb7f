#pragma once
// Names for new archives that never land on a file already there: whether a
// destination is taken, and the next free name beside it.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_status.h"

// Whether something is at `destination` already (a file, a folder, a link),
// or, for a split archive, at its first volume destination.001.
bool destination_taken(const std::filesystem::path& destination, bool split);

// "name (2).ext", "name (3).ext", ... the first that is not taken and not
// among `reserved`; the archive extension stays whole (x.tar.gz gives
// "x (2).tar.gz").
std::filesystem::path free_destination(const std::filesystem::path& destination, bool split,
                                       const std::vector<std::filesystem::path>& reserved = {});

// `name` with " (n)" put before its archive extension.
std::string numbered_name(const std::string& name, std::size_t n);

// The files a run writing `destination` would replace (the file, and with
// `split` the volumes of a set of that name), which it must not read.
std::vector<platform::FileIdentity> destination_files(const std::filesystem::path& destination, bool split);
