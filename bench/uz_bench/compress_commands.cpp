// uz-bench compress FORMAT LEVEL DEST SOURCE... [--password P] [--volume SIZE] [--links] [--replace]
// uz-bench estimate FORMAT LEVEL SOURCE...
// Threads: all processors, as `7z a -mmtN` is run by bench/compare.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "arguments.h"
#include "output_language.h"
#include "engine/compress_archive.h"
#include "engine/estimate.h"
#include "platform/path_text.h"

namespace {

constexpr const char* kCompressUsage =
    "usage: uz-bench compress FORMAT LEVEL DEST SOURCE... [--password P] [--volume SIZE[k|M|G]] [--links] "
    "[--replace]\n"
    "       uz-bench estimate FORMAT LEVEL SOURCE...\n";

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
  std::fputs(kCompressUsage, stderr);
  return 2;
}

}  // namespace

// -1 when `args` is not a compression command.
int run_compress_command(const std::vector<std::string>& args) {
  if (args.empty() || (args[0] != "compress" && args[0] != "estimate")) return -1;
  const bool compress = args[0] == "compress";
  CompressOptions options;
  bool replace = false;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--password" && has_value) {
      options.password = args[++i];
    } else if (args[i] == "--volume" && has_value) {
      options.split_volume = parse_size(args[++i]);
      if (!options.split_volume) return usage();
    } else if (args[i] == "--links") {
      options.store_links = true;
    } else if (args[i] == "--replace" && compress) {
      replace = true;
    } else if (args[i].starts_with("--")) {
      return usage();
    } else {
      positional.push_back(args[i]);
    }
  }
  const std::size_t fixed = compress ? 3 : 2;
  if (positional.size() <= fixed || !is_known_format(positional[0])) return usage();
  const auto level = parse_level(positional[1]);
  if (!level) return usage();
  options.format = positional[0];
  options.level = effective_level(options.format, *level);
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
  CompressTarget target{sources, platform::path_from_utf8(positional[2])};
  target.replace = replace;
  const auto result = compress_target(target, options, nullptr);
  std::uint64_t written = 0;
  for (const auto& part : result.parts) {
    std::error_code ignored;
    written += std::filesystem::file_size(part, ignored);
  }
  print_lines(result.warnings);
  if (result.error) print_line(*result.error);
  std::printf("op=compress parts=%zu bytes=%llu input=%llu items=%llu warnings=%zu error=%s seconds=%.3f%s\n",
              result.parts.size(), static_cast<unsigned long long>(written),
              static_cast<unsigned long long>(result.input_bytes), static_cast<unsigned long long>(result.item_count),
              result.warnings.size(), result.error ? "yes" : "none", seconds_since(start),
              result.cancelled ? " cancelled" : "");
  // Everything asked was done only when no input was left out either.
  return result.error || result.cancelled || !result.warnings.empty() ? 1 : 0;
}
