// uz-bench compress FORMAT LEVEL DEST SOURCE... [--password P] [--volume BYTES] [--links]
// uz-bench estimate FORMAT LEVEL SOURCE...
// Threads: all processors, as `7z a -mmtN` is run by bench/compare.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/compress_archive.h"
#include "engine/estimate.h"
#include "platform/path_text.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// -1 when `args` is not a compression command.
int run_compress_command(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "compress" && args[0] != "estimate")) return -1;
  const bool compress = args[0] == "compress";
  CompressOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--password" && i + 1 < args.size()) options.password = args[++i];
    else if (args[i] == "--volume" && i + 1 < args.size()) options.split_volume = std::stoull(args[++i]);
    else if (args[i] == "--links") options.store_links = true;
    else positional.push_back(args[i]);
  }
  const std::size_t fixed = compress ? 3 : 2;
  if (positional.size() <= fixed) {
    std::fprintf(stderr, "usage: uz-bench compress FORMAT LEVEL DEST SOURCE... [--password P] [--volume BYTES] [--links]\n"
                         "       uz-bench estimate FORMAT LEVEL SOURCE...\n");
    return 2;
  }
  options.format = positional[0];
  options.level = effective_level(options.format, static_cast<std::uint32_t>(std::stoul(positional[1])));
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::filesystem::path> sources;
  for (auto it = positional.begin() + static_cast<std::ptrdiff_t>(fixed); it != positional.end(); ++it) sources.push_back(platform::path_from_utf8(*it));

  const auto start = std::chrono::steady_clock::now();
  if (!compress) {
    const auto items = collect_update_items(sources).items;
    const auto estimate = estimate_size(items, options);
    std::printf("op=estimate size=%llu ratio=%.4f seconds=%.3f\n",
                static_cast<unsigned long long>(estimate ? estimate->size : 0), estimate ? estimate->ratio : 0.0,
                seconds_since(start));
    return estimate ? 0 : 1;
  }
  const auto result = compress_target({sources, platform::path_from_utf8(positional[2])}, options, nullptr);
  std::uint64_t written = 0;
  for (const auto& part : result.parts) written += std::filesystem::file_size(part);
  for (const auto& warning : result.warnings) std::fprintf(stderr, "%s\n", warning.c_str());
  std::printf("op=compress parts=%zu bytes=%llu input=%llu items=%llu warnings=%zu error=%s seconds=%.3f\n",
              result.parts.size(), static_cast<unsigned long long>(written),
              static_cast<unsigned long long>(result.input_bytes), static_cast<unsigned long long>(result.item_count),
              result.warnings.size(), result.error.value_or("none").c_str(), seconds_since(start));
  return result.error || result.cancelled ? 1 : 0;
}
