// `uz-bench list ARCHIVE --items`: one tab-separated line per item, for script
// tests that check what an archive holds and where each item would land:
//
//   kind  size  mtime  mode  target  path
//
// kind is file, folder, link or hardlink; mtime is UTC ISO 8601; mode is the
// POSIX permission bits in octal; target is the link's target. An unknown
// value is "-". The path is the one extraction writes below the destination.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/open_archive.h"
#include "engine/safety.h"
#include "platform/path_text.h"
#include "sevenzip/prop_variant.h"

namespace {

using sevenzip::PropVariant;

constexpr std::uint32_t kTypeBits = 0170000u;
constexpr std::uint32_t kSymlinkType = 0120000u;

std::string iso_time(std::uint64_t filetime) {
  if (filetime == 0) return "-";
  // FILETIME counts 100 ns from 1601-01-01; the Unix epoch is 11644473600 s later.
  const auto seconds = static_cast<std::int64_t>(filetime / 10'000'000) - 11'644'473'600LL;
  const std::chrono::sys_seconds time{std::chrono::seconds(seconds)};
  const auto day = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss clock{time - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(clock.hours().count()), static_cast<long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()));
  return text;
}

// Control characters would break the line format.
std::string printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

struct ItemLinks {
  std::optional<std::uint32_t> mode;
  std::string symlink;
  std::string hardlink;
};

ItemLinks read_links(sevenzip::IInArchive& archive, std::uint32_t index) {
  ItemLinks links;
  PropVariant value;
  const auto get = [&](sevenzip::PROPID id) -> const PropVariant& {
    if (archive.GetProperty(index, id, value.out()) != sevenzip::S_OK) value.clear();
    return value;
  };
  links.mode = get(sevenzip::kpid::kPosixAttrib).u32();
  if (!links.mode) {
    if (auto attrib = get(sevenzip::kpid::kAttrib).u32(); attrib && (*attrib & 0x8000u)) links.mode = *attrib >> 16;
  }
  links.symlink = get(sevenzip::kpid::kSymLink).text().value_or("");
  links.hardlink = get(sevenzip::kpid::kHardLink).text().value_or("");
  return links;
}

}  // namespace

void print_items(const OpenedArchive& opened) {
  for (const ArchiveItem& item : opened.items) {
    const ItemLinks links = read_links(*opened.handle, item.index);
    const bool symlink_mode = links.mode && (*links.mode & kTypeBits) == kSymlinkType;
    std::string kind = item.is_dir ? "folder" : "file";
    std::string target = "-";
    if (!links.hardlink.empty()) {
      kind = "hardlink";
      target = links.hardlink;
    } else if (!links.symlink.empty() || symlink_mode) {
      kind = "link";
      if (!links.symlink.empty()) target = links.symlink;
    }
    std::string mode = "-";
    if (links.mode) {
      char octal[16];
      std::snprintf(octal, sizeof octal, "%04o", *links.mode & 07777u);
      mode = octal;
    }
    const std::string path = platform::path_to_utf8(safe_relative_path(item.path));
    std::printf("%s\t%llu\t%s\t%s\t%s\t%s\n", kind.c_str(), static_cast<unsigned long long>(item.size),
                iso_time(item.modified).c_str(), mode.c_str(), printable(target).c_str(),
                path.empty() ? "-" : path.c_str());
  }
}
