#pragma once
// What the user chose for a compression, and the property list the engine's
// output handler is configured with.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/compress_formats.h"

struct CompressOptions {
  // Volume size in bytes; absent means one file.
  std::optional<std::uint64_t> split_volume;
  // Engine format name as chosen, e.g. "7z", "zip".
  std::string format;
  // Present only when non-empty and the format is "7z" or "zip".
  std::optional<std::string> password;
  // 0-9, already reduced to a level the format permits.
  std::uint32_t level = 5;
  std::uint32_t threads = 1;
  // Encrypt the names too; only ever set for "7z".
  bool encrypt_names = false;
  // ZipCrypto instead of AES-256; only ever set for "zip".
  bool zip_crypto = false;
  // Symbolic links inside folders are stored as links (formats that can hold
  // them) instead of being left out.
  bool store_links = false;

  bool operator==(const CompressOptions&) const = default;
};

// One archive to write: its sources, and the archive path (for split
// archives, the base name of the volumes).
struct CompressTarget {
  std::vector<std::filesystem::path> sources;
  std::filesystem::path destination;
  // Whether a file already at the destination (with every volume of a set of
  // that name) is replaced; otherwise the run refuses to touch it.
  bool replace = false;

  bool operator==(const CompressTarget&) const = default;
};

struct Preset {
  std::string_view key;
  std::uint32_t level;
};

// Rows of the preset choice (Settings.preset holds the row).
inline constexpr std::array<Preset, 3> PRESETS{{
    {"p_fast", 3},
    {"p_balanced", 5},
    {"p_max", 7},
}};

struct SplitChoice {
  std::string_view key;
  // Volume size in MiB; 0 for "do not split" and the custom row.
  std::uint64_t mebibytes;
};

inline constexpr std::size_t SPLIT_CUSTOM_ROW = 6;

// Rows of the split choice, in the order the compress screen offers them.
inline constexpr std::array<SplitChoice, 7> SPLIT_CHOICES{{
    {"split_none", 0},
    {"split_email", 25},
    {"split_100", 100},
    {"split_cd", 700},
    {"split_fat", 4092},
    {"split_dvd", 4480},
    {"split_custom", 0},
}};

// Volume size in bytes for a split row; the custom row reads `custom_mib`
// ("1,5" and "1.5" alike) as MiB. None when not splitting or unreadable.
std::optional<std::uint64_t> split_volume_size(std::size_t row, std::string_view custom_mib);

// The options record for the compress form's choices.
CompressOptions build_compress_options(std::string_view format, std::size_t preset_row,
                                       std::string_view password, bool encrypt_names,
                                       bool zip_crypto, std::uint32_t threads,
                                       std::size_t split_row, std::string_view custom_mib);

// One handler property, before conversion for the engine: a uint32 is sent
// as VT_UI4, a bool as VT_BOOL, a string as VT_BSTR.
struct EngineProperty {
  using Value = std::variant<std::uint32_t, bool, std::string>;
  std::string name;
  Value value;

  bool operator==(const EngineProperty&) const = default;
};

// The properties of the options' format, in the order the handler gets them.
std::vector<EngineProperty> engine_properties(const CompressOptions& options);
