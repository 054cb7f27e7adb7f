#pragma once
// Rules that keep an extraction safe: names that run code when opened, item
// paths that try to leave the destination, how every item path is cleaned
// into a path inside the destination, and the names the overwrite policies use.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/open_archive.h"

inline constexpr std::array<std::string_view, 28> RISKY_EXTENSIONS{
    "exe", "com", "bat", "cmd", "js",  "jse", "vbs", "vbe", "ps1", "psm1", "msi", "msp", "scr",  "pif",
    "lnk", "hta", "wsf", "wsh", "reg", "dll", "cpl", "jar", "msc", "sys",  "inf", "url", "appx", "msix"};

struct SuspiciousItem {
  std::string path;
  std::uint32_t index = 0;
  bool risky = false;
  bool traversal = false;
  // A symbolic link whose target is absolute or climbs out: never created.
  bool link_outside = false;
  bool operator==(const SuspiciousItem&) const = default;
};

using Selection = std::optional<std::vector<std::uint32_t>>;

// The last component ends in one of RISKY_EXTENSIONS, as given or as it will
// be written once cleaned.
bool is_risky_name(std::string_view path);
// Which file system the cleaned names are written to. On Windows the
// characters < > : " | ? * are not allowed and trailing dots and blanks are
// dropped by the system; elsewhere they are ordinary characters.
enum class NameRules { Posix, Windows };
#ifdef _WIN32
inline constexpr NameRules kNativeNameRules = NameRules::Windows;
#else
inline constexpr NameRules kNativeNameRules = NameRules::Posix;
#endif

// A leading separator, a drive ("C:") or a ".." component.
bool escapes_destination(std::string_view path, NameRules rules = kNativeNameRules);
std::vector<SuspiciousItem> find_suspicious(const std::vector<ArchiveItem>& items, const Selection& selection);

// Control characters become "_"; with Windows rules also < > : " | ? *.
std::string sanitize_component(std::string_view text, NameRules rules = kNativeNameRules);

// The cleaned components of an item path: never absolute, never a drive,
// never "..", never empty; joined to the destination it stays inside it.
std::vector<std::string> safe_components(std::string_view item_path, NameRules rules = kNativeNameRules);
// The same as one relative path; empty when nothing is left.
std::filesystem::path safe_relative_path(std::string_view item_path, NameRules rules = kNativeNameRules);

// Files (not folders) an extraction would overwrite.
std::uint64_t count_existing(const std::vector<ArchiveItem>& items, const Selection& selection,
                             const std::filesystem::path& destination);

// "name_N.ext" for N = 1, 2, ...: the first name for which `taken` is false;
// the name itself when all 99999 are taken.
std::string unique_name(const std::string& name, const std::function<bool(const std::string&)>& taken);
// unique_name in the path's folder, where anything already there counts as taken.
std::filesystem::path unique_path(const std::filesystem::path& path);
