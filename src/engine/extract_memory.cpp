#include "engine/extract_memory.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

// What every worker may take besides the biggest block's need.
constexpr std::uint64_t kRoom = 16u << 20;

// The engine's buffers for a 7z block grow with the block, up to about this.
constexpr std::uint64_t kBlockBuffers = 32u << 20;

// "24" (a power of two), "1536k", "3m", "1g"; 0 when it is none of them.
std::uint64_t size_of(std::string_view text) {
  if (text.empty()) return 0;
  std::uint64_t number = 0;
  std::size_t at = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
    if (number > (1ull << 40)) return 0;
  }
  if (at == 0) return 0;
  if (at == text.size()) return number < 48 ? 1ull << number : 0;
  if (at + 1 != text.size()) return 0;
  switch (text[at]) {
    case 'b': return number;
    case 'k': return number << 10;
    case 'm': return number << 20;
    case 'g': return number << 30;
    default: return 0;
  }
}

std::uint64_t method_memory(std::string_view method) {
  const auto colon = method.find(':');
  const std::string_view name = method.substr(0, colon);
  if (name == "BZip2") return 8u << 20;
  if (colon == std::string_view::npos) return 0;
  std::uint64_t need = 0;
  std::string_view rest = method.substr(colon + 1);
  while (!rest.empty()) {
    const auto next = rest.find(':');
    const std::string_view part = rest.substr(0, next);
    if (name == "LZMA" || name == "LZMA2") need = std::max(need, size_of(part));
    if (name == "PPMD" && part.starts_with("mem")) need = std::max(need, size_of(part.substr(3)));
    if (next == std::string_view::npos) break;
    rest = rest.substr(next + 1);
  }
  return need;
}

}  // namespace

std::uint64_t decoder_memory(std::string_view method) {
  std::uint64_t need = 0;
  while (!method.empty()) {
    const auto space = method.find(' ');
    need = std::max(need, method_memory(method.substr(0, space)));
    if (space == std::string_view::npos) break;
    method = method.substr(space + 1);
  }
  return need;
}

std::uint64_t block_memory(std::string_view method, std::uint64_t unpacked) {
  return std::max(decoder_memory(method), std::min(unpacked, kBlockBuffers));
}

std::uint32_t workers_within_memory(const std::vector<DecoderNeed>& needs) {
  std::map<std::uint64_t, std::uint64_t> by_block;
  for (const auto& need : needs) by_block[need.block] = std::max(by_block[need.block], need.bytes);
  std::vector<std::uint64_t> sizes;
  for (const auto& [block, bytes] : by_block) sizes.push_back(bytes);
  std::sort(sizes.rbegin(), sizes.rend());
  if (sizes.empty()) return 1;
  const std::uint64_t budget = sizes.front() + sizes.front() / 2 + kRoom;
  std::uint64_t sum = 0;
  std::uint32_t workers = 0;
  for (const std::uint64_t size : sizes) {
    if (sum + size > budget) break;
    sum += size;
    if (++workers == std::numeric_limits<std::uint32_t>::max()) break;
  }
  // Beyond the blocks counted, the rest are no bigger: more workers than
  // blocks are never asked for.
  return workers == sizes.size() ? std::numeric_limits<std::uint32_t>::max() : std::max<std::uint32_t>(workers, 1);
}

std::uint32_t workers_for_archive_memory(std::uint64_t items, std::uint64_t decoder) {
  // Measured with heaptrack on a zip of 20,000 items: the engine's directory
  // is 255 bytes an item (7z's 100); each worker also holds the engine's
  // 1 MiB input buffer, a write buffer of up to 1 MiB, its thread's malloc
  // arena and stack (some 2.5 MB). A one-worker run is about 400 bytes an
  // item (the engine's directory, our listing, what the run remembers) over
  // some 12 MiB, and its decoder.
  constexpr std::uint64_t kWorkerBase = 9u << 19;
  constexpr std::uint64_t kDirectoryPerItem = 256;
  constexpr std::uint64_t kRunBase = 12u << 20;
  constexpr std::uint64_t kRunPerItem = 400;
  constexpr std::uint64_t kLeast = 16u << 20;
  // A 7z block's decoder is kept within workers_within_memory, and the
  // workers share the engine's decoder threads: it is the run's once.
  const std::uint64_t per_worker = kWorkerBase + kDirectoryPerItem * items;
  const std::uint64_t run = kRunBase + kRunPerItem * items + decoder;
  const std::uint64_t extra = std::max(kLeast, run / 2) / per_worker;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(extra + 1, std::numeric_limits<std::uint32_t>::max()));
}
