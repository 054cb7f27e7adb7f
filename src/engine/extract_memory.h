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

// At most this many workers: the blocks with the biggest needs decoding at
// once take no more than half the biggest again, plus some room.
std::uint32_t workers_within_memory(const std::vector<DecoderNeed>& needs);
