#pragma once
// The expected archive size, from compressing a sample of the input in memory.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/compress_options.h"
#include "engine/update_items.h"

struct SizeEstimate {
  std::uint64_t size = 0;
  // Compressed size / input size of the sample, at most 1.05.
  double ratio = 1.0;

  bool operator==(const SizeEstimate&) const = default;
};

// None when nothing could be sampled or the engine could not compress it.
std::optional<SizeEstimate> estimate_size(const std::vector<UpdateItem>& items,
                                          const CompressOptions& options);
