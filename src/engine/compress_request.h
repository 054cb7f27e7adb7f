#pragma once
// The checks made before a compression starts, the destination proposed
// while the user chooses, and the archives a request will produce.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compress_formats.h"
#include "engine/compress_options.h"

// The message key of the first check the request fails, or none.
std::optional<std::string_view> validate_compress_request(
    const std::vector<std::filesystem::path>& sources, std::string_view format,
    std::string_view password, std::string_view password_repeat, bool zip_crypto,
    bool each_separate);

// Volumes smaller than this make the compress screen warn (`vol_small`).
inline constexpr std::uint64_t SMALL_VOLUME_BYTES = 102400;

// The destination to show after a change of the compress choices: a proposal
// while the user has not edited it, otherwise the typed path with its archive
// extension switched to the format's.
std::string suggest_destination(const std::vector<std::filesystem::path>& sources,
                                std::string_view format, bool each_separate,
                                std::string_view current, bool edited);

// The archives the request writes: one for all sources, or with
// `each_separate` one per source inside the destination folder, each under a
// name of its own (sources whose stems clash are named after their whole
// name, and any clash left is numbered).
std::vector<CompressTarget> plan_targets(const std::vector<std::filesystem::path>& sources,
                                         std::string_view destination, std::string_view format,
                                         bool each_separate);
