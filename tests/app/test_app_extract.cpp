/*
 * Checks what stands between a request to extract and the job that carries it out.
 * extract_flow.check takes the options and may stop at a warning about risky items or at a
 * question about existing files; only when nothing is left to ask does the job start. The request
 * travels inside the open window as pending, and the answer decides whether it goes on, goes on
 * changed or is dropped. Tests build small archives with Python, since it can store names that
 * ordinary tools would clean up.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"
#include "engine/error_lines.h"

namespace {

namespace fs = std::filesystem;

// An open archive with a program, a path that climbs out, and a plain file.
class ExtractChecks : public AppTest {
 protected:
  // The entries are Python lines placed inside the with block, so each needs four leading spaces
  // and writes through z. ASSERT leaves only this helper, so a failed open does not stop the
  // calling test by itself.
  void open(const std::string& python_entries) {
    fixture::python(dir_.path(), "import zipfile\nwith zipfile.ZipFile('mixed.zip', 'w') as z:\n" + python_entries);
    App& app = make_app();
    app.start_open_job(dir_ / "mixed.zip", OpenFollowUp::Browse, std::nullopt);
    finish_job();
    ASSERT_TRUE(app.archive);
  }
  std::uint32_t index_of(const std::string& path) const {
    for (const ArchiveItem& item : app_->archive->items()) {
      if (item.path == path) return item.index;
    }
    return 9999;
  }
  // With ask set, files already in the destination lead to a question before the job starts.
  // Without it, the options keep their default policy.
  ExtractOptions request(bool ask) const {
    ExtractOptions options;
    options.destination = dir_ / "out";
    options.ask_overwrite = ask;
    return options;
  }
};

TEST_F(ExtractChecks, RiskyItemsWaitForTheWarningAndCanBeLeftOut) {
  open("    z.writestr('setup.exe', 'MZ')\n    z.writestr('../evil.txt', 'x')\n    z.writestr('ok.txt', 'fine')\n");
  app_->extract_flow.check(request(true));
  ASSERT_TRUE(app_->modals.find<WarningWindow>());
  // Two of the three items are flagged: setup.exe for being a program and ../evil.txt for climbing
  // out of the destination. ok.txt is not.
  EXPECT_EQ(open_window<WarningWindow>(*app_).pending.flagged.size(), 2u);
  EXPECT_FALSE(app_->running);

  app_->modals.answer_top(WindowAnswer{WindowChoice::ExtractSafe}, Clock::now());
  EXPECT_FALSE(app_->modals.find<WarningWindow>());
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "ok.txt"), "fine");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "setup.exe"));
  // evil.txt is looked for in both places it could land: inside out if its path had been cleaned,
  // and beside out if the path had been followed.
  EXPECT_FALSE(fs::exists(dir_ / "out" / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
}

TEST_F(ExtractChecks, CancellingTheWarningDropsTheRequest) {
  open("    z.writestr('run.bat', 'x')\n");
  // Asking about existing files is off, so the warning is the only thing that can hold the
  // request. Cancelling it must leave no window or job behind.
  app_->extract_flow.check(request(false));
  app_->modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(app_->modals.find<WarningWindow>());
  EXPECT_FALSE(app_->running);
  EXPECT_FALSE(app_->busy());
}

TEST_F(ExtractChecks, ExistingFilesAskOnceAndTheAnswerIsTheNewPolicy) {
  open("    z.writestr('a.txt', 'new')\n    z.writestr('b.txt', 'new')\n");
  fixture::write_file(dir_ / "out" / "a.txt", "old");
  app_->extract_flow.check(request(true));
  ASSERT_TRUE(app_->modals.find<OverwriteWindow>());
  // Only a.txt is already there, so the count is 1 although two items will be extracted.
  EXPECT_EQ(open_window<OverwriteWindow>(*app_).pending.existing, 1u);

  // One answer covers the whole extraction: a.txt keeps its old text, b.txt is written as usual,
  // and the summary reports one skipped file.
  app_->modals.answer_top(WindowAnswer{WindowChoice::Skip}, Clock::now());
  EXPECT_FALSE(app_->modals.find<OverwriteWindow>());
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "a.txt"), "old");
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "b.txt"), "new");
  EXPECT_NE(std::find(open_window<ResultWindow>(*app_).summary.lines.begin(), open_window<ResultWindow>(*app_).summary.lines.end(),
                      "1 arquivo pulado (já existia)"),
            open_window<ResultWindow>(*app_).summary.lines.end());
}

TEST_F(ExtractChecks, NoQuestionWhenNothingExists) {
  open("    z.writestr('a.txt', 'new')\n");
  app_->extract_flow.check(request(true));
  EXPECT_FALSE(app_->modals.find<OverwriteWindow>());
  ASSERT_TRUE(app_->running);
  EXPECT_EQ(app_->running->phase_key, "extracting");
  finish_job();
}

TEST_F(ExtractChecks, TheFormSavesItsFolderChoiceAndAsksLikeAnyRequest) {
  open("    z.writestr('a.txt', 'new')\n    z.writestr('b.txt', 'new')\n");
  fixture::write_file(dir_ / "out" / "a.txt", "old");
  app_->extract_flow.open_form(std::vector<std::uint32_t>{index_of("a.txt")});
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.selected_count, 1u);
  // The suggested folder is the archive's name without its extension, so mixed.zip gives mixed.
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.destination, (dir_ / "mixed").string());
  open_window<ExtractOptionsWindow>(*app_).form.destination = "  " + (dir_ / "out").string() + " ";
  open_window<ExtractOptionsWindow>(*app_).form.open_folder_after = false;
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  EXPECT_FALSE(app_->modals.find<ExtractOptionsWindow>());
  // The choice is saved when the form is accepted, before the overwrite question, so cancelling
  // that question does not undo it.
  EXPECT_FALSE(load_settings(settings_path()).open_folder_after);
  ASSERT_TRUE(app_->modals.find<OverwriteWindow>()) << "the trimmed destination holds a.txt";
  EXPECT_EQ(open_window<OverwriteWindow>(*app_).pending.request.destination, dir_ / "out");
  app_->modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(app_->busy());
}


// A gzip without extension whose stored name is its own: extracted beside
// itself, the item goes to a new name and the archive is never asked about.
TEST_F(ExtractChecks, TheArchiveItselfIsNeverATarget) {
  // The gzip header stores the name payload, the same as the file itself, so extracting into this
  // folder would aim the item at the archive being read.
  fixture::python(dir_.path(), "import gzip\n"
                               "with open('payload', 'wb') as raw:\n"
                               "    with gzip.GzipFile('payload', 'wb', fileobj=raw) as z: z.write(b'inside')\n");
  const std::string archive_bytes = fixture::read_file(dir_ / "payload");
  App& app = make_app();
  app.start_open_job(dir_ / "payload", OpenFollowUp::Browse, std::nullopt);
  finish_job();
  ASSERT_TRUE(app.archive);
  ExtractOptions options;
  options.destination = dir_.path();
  options.ask_overwrite = true;
  app.extract_flow.check(options);
  EXPECT_FALSE(app.modals.find<OverwriteWindow>()) << "the archive is no file to replace";
  ASSERT_TRUE(app.running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "payload"), archive_bytes);
  // The item moves aside to payload_1, and the result carries a warning naming the new file, so
  // the user can find it.
  EXPECT_EQ(fixture::read_file(dir_ / "payload_1"), "inside");
  ASSERT_TRUE(app.modals.find<ResultWindow>());
  EXPECT_TRUE(std::ranges::any_of(pt_lines(open_window<ResultWindow>(app).summary.warnings),
                                  [](const std::string& line) { return line.ends_with("payload_1"); }));
}

// Too little room: Enter answers Cancel, whatever else the warning holds.
TEST_F(ExtractChecks, TheFreeSpaceWarningDefaultsToCancel) {
  open("    z.writestr('run.bat', 'x')\n    z.writestr('ok.txt', 'fine')\n");
  // The first round has only the space shortfall; the second adds flagged items, among them
  // run.bat. The default answer must be the same in both.
  for (const bool flagged : {false, true}) {
    SCOPED_TRACE(flagged);
    PendingWarning pending{request(false), {}, SpaceShortfall{1 << 30, 1 << 20}};
    if (flagged) pending.flagged = find_suspicious(app_->archive->items(), std::nullopt);
    std::optional<WarningOutcome> outcome;
    // The window is opened directly with a made-up shortfall, so no full disk is needed. The
    // callback records the choice instead of starting an extraction.
    app_->modals.open<WarningWindow>(std::move(pending), [&](WarningOutcome chosen, PendingWarning) { outcome = chosen; });
    app_->modals.press_enter(Clock::now());
    EXPECT_FALSE(app_->modals.find<WarningWindow>());
    // The outcome starts empty, and an empty optional never equals Cancel, so this also proves
    // that the callback ran.
    EXPECT_EQ(outcome, WarningOutcome::Cancel);
  }
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
