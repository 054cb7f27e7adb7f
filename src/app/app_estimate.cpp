// The size estimate of the compress form.
#include "app/app.h"
#include "engine/compress_job.h"

void App::launch_estimate() {
  // Without the password: it never changes the size, and the estimate job
  // is no place to carry it.
  CompressOptions options =
      build_compress_options(compress.format, compress.preset, {}, false, false, compress.thread_count,
                             compress.split, compress.custom_volume_mb);
  start_estimate_job(channel, compress.inputs, std::move(options), compress.estimate_request);
}
