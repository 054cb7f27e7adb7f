#pragma once
// Writing an RGBA image as a PNG file.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

// Writes 8-bit RGBA rows (top to bottom) to `path`; the error is a short reason.
std::expected<void, std::string> write_png(const std::filesystem::path& path, int width,
                                           int height, std::span<const std::uint8_t> rgba);
