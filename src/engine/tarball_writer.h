#pragma once
// Writing a compressed tar in one pass: the engine's tar writer runs on a
// thread of its own and feeds the compressor (gzip, xz, bzip2) through an
// in-memory pipe; no temporary tar is ever written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compress_options.h"
#include "engine/job_control.h"
#include "engine/update_items.h"
#include "sevenzip/interfaces.h"

struct TarballWriteResult {
  sevenzip::HRESULT code = sevenzip::S_OK;
  // Inputs left out while writing the tar.
  std::vector<EngineError> warnings;
};

// Writes the tar that `tar` (the engine's tar writer, possibly the handler of
// an open tar) makes from `callback`'s `count` items, compressed as
// `options.format` says, into `out`. `tar_size` only drives the progress.
sevenzip::HRESULT pipe_tar(sevenzip::IOutArchive& tar, std::uint32_t count, sevenzip::IArchiveUpdateCallback& callback,
                           std::uint64_t tar_size, sevenzip::ISequentialOutStream& out, const CompressOptions& options,
                           std::shared_ptr<JobControl> job);

// Writes `items` as a tar compressed as `options.format` says into `out`.
TarballWriteResult write_tarball(std::vector<UpdateItem> items, sevenzip::ISequentialOutStream& out,
                                 const CompressOptions& options, std::shared_ptr<JobControl> job);
