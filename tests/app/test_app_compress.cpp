/*
 * Follows a compression from the form to its result, including the question about a destination
 * that exists and the size estimate made while the form is edited. Tests fill app.compress, then
 * call compress_flow.start, which either refuses, opens a question window or starts a job.
 * finish_job runs that job, and the outcome is read from the result window and from the archives
 * on disk. Estimates are jobs too, but they leave app.running empty and are matched to the form by
 * a request number.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/windows/window_answer.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"
#include "engine/error_text.h"

namespace {

namespace fs = std::filesystem;

class AppCompress : public AppTest {};

TEST_F(AppCompress, StartsFromTheFormSavesItsChoicesAndSummarisesTheArchive) {
  fixture::write_file(dir_ / "data" / "a.txt", std::string(10000, 'a'));
  App& app = make_app();
  app.add_inputs({dir_ / "data" / "a.txt"});
  app.compress.set_format("zip");
  app.compress.set_preset(2);
  // The blanks around the path must be trimmed, or the archive would not be found at out.zip
  // below.
  app.compress.edit_destination(" " + (dir_ / "out.zip").string() + " ");
  app.compress_flow.start();
  ASSERT_TRUE(app.running);
  EXPECT_EQ(app.running->phase_key, "compressing");
  // Read while the job is still running: the choices are saved at the start, whatever becomes of
  // the compression.
  const Settings saved = load_settings(settings_path());
  EXPECT_EQ(saved.format, "zip");
  EXPECT_EQ(saved.preset, 2u);
  finish_job();
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(app).summary.state, ResultState::Done)
      << (open_window<ResultWindow>(app).summary.errors.empty()
              ? ""
              : describe(open_window<ResultWindow>(app).summary.errors[0], Lang::En));
  EXPECT_TRUE(fs::exists(dir_ / "out.zip"));
  EXPECT_EQ(open_window<ResultWindow>(app).summary.lines.front(), "Criado: " + (dir_ / "out.zip").string());
  EXPECT_EQ(open_window<ResultWindow>(app).summary.digests.size(), 1u) << "verified archives carry their digest";
}

// A destination that exists is named under the field and asked about on
// Compress: Keep both (the default, Enter) writes beside it, Replace writes
// over it, Add to it adds the inputs to that archive, Cancel does nothing.
TEST_F(AppCompress, AnExistingDestinationIsAskedAboutFirst) {
  fixture::write_file(dir_ / "data" / "a.txt", std::string(10000, 'a'));
  fixture::write_file(dir_ / "old" / "old.txt", "kept");
  const fs::path destination = dir_ / "out.zip";
  // Built with the command-line tool, so the starting content does not depend on the code under
  // test. Changing directory first makes the stored name plain old.txt.
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir_ / "old").string()) + " && 7z a -bd -tzip " +
                           fixture::quote(destination.string()) + " old.txt >/dev/null"));
  const std::string before = fixture::read_file(destination);
  // Gives one "Path = name" line per entry in archive order, without headers, so whole listings
  // can be compared as text.
  const auto names_in = [](const fs::path& archive) { return fixture::output_of("7z l -ba -slt " + fixture::quote(archive.string()) + " | grep '^Path'"); };
  // Fills the form and stops at the question, ready for each answer in turn. The ASSERT leaves
  // only this lambda, not the test that called it.
  const auto ask = [&](App& app) {
    app.add_inputs({dir_ / "data" / "a.txt"});
    app.compress.set_format("zip");
    app.compress.edit_destination(destination.string());
    EXPECT_EQ(app.compress.taken_destination(), "out.zip");
    app.compress_flow.start();
    EXPECT_FALSE(app.running);
    ASSERT_TRUE(app.modals.find<CompressExistsWindow>());
    EXPECT_TRUE(open_window<CompressExistsWindow>(app).question.can_add);
    EXPECT_EQ(app.modals.names().back(), std::string_view("compress-exists"));
  };

  App& app = make_app();
  ask(app);
  app.modals.press_escape(Clock::now());
  EXPECT_FALSE(app.running);
  EXPECT_FALSE(app.modals.find<CompressExistsWindow>());
  ask(app);
  app.modals.press_enter(Clock::now());
  ASSERT_TRUE(app.running);
  finish_job();
  EXPECT_EQ(fixture::read_file(destination), before);
  // The free name is found by numbering from 2, so out.zip becomes out (2).zip while the old file
  // stays byte for byte the same.
  EXPECT_NE(names_in(dir_ / "out (2).zip").find("Path = a.txt"), std::string::npos);
  app.modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());

  ask(app);
  app.modals.answer_top(WindowAnswer{WindowChoice::AddToExisting}, Clock::now());
  ASSERT_TRUE(app.running);
  finish_job();
  // Old entries come first and the added ones after them, so the order is checked too.
  EXPECT_EQ(names_in(destination), "Path = old.txt\nPath = a.txt\n");
  // The archive added to opens in the browser.
  ASSERT_TRUE(app.running);
  finish_job();
  EXPECT_EQ(app.screen, Screen::Browser);

  ask(app);
  app.modals.answer_top(WindowAnswer{WindowChoice::ReplaceExisting}, Clock::now());
  ASSERT_TRUE(app.running);
  finish_job();
  EXPECT_EQ(names_in(destination), "Path = a.txt\n");
  // out (2).zip already exists from the first answer, so a replacement wrongly treated as Keep
  // both would have shown up under this name.
  EXPECT_FALSE(fs::exists(dir_ / "out (3).zip"));
}

// Add to it is offered only for an archive of the chosen format that can be updated.
TEST_F(AppCompress, AddingIsOfferedOnlyToAnArchiveOfTheChosenFormat) {
  fixture::write_file(dir_ / "a.txt", "a");
  fixture::write_file(dir_ / "not an archive.7z", "plain text");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir_.path().string()) + " && 7z a -bd -tzip zip.7z a.txt >/dev/null"));
  App& app = make_app();
  app.add_inputs({dir_ / "a.txt"});
  // The first file has the right extension but is no archive. The second is a real zip named .7z
  // while the form is set to 7z. Both must be refused, so the decision has to rest on content and
  // not on the name.
  for (const char* name : {"not an archive.7z", "zip.7z"}) {
    app.compress.edit_destination((dir_ / name).string());
    app.compress_flow.start();
    ASSERT_TRUE(app.modals.find<CompressExistsWindow>()) << name;
    EXPECT_FALSE(open_window<CompressExistsWindow>(app).question.can_add) << name;
    app.modals.press_escape(Clock::now());
  }
}

TEST_F(AppCompress, ARequestThatFailsItsChecksStartsNothing) {
  App& app = make_app();
  // Neither file is created. The request must be refused for having two inputs, before any job
  // would look for them.
  app.add_inputs({dir_ / "a.txt", dir_ / "b.txt"});
  app.compress.set_format("gzip");  // one file per archive
  app.compress_flow.start();
  EXPECT_FALSE(app.running);
}

TEST_F(AppCompress, OnlyTheLatestEstimateCounts) {
  App& app = make_app();
  app.compress.estimate_request = 5;
  app.compress.estimating = true;
  // The 4 is the request number, older than the awaited 5. Such a late answer is dropped and the
  // form goes on waiting; the next event carries 5 and is taken.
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
  // The time is an argument, so the test can claim that 451 ms have passed since the last change
  // instead of sleeping.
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
