// When the compress form asks for a size estimate, and which answers it keeps.
#include <gtest/gtest.h>

#include <chrono>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

using std::chrono::milliseconds;

class EstimateSchedule : public AppTest {
 protected:
  void SetUp() override { fixture::write_file(dir_ / "data" / "notes.txt", std::string(100000, 'a')); }
};

TEST_F(EstimateSchedule, QuickChangesStartOneEstimateAfterTheLastOne) {
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "notes.txt"});
  const auto first = *app.compress.last_change;
  app.schedule_estimate(first + milliseconds(300));
  app.compress.set_preset(2);
  app.compress.set_format("zip");
  const auto last = *app.compress.last_change;
  ASSERT_GE(last, first);

  app.schedule_estimate(last + milliseconds(450));
  EXPECT_EQ(app.compress.estimate_request, 0u) << "not more than 450 ms yet";
  EXPECT_FALSE(app.compress.estimating);
  app.schedule_estimate(last + milliseconds(451));
  EXPECT_EQ(app.compress.estimate_request, 1u);
  EXPECT_TRUE(app.compress.estimating);
  EXPECT_FALSE(app.compress.last_change);
  app.schedule_estimate(last + milliseconds(2000));
  EXPECT_EQ(app.compress.estimate_request, 1u) << "nothing changed since";
}

TEST_F(EstimateSchedule, OptionsThatDoNotChangeTheArchiveAskForNothing) {
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "notes.txt"});
  app.compress.last_change.reset();
  app.compress.edit_destination("/out/x.7z");
  app.preferences.set_default_verify(false);
  app.preferences.set_default_threads(1);
  EXPECT_FALSE(app.compress.last_change);
}

TEST_F(EstimateSchedule, AResultAskedForBeforeTheLastChangeIsDropped) {
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "notes.txt"});
  app.compress.last_change.reset();
  app.compress.estimate_request = 2;
  app.compress.estimating = true;
  const auto arrives = [&app](std::uint64_t request, std::uint64_t bytes) {
    app.handle_event(job_event::Estimated{SizeEstimate{bytes / 2, 0.5}, request, bytes, 1});
  };

  app.compress.set_preset(0);  // the form changed after request 2 was made
  arrives(2, 222);
  EXPECT_FALSE(app.compress.estimate) << "a change waits for its own estimate";
  EXPECT_TRUE(app.compress.estimating);

  app.compress.last_change.reset();
  app.compress.estimate_request = 3;
  arrives(3, 333);
  ASSERT_TRUE(app.compress.estimate);
  EXPECT_EQ(app.compress.estimate->input_bytes, 333u);
  EXPECT_FALSE(app.compress.estimating);
  EXPECT_FALSE(app.running) << "an estimate never touches the running job";
}

// The estimate is a job of the background slot: beside any other job, never
// shown, never making the screens wait; a newer one or an emptied form
// cancels the one on its way.
class EstimateJob : public EstimateSchedule {
 protected:
  // Makes the estimate due and starts it; gives its record.
  const RunningJob& start_estimate(App& app) {
    app.compress.set_preset(app.compress.preset() == 0 ? 1 : 0);
    app.schedule_estimate(*app.compress.last_change + milliseconds(451));
    EXPECT_TRUE(app.background);
    return *app.background;
  }
};

TEST_F(EstimateJob, RunsInTheBackgroundWithoutTheProgressWindow) {
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "notes.txt"});
  const RunningJob& job = start_estimate(app);
  const auto* kind = std::get_if<job_kind::Estimate>(&job.kind);
  ASSERT_TRUE(kind);
  EXPECT_EQ(kind->request, app.compress.estimate_request);
  EXPECT_EQ(job.phase->key(), "estimating");
  EXPECT_FALSE(app.running);
  EXPECT_FALSE(app.busy()) << "the screens stay usable";
  EXPECT_TRUE(app.modals.empty()) << "no progress window";

  // A real job starts beside it and ends without touching it.
  app.begin_job(job_kind::Test{}, Clock::now());
  EXPECT_TRUE(app.background);
  EXPECT_TRUE(app.end_job().has_value());
  EXPECT_TRUE(app.background);
}

TEST_F(EstimateJob, ANewerEstimateCancelsTheOneBeforeAndKeepsItsSlot) {
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "notes.txt"});
  const std::shared_ptr<JobControl> first = start_estimate(app).control;
  const std::uint64_t first_request = app.compress.estimate_request;
  const std::shared_ptr<JobControl> second = start_estimate(app).control;
  EXPECT_TRUE(first->cancel.load());
  EXPECT_FALSE(second->cancel.load());

  // The answer of the one replaced ends nothing; the latest one's ends it.
  app.handle_event(job_event::Estimated{SizeEstimate{10, 0.5}, first_request, 20, 1});
  ASSERT_TRUE(app.background);
  EXPECT_EQ(app.background->control, second);
  EXPECT_TRUE(app.compress.estimating);
  app.handle_event(job_event::Estimated{SizeEstimate{10, 0.5}, app.compress.estimate_request, 20, 1});
  EXPECT_FALSE(app.background);
  EXPECT_FALSE(app.compress.estimating);
  EXPECT_TRUE(app.compress.estimate);
}

TEST_F(EstimateJob, EmptyingTheFormCancelsTheEstimateOnItsWay) {
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "notes.txt"});
  const std::shared_ptr<JobControl> control = start_estimate(app).control;
  app.compress.remove_input(0);
  app.schedule_estimate(*app.compress.last_change + milliseconds(451));
  EXPECT_TRUE(control->cancel.load());
  EXPECT_FALSE(app.background);
  EXPECT_FALSE(app.compress.estimating);
  EXPECT_FALSE(app.compress.estimate);
}

}  // namespace
