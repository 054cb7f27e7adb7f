#include "engine/estimate.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/compress_archive.h"
#include "engine/engine_streams.h"
#include "engine/update_callback.h"
#include "platform/file_status.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t MINIMUM_CHUNK = 16384;
// The first sample: small enough for the slowest format on a slow machine.
constexpr std::uint64_t PROBE_TARGET = 262144;
constexpr std::uint64_t LARGEST_TARGET = 8388608;
// Reading and compressing samples stays within this, so the whole estimate
// (with the engine's setup) ends well under 1.5 s.
constexpr std::chrono::duration<double> TIME_BUDGET{1.0};
constexpr std::uint64_t ALLOWANCE_COMPRESSED = 100;
constexpr std::uint64_t ALLOWANCE_STORED = 512;
constexpr double RATIO_CAP = 1.05;

bool is_sampled(const UpdateItem& item) {
  return !item.is_dir && item.size > 0 && std::holds_alternative<std::filesystem::path>(item.source);
}

// Up to `length` bytes from the start of a regular file; what could be read.
void read_head(const std::filesystem::path& path, std::uint64_t length, std::vector<std::uint8_t>& sample) {
  auto file = platform::open_regular_for_reading(path);
  if (!file) return;
  const std::size_t start = sample.size();
  sample.resize(start + static_cast<std::size_t>(length));
  std::size_t got = 0;
  while (got < length) {
    auto n = platform::read_some(*file, sample.data() + start + got, static_cast<std::size_t>(length) - got);
    if (!n || *n == 0) break;
    got += *n;
  }
  sample.resize(start + got);
}

std::vector<std::uint8_t> read_sample(const std::vector<UpdateItem>& items, std::uint64_t target) {
  std::vector<std::uint8_t> sample;
  for (const auto& chunk : plan_sample(items, target))
    read_head(std::get<std::filesystem::path>(items[chunk.item].source), chunk.length, sample);
  return sample;
}

// The sample compressed in memory with the options' format and level; none
// when the engine cannot do it.
std::optional<double> sample_ratio(const std::vector<std::uint8_t>& bytes, const CompressOptions& options) {
  auto handler = make_output_handler(options);
  if (!handler) return std::nullopt;

  UpdateItem item;
  item.name = "amostra.bin";
  item.size = bytes.size();
  item.attributes = 0x20;
  item.source = std::make_shared<const std::vector<std::uint8_t>>(bytes);

  auto output = std::make_shared<MemoryBuffer>();
  {
    const auto stream = sevenzip::make_com<EngineOutStream>(output, nullptr);
    const auto callback = sevenzip::make_com<UpdateCallback>(std::vector<UpdateItem>{std::move(item)}, std::nullopt,
                                                             std::make_shared<JobControl>());
    if ((*handler)->UpdateItems(stream.get(), 1, callback.get()) != sevenzip::S_OK) return std::nullopt;
  }
  return std::min(static_cast<double>(output->bytes().size()) / static_cast<double>(bytes.size()), RATIO_CAP);
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t scaled(double ratio, std::uint64_t total) {
  const double product = std::floor(ratio * static_cast<double>(total));
  if (product >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(product);
}

}  // namespace

std::vector<SampleChunk> plan_sample(const std::vector<UpdateItem>& items, std::uint64_t target) {
  std::uint64_t total = 0;
  for (const auto& item : items)
    if (is_sampled(item)) total = saturating_add(total, item.size);
  if (total == 0) return {};
  const double fraction = std::min(static_cast<double>(target) / static_cast<double>(total), 1.0);

  std::vector<SampleChunk> plan;
  std::uint64_t planned = 0;
  double credit = 0;
  for (std::size_t i = 0; i < items.size() && planned < 2 * target; ++i) {
    if (!is_sampled(items[i])) continue;
    const std::uint64_t size = items[i].size;
    const double share = static_cast<double>(size) * fraction;
    const std::uint64_t chunk = std::min(size, MINIMUM_CHUNK);
    std::uint64_t length = 0;
    if (share >= static_cast<double>(chunk)) {
      length = static_cast<std::uint64_t>(share);
    } else {
      credit += share;
      if (credit < static_cast<double>(chunk)) continue;
      credit -= static_cast<double>(chunk);
      length = chunk;
    }
    plan.push_back({i, length});
    planned += length;
  }
  return plan;
}

std::optional<SizeEstimate> estimate_size(const std::vector<UpdateItem>& items, const CompressOptions& options,
                                          const JobControl* job) {
  const std::uint64_t count = items.size();
  std::uint64_t total = 0;
  for (const auto& item : items) total = saturating_add(total, item.size);
  if (count == 0 || total == 0) return SizeEstimate{0, 1.0};

  // Encryption does not change the size that matters here, and costs time.
  CompressOptions sample_options = options;
  sample_options.password.reset();
  sample_options.encrypt_names = false;
  sample_options.level = effective_level(options.format, options.level);
  // A tarball is about as big as its compressor makes the files.
  if (const auto compressor = tarball_compressor(options.format); !compressor.empty())
    sample_options.format = std::string{compressor};
  if (sample_options.level == 0) return SizeEstimate{saturating_add(total, ALLOWANCE_STORED * count), 1.0};

  const auto start = Clock::now();
  const auto probe = read_sample(items, PROBE_TARGET);
  if (probe.empty()) return std::nullopt;
  auto ratio = sample_ratio(probe, sample_options);
  if (!ratio) return std::nullopt;

  // A larger sample is more faithful; take one when this machine is fast
  // enough to compress it in the time left.
  const std::chrono::duration<double> spent = Clock::now() - start;
  const double bytes_per_second = static_cast<double>(probe.size()) / std::max(spent.count(), 1e-3);
  const double affordable = bytes_per_second * (TIME_BUDGET - spent).count();
  const bool probe_was_everything = probe.size() >= total;
  const bool cancelled = job && job->cancel.load();
  if (!probe_was_everything && !cancelled && affordable >= 2.0 * static_cast<double>(probe.size())) {
    const auto target = static_cast<std::uint64_t>(std::min(affordable, static_cast<double>(LARGEST_TARGET)));
    const auto sample = read_sample(items, target);
    if (sample.size() > probe.size())
      if (auto better = sample_ratio(sample, sample_options)) ratio = better;
  }

  return SizeEstimate{saturating_add(scaled(*ratio, total), ALLOWANCE_COMPRESSED * count), *ratio};
}
