#pragma once
// How much a worker's decoder takes, so that several workers of one run stay
// near what one would take: a 7z block's LZMA dictionary or PPMd model is
// held by its worker for as long as it decodes the block.
#include <cstdint>
#include <string_view>
#include <vector>

struct DecoderNeed {
  std::uint64_t block = 0;
  std::uint64_t bytes = 0;
};

// The memory the method named as the engine lists it ("LZMA2:24",
// "BCJ LZMA:3m", "PPMD:o6:mem24", "7zAES:19 LZMA2:1536k") takes to decode;
// 0 for the small ones (Deflate, Copy...).
std::uint64_t decoder_memory(std::string_view method);

// What decoding a 7z block of `unpacked` bytes takes: the method's own
// need, or the engine's buffers, which grow with the block up to 32 MiB.
std::uint64_t block_memory(std::string_view method, std::uint64_t unpacked);

// At most this many workers: the blocks with the biggest needs decoding at
// once take no more than half the biggest again, plus some room.
std::uint32_t workers_within_memory(const std::vector<DecoderNeed>& needs);

// At most this many workers for an archive of `items` items: each worker
// past the first holds the engine's own copy of the archive's directory and
// buffers, and all of them together take no more than half what the run
// would take with one worker (its decoder `decoder` bytes), or 16 MiB when
// that is more: the run stays near one and a half times a one-worker run.
std::uint32_t workers_for_archive_memory(std::uint64_t items, std::uint64_t decoder);
