// The size estimate of the compress form.
#include "app/app.h"
#include "engine/compress_job.h"

void App::launch_estimate() {
  start_estimate_job(channel, compress.inputs(), compress.estimate_options(), compress.estimate_request);
}
