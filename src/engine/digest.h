#pragma once
// SHA-256 of a whole file, read in fixed 1 MiB chunks so volumes of any size
// are hashed with little memory.
#include <expected>
#include <filesystem>
#include <string>

#include "engine/engine_error.h"

// 64 lower-case hexadecimal digits, or why the file could not be read.
std::expected<std::string, EngineError> digest_file(const std::filesystem::path& path);
