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
  ExtractOptions request(bool ask) const {
    ExtractOptions options;
    options.destination = dir_ / "out";
    options.ask_overwrite = ask;
    return options;
  }
};

TEST_F(ExtractChecks, RiskyItemsWaitForTheWarningAndCanBeLeftOut) {
  open("    z.writestr('setup.exe', 'MZ')\n    z.writestr('../evil.txt', 'x')\n    z.writestr('ok.txt', 'fine')\n");
  app_->confirm_extract(request(true));
  ASSERT_TRUE(app_->pending_warning);
  EXPECT_EQ(app_->pending_warning->flagged.size(), 2u);
  EXPECT_FALSE(app_->running);

  app_->warning_extract_safe();
  EXPECT_FALSE(app_->pending_warning);
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "ok.txt"), "fine");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "setup.exe"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "evil.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "evil.txt"));
}

TEST_F(ExtractChecks, CancellingTheWarningDropsTheRequest) {
  open("    z.writestr('run.bat', 'x')\n");
  app_->confirm_extract(request(false));
  app_->warning_cancel();
  EXPECT_FALSE(app_->pending_warning);
  EXPECT_FALSE(app_->running);
  EXPECT_FALSE(app_->busy());
}

TEST_F(ExtractChecks, ExistingFilesAskOnceAndTheAnswerIsTheNewPolicy) {
  open("    z.writestr('a.txt', 'new')\n    z.writestr('b.txt', 'new')\n");
  fixture::write_file(dir_ / "out" / "a.txt", "old");
  app_->confirm_extract(request(true));
  ASSERT_TRUE(app_->pending_overwrite);
  EXPECT_EQ(app_->pending_overwrite->existing, 1u);

  app_->answer_overwrite(Overwrite::Skip);
  EXPECT_FALSE(app_->pending_overwrite);
  finish_job();
  ASSERT_TRUE(app_->result);
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "a.txt"), "old");
  EXPECT_EQ(fixture::read_file(dir_ / "out" / "b.txt"), "new");
  EXPECT_NE(std::find(app_->result->lines.begin(), app_->result->lines.end(),
                      "1 arquivo pulado (já existia)"),
            app_->result->lines.end());
}

TEST_F(ExtractChecks, NoQuestionWhenNothingExists) {
  open("    z.writestr('a.txt', 'new')\n");
  app_->confirm_extract(request(true));
  EXPECT_FALSE(app_->pending_overwrite);
  ASSERT_TRUE(app_->running);
  EXPECT_EQ(app_->running->phase_key, "extracting");
  finish_job();
}

TEST_F(ExtractChecks, TheFormSavesItsFolderChoiceAndAsksLikeAnyRequest) {
  open("    z.writestr('a.txt', 'new')\n    z.writestr('b.txt', 'new')\n");
  fixture::write_file(dir_ / "out" / "a.txt", "old");
  app_->open_extract_options(std::vector<std::uint32_t>{index_of("a.txt")});
  ASSERT_TRUE(app_->extract_form);
  EXPECT_EQ(app_->extract_form->selected_count, 1u);
  EXPECT_EQ(app_->extract_form->destination, (dir_ / "mixed").string());
  app_->extract_form->destination = "  " + (dir_ / "out").string() + " ";
  app_->extract_form->open_folder_after = false;
  app_->confirm_extract_form();
  EXPECT_FALSE(app_->extract_form);
  EXPECT_FALSE(load_settings(settings_path()).open_folder_after);
  ASSERT_TRUE(app_->pending_overwrite) << "the trimmed destination holds a.txt";
  EXPECT_EQ(app_->pending_overwrite->request.destination, dir_ / "out");
  app_->overwrite_cancel();
  EXPECT_FALSE(app_->busy());
}


// A gzip without extension whose stored name is its own: extracted beside
// itself, the item goes to a new name and the archive is never asked about.
TEST_F(ExtractChecks, TheArchiveItselfIsNeverATarget) {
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
  app.confirm_extract(options);
  EXPECT_FALSE(app.pending_overwrite) << "the archive is no file to replace";
  ASSERT_TRUE(app.running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "payload"), archive_bytes);
  EXPECT_EQ(fixture::read_file(dir_ / "payload_1"), "inside");
  ASSERT_TRUE(app.result);
  EXPECT_TRUE(std::ranges::any_of(pt_lines(app.result->warnings),
                                  [](const std::string& line) { return line.ends_with("payload_1"); }));
}

// Too little room: Enter answers Cancel, whatever else the warning holds.
TEST_F(ExtractChecks, TheFreeSpaceWarningDefaultsToCancel) {
  open("    z.writestr('run.bat', 'x')\n    z.writestr('ok.txt', 'fine')\n");
  for (const bool flagged : {false, true}) {
    SCOPED_TRACE(flagged);
    app_->pending_warning = PendingWarning{request(false), {}, SpaceShortfall{1 << 30, 1 << 20}};
    if (flagged) app_->pending_warning->flagged = find_suspicious(app_->archive->items(), std::nullopt);
    app_->answer(WindowKind::Warning, WindowAnswer{WindowChoice::Ok}, Clock::now());
    EXPECT_FALSE(app_->pending_warning);
    EXPECT_FALSE(app_->running);
  }
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

}  // namespace
