#pragma once
// The expected archive size, from compressing a sample of the input in memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/compress_options.h"
#include "engine/job_control.h"
#include "engine/update_items.h"

struct SizeEstimate {
  std::uint64_t size = 0;
  // Compressed size / input size of the sample, at most 1.05.
  double ratio = 1.0;

  bool operator==(const SizeEstimate&) const = default;
};

// Compresses a sample spread over the input and scales its ratio to the
// whole, plus a per-item allowance for headers. Formats that store (level 0)
// are computed without reading. Bounded in time whatever the input size: a
// small first sample measures how fast the format goes on this machine, and
// a larger one follows only when it fits the time budget. None when nothing
// could be read or the engine could not compress it. A cancel seen between
// the two samples keeps the first one's answer.
std::optional<SizeEstimate> estimate_size(const std::vector<UpdateItem>& items, const CompressOptions& options,
                                          const JobControl* job = nullptr);

// One piece of a sample: the first `length` bytes of items[item].
struct SampleChunk {
  std::size_t item = 0;
  std::uint64_t length = 0;

  bool operator==(const SampleChunk&) const = default;
};

// Which beginnings of files make a sample of about `target` bytes in
// proportion to the input: each file gives its share (size × target / total)
// from its start; files whose share is below 16 KiB are taken whole (up to
// 16 KiB) at evenly spaced intervals instead, so that many small files weigh
// in the sample as much as they weigh in the input, no more.
std::vector<SampleChunk> plan_sample(const std::vector<UpdateItem>& items, std::uint64_t target);
