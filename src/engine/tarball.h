#pragma once
// Compressed tars (.tar.gz, .tar.xz, .tar.bz2, .tar.zst...): the engine opens
// the compressed stream, and the tar inside is opened on that stream's
// content as the engine decompresses it — no temporary tar on disk.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forward_stream.h"
#include "engine/engine_error.h"
#include "engine/job_control.h"
#include "sevenzip/com_ptr.h"
#include "sevenzip/interfaces.h"

struct FormatInfo;
class OpenedArchive;

// The compressed stream under an opened tar. The tar's handle reads
// `content`, which the outer handle produces.
class Tarball {
 public:
  Tarball(sevenzip::ComPtr<sevenzip::IInArchive> outer, sevenzip::ComPtr<ForwardInStream> content);
  ~Tarball();
  Tarball(const Tarball&) = delete;
  Tarball& operator=(const Tarball&) = delete;

  ForwardInStream& content() { return *content_; }

 private:
  sevenzip::ComPtr<sevenzip::IInArchive> outer_;
  sevenzip::ComPtr<ForwardInStream> content_;
};

// "tar.gz" for gzip, "tar.xz", "tar.bz2", "tar.zst"...; empty for a format
// that is not a compressed stream a tar can travel in.
std::string tarball_format_name(std::string_view stream_format);

// When `opened` is a compressed stream whose content is a tar, turns it into
// that tar: its handle, items and problems become the tar's, its format
// "tar.gz" (etc.). Anything else is left as it was.
void open_as_tarball(OpenedArchive& opened, std::shared_ptr<JobControl> job);

// After a run over a tarball: a run that covered the whole tar reads the
// compressed stream to its end too, so that its own check (CRC, size) is made;
// a stream that ended damaged gives a line.
std::vector<EngineError> tarball_run_problems(const OpenedArchive& archive, bool whole_run);
