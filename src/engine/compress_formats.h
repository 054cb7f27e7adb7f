#pragma once
// What each format we write permits: levels, file extension, one input only.
// Format names are compared without regard to ASCII case.
#include <cstdint>
#include <string_view>

// The level the format really uses for a requested level: the highest
// permitted level not above the request (capped at 9), else the format's
// lowest permitted level.
std::uint32_t effective_level(std::string_view format, std::uint32_t requested);

// One of the formats we write (7z, zip, tar, wim, gzip, bzip2, xz and the
// three tarballs).
bool is_known_format(std::string_view format);

// The file extension of an archive in `format`, without the dot; "7z" for
// formats we do not know.
std::string_view archive_extension(std::string_view format);

// The compressor of a tarball format: "gzip" for "tar.gz", "xz" for
// "tar.xz", "bzip2" for "tar.bz2"; empty for any other format.
std::string_view tarball_compressor(std::string_view format);

// The tarball format a compressor's single stream becomes for folders:
// "tar.gz" for "gzip", "tar.xz" for "xz", "tar.bz2" for "bzip2"; else empty.
std::string_view tarball_of(std::string_view compressor);

// Formats that hold exactly one input file (xz, lz4, gzip, zstd, lzma, bzip2).
bool is_single_file_format(std::string_view format);
// Formats we store symbolic links in (7z, zip, wim, tar and its tarballs).
bool format_holds_links(std::string_view format);

bool equals_ascii_nocase(std::string_view a, std::string_view b);
