// The compress job and the size estimate.
#include "app/app.h"

// The estimate job is not wired in yet: the form shows no estimate.
void App::launch_estimate() { compress.estimating = false; }
