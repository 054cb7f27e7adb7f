#include "engine/job_control.h"

#include <chrono>
#include <thread>

sevenzip::HRESULT wait_while_paused(const JobControl& job) {
  using namespace std::chrono_literals;
  while (job.pause.load() && !job.cancel.load()) std::this_thread::sleep_for(50ms);
  return job.cancel.load() ? sevenzip::E_ABORT : sevenzip::S_OK;
}
