#pragma once
// Rules that keep an extraction safe: names that run code when opened, item
// paths that try to leave the destination, how every item path is cleaned
// into a path inside the destination, and the names the overwrite policies use.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/open_archive.h"
#include "platform/file_status.h"

inline constexpr std::array<std::string_view, 28> RISKY_EXTENSIONS{
    "exe", "com", "bat", "cmd", "js",  "jse", "vbs", "vbe", "ps1", "psm1", "msi", "msp", "scr",  "pif",
    "lnk", "hta", "wsf", "wsh", "reg", "dll", "cpl", "jar", "msc", "sys",  "inf", "url", "appx", "msix"};

// What starts a program on a Linux desktop when opened: shell scripts,
// installers and self-contained programs, and launcher entries.
inline constexpr std::array<std::string_view, 6> LAUNCHER_EXTENSIONS{"sh", "bash", "run", "desktop", "appimage",
                                                                    "bin"};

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

// The last component ends in one of RISKY_EXTENSIONS or LAUNCHER_EXTENSIONS
// (ignoring case), as given or as it will be written once cleaned.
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

// A file (not a folder) with a risky name, or with an executable bit set
// (links excepted: their mode is always rwx).
bool is_risky_item(const ArchiveItem& item);
// A leading separator, a drive ("C:") or a ".." component. With Windows
// rules a backslash separates parts too; elsewhere only "/".
bool escapes_destination(std::string_view path, NameRules rules = kNativeNameRules);
// With `base_folder` (ExtractOptions'), a link is judged from where it is
// written: below the destination by its path below that folder.
std::vector<SuspiciousItem> find_suspicious(const Listing& items, const Selection& selection,
                                            std::string_view base_folder = {});

// Control characters become "_"; with Windows rules also < > : " | ? *.
std::string sanitize_component(std::string_view text, NameRules rules = kNativeNameRules);

// The cleaned components of an item path: never absolute, never a drive,
// never "..", never empty; joined to the destination it stays inside it.
std::vector<std::string> safe_components(std::string_view item_path, NameRules rules = kNativeNameRules);
// Where an item is written, as components below the destination, and
// whether that differs from its stored path in more than spelling (a
// separator, a "." part, a leading "/"). A file always gets a name: one that
// cleans to nothing (".", "..", blanks, a drive) is written as "_" or "_..".
// With Windows rules, reserved device names get a leading "_" ("_CON.txt").
struct WrittenName {
  std::vector<std::string> components;
  bool changed = false;
};
WrittenName written_name(std::string_view item_path, bool is_dir, NameRules rules = kNativeNameRules);

// The same as one relative path; empty when nothing is left.
std::filesystem::path safe_relative_path(std::string_view item_path, NameRules rules = kNativeNameRules);

// Entries other than folders (files, links, FIFOs, sockets, devices) at the
// paths an extraction would write files to. An input of the run there (the
// archive itself) is never replaced, so it is not counted: that item goes to
// a new name. With `base_folder`, the paths below it are judged, as written.
std::uint64_t count_existing(const Listing& items, const Selection& selection,
                             const std::filesystem::path& destination,
                             std::span<const platform::FileIdentity> inputs = {}, std::string_view base_folder = {});

using NameTaken = std::function<bool(const std::string&)>;

// Free names for the Rename policy during one run: "name_N.ext", with N
// going on from the last number this run gave the same name in the same
// folder, so a thousand items of one name cost a thousand look-ups, not
// half a million.
class FreeNames {
 public:
  static constexpr std::uint32_t kLastNumber = 99999;
  // The first candidate `taken` says is free; none when every number up to
  // kLastNumber is taken (the item must then not be written at all).
  std::optional<std::string> next(const std::string& folder, const std::string& name, const NameTaken& taken);

 private:
  std::unordered_map<std::string, std::uint32_t> last_used_;
};

// One look-up outside a run: counts from 1.
std::optional<std::string> unique_name(const std::string& name, const NameTaken& taken);
// unique_name in the path's folder, where anything already there (a link,
// a folder, a device) counts as taken.
std::optional<std::filesystem::path> unique_path(const std::filesystem::path& path);
