#include "engine/link_rules.h"

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"
#include "engine/safety.h"

bool link_stays_inside(const std::vector<std::string>& link_components, std::string_view target) {
  if (target.empty() || target.front() == '/' || target.find('\0') != std::string_view::npos) return false;
  if (link_components.empty()) return false;
  // The link's folder is real (extraction never makes a folder through a
  // link), so its depth is the number of components above the link.
  std::size_t depth = link_components.size() - 1;
  bool named_seen = false;
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t slash = std::min(target.find('/', start), target.size());
    const std::string_view piece = target.substr(start, slash - start);
    start = slash + 1;
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (named_seen || depth == 0) return false;
      --depth;
    } else {
      named_seen = true;
    }
  }
  return true;
}

bool link_stays_inside(std::string_view link_path, std::string_view target) {
  return link_stays_inside(safe_components(link_path), target);
}

std::expected<void, std::string> LinkTargetBuffer::write(const void* data, std::size_t size) {
  const std::size_t room = kMaxTarget - text_.size();
  if (size > room) too_long_ = true;
  text_.append(static_cast<const char*>(data), std::min(size, room));
  return {};
}

std::expected<std::uint64_t, std::string> LinkTargetBuffer::seek(std::int64_t offset, SeekFrom from) {
  // Written once from the start; only "where am I" is ever asked.
  if (offset == 0 && from != SeekFrom::Start) return text_.size();
  if (offset == 0) return 0u;
  return std::unexpected(std::string("seek in a link target"));
}

std::expected<void, std::string> LinkTargetBuffer::set_size(std::uint64_t size) {
  if (size > kMaxTarget) too_long_ = true;
  text_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxTarget)));
  return {};
}

namespace {

std::uint32_t little_endian(std::string_view data, std::size_t at, std::size_t bytes) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value |= std::uint32_t{static_cast<unsigned char>(data[at + i])} << (8 * i);
  return value;
}

// UTF-16LE to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string from_utf16(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = little_endian(bytes, i, 2);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
      const char32_t low = little_endian(bytes, i + 2, 2);
      if (low >= 0xDC00 && low < 0xE000) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
    base::append_utf8(out, unit);
  }
  return out;
}

// The names part of a symbolic-link (with flags) or mount-point reparse
// body. Without the buffer's header its kind is not known: then each name
// must end in a UTF-16 NUL, which no plain link target holds.
std::optional<std::string> reparse_body_target(std::string_view body, bool has_flags, bool names_end_in_nul) {
  constexpr std::uint32_t kRelative = 1;
  const std::size_t header = has_flags ? 12 : 8;
  if (body.size() < header) return std::nullopt;
  const std::string_view names = body.substr(header);
  const auto name_at = [&](std::size_t field) -> std::optional<std::string_view> {
    const std::size_t offset = little_endian(body, field, 2);
    const std::size_t length = little_endian(body, field + 2, 2);
    if (offset + length > names.size()) return std::nullopt;
    if (names_end_in_nul && names.substr(offset + length, 2) != std::string_view("\0\0", 2)) return std::nullopt;
    return names.substr(offset, length);
  };
  const auto substitute = name_at(0);
  const auto print = name_at(4);
  if (!substitute || !print || (substitute->empty() && print->empty())) return std::nullopt;
  std::string target = from_utf16(print->empty() ? *substitute : *print);
  if (print->empty() && target.starts_with("\\??\\")) target.erase(0, 4);
  std::replace(target.begin(), target.end(), '\\', '/');
  const bool relative = has_flags && (little_endian(body, 8, 4) & kRelative);
  if (!relative && !target.starts_with('/')) target.insert(0, "/");
  return target;
}

}  // namespace

std::optional<std::string> reparse_link_target(std::string_view data) {
  constexpr std::uint32_t kSymlinkTag = 0xA000000Cu;
  constexpr std::uint32_t kMountPointTag = 0xA0000003u;
  if (data.size() >= 8) {
    const std::uint32_t tag = little_endian(data, 0, 4);
    if ((tag == kSymlinkTag || tag == kMountPointTag) && 8 + little_endian(data, 4, 2) == data.size())
      return reparse_body_target(data.substr(8), tag == kSymlinkTag, false);
  }
  // A WIM keeps the tag apart and gives the body alone; its links are
  // symbolic links, folder links included.
  if (auto target = reparse_body_target(data, true, true)) return target;
  return reparse_body_target(data, false, true);
}
