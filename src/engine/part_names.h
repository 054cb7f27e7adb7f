#pragma once
// Names around an archive file: the part a multi-part set is opened from, and
// the name of the one item of a compressed stream that stores none.
#include <filesystem>
#include <string>
#include <vector>

// The part the engine must be given to read the whole set `path` belongs to:
// x.zip for a split zip's x.z01, x.part1.rar for x.part3.rar, x.rar for x.r00.
// Any other path, or a set whose opening part is not there, gives `path`.
std::filesystem::path opening_part(const std::filesystem::path& path);

// The name of a stream's only item when it stores none: the archive's name
// without the format's extension, or with the extension's replacement
// (x.tar.gz -> x.tar, x.tgz -> x.tar, notes.txt.xz -> notes.txt, plain -> plain~).
// `add_extensions` is the engine's list parallel to `extensions` ("*" = none).
std::string stream_item_name(const std::string& archive_name, const std::vector<std::string>& extensions,
                             const std::string& add_extensions);
