#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

namespace fs = std::filesystem;

class AppCompress : public AppTest {};

TEST_F(AppCompress, StartsFromTheFormSavesItsChoicesAndSummarisesTheArchive) {
  fixture::write_file(dir_ / "data" / "a.txt", std::string(10000, 'a'));
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "a.txt"});
  app.compress.set_format("zip");
  app.compress.set_preset(2);
  app.compress.edit_destination(" " + (dir_ / "out.zip").string() + " ");
  app.start_compress_from_form();
  ASSERT_TRUE(app.running);
  EXPECT_EQ(app.running->phase_key, "compressing");
  const Settings saved = load_settings(settings_path());
  EXPECT_EQ(saved.format, "zip");
  EXPECT_EQ(saved.preset, 2u);
  finish_job();
  ASSERT_TRUE(app.result);
  EXPECT_EQ(app.result->state, ResultState::Done) << (app.result->errors.empty() ? "" : app.result->errors[0]);
  EXPECT_TRUE(fs::exists(dir_ / "out.zip"));
  EXPECT_EQ(app.result->lines.front(), "Criado: " + (dir_ / "out.zip").string());
  EXPECT_EQ(app.result->digests.size(), 1u) << "verified archives carry their digest";
}

TEST_F(AppCompress, ARequestThatFailsItsChecksStartsNothing) {
  App& app = make_app();
  app.add_inputs({dir_ / "a.txt", dir_ / "b.txt"});
  app.compress.set_format("gzip");  // one file per archive
  app.start_compress_from_form();
  EXPECT_FALSE(app.running);
}

TEST_F(AppCompress, OnlyTheLatestEstimateCounts) {
  App& app = make_app();
  app.compress.estimate_request = 5;
  app.compress.estimating = true;
  app.handle_event(job_event::Estimated{SizeEstimate{100, 0.5}, 4, 200, 2});
  EXPECT_FALSE(app.compress.estimate);
  EXPECT_TRUE(app.compress.estimating);
  app.handle_event(job_event::Estimated{SizeEstimate{100, 0.5}, 5, 200, 2});
  ASSERT_TRUE(app.compress.estimate);
  EXPECT_EQ(app.compress.estimate->input_bytes, 200u);
  EXPECT_EQ(app.compress.estimate->estimate->size, 100u);
  EXPECT_FALSE(app.compress.estimating);
}

TEST_F(AppCompress, TheEstimateStartsOnceTheFormHasSettled) {
  fixture::write_file(dir_ / "a.txt", std::string(5000, 'x'));
  App& app = make_app();
  app.add_inputs({dir_ / "a.txt"});
  app.schedule_estimate(*app.compress.last_change + std::chrono::milliseconds(451));
  EXPECT_TRUE(app.compress.estimating);
  EXPECT_EQ(app.compress.estimate_request, 1u);
  EXPECT_FALSE(app.running) << "an estimate shows no progress window";
  finish_job();
  EXPECT_FALSE(app.compress.estimating);
  ASSERT_TRUE(app.compress.estimate);
  EXPECT_EQ(app.compress.estimate->input_bytes, 5000u);
}

}  // namespace
