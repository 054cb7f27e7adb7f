/*
 * Checks from a second thread that wait_while_paused blocks while a pause is requested, returns
 * after a resume, and answers E_ABORT once the job is cancelled.
 */
#include "engine/job_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

TEST(JobControl, PauseHoldsTheWorkerUntilResumeOrCancel) {
  auto job = std::make_shared<JobControl>();
  job->request_pause();
  std::atomic<bool> through{false};
  std::thread worker([&] {
    wait_while_paused(*job);
    through = true;
  });
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(through.load());
  job->resume();
  worker.join();
  EXPECT_TRUE(through.load());
  job->request_pause();
  std::thread cancelled([&] { EXPECT_EQ(wait_while_paused(*job), sevenzip::E_ABORT); });
  // The cancel may land before or after the thread starts waiting; both orders must give E_ABORT.
  job->request_cancel();
  cancelled.join();
}

