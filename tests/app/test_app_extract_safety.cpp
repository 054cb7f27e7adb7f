// The extraction flows as the windows drive them, where the archive's name,
// what is already on disk or what the engine reports could mislead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app.h"
#include "engine/error_text.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"
#include "hostile/fault_fixture.h"
#include "i18n/messages.h"

namespace {

namespace fs = std::filesystem;

class ExtractSafetyFlow : public AppTest {
 protected:
  // A zip made by Python's zipfile with the given `z.writestr` lines.
  fs::path make_zip(const std::string& name, const std::string& entries, const std::string& extra = "") {
    fixture::python(dir_.path(), "import zipfile\nwith zipfile.ZipFile(" + fixture::quote(name) + ", 'w'" + extra +
                                     ") as z:\n" + entries);
    return dir_ / name;
  }
  // The archive open in the browser.
  void browse(const fs::path& archive) {
    make_app();
    app_->start_open_job(archive, OpenFollowUp::Browse, std::nullopt);
    finish_job();
    ASSERT_TRUE(app_->archive);
  }
  // Extract-here as the file manager's menu starts it, answering the
  // warning with "extract anyway" when it comes.
  void extract_here(const fs::path& archive) {
    make_app(start::ExtractHere{archive});
    app_->apply_start_mode();
    finish_job();
    if (app_->modals.find<WarningWindow>()) app_->modals.answer_top(WindowAnswer{WindowChoice::ExtractAnyway}, Clock::now());
    ASSERT_TRUE(app_->running) << "the extraction did not start";
    finish_job();
    ASSERT_TRUE(app_->modals.find<ResultWindow>());
  }
};

TEST_F(ExtractSafetyFlow, AnArchiveNamedWithDotsOnlyExtractsIntoAFolderOfItsOwn) {
  for (const char* name : {"...zip", "..zip", ".zip"}) {
    SCOPED_TRACE(name);
    const auto archive = make_zip(name, "    z.writestr('.config/autostart/x.desktop', 'Exec=evil')\n");
    extract_here(archive);
    EXPECT_EQ(fixture::read_file(dir_ / "extraido/.config/autostart/x.desktop"), "Exec=evil");
    EXPECT_FALSE(fs::exists(dir_ / ".config"));
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / ".config/autostart/x.desktop"));
    fs::remove_all(dir_ / "extraido");
    fs::remove(archive);
  }
}

TEST_F(ExtractSafetyFlow, ALinkAtTheArchivesFolderNameIsNeverFollowed) {
  const auto archive = make_zip("photos.zip", "    z.writestr('a.jpg', 'jpeg')\n");
  fs::create_directories(dir_ / "elsewhere");
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "photos");

  extract_here(archive);
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
  EXPECT_EQ(fixture::read_file(dir_ / "photos_1/a.jpg"), "jpeg");
  EXPECT_EQ(opened_folders_, std::vector<fs::path>{dir_ / "photos_1"});

  // The extract window proposes the same free folder; a folder the user
  // types is used as given, link or not.
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  fs::remove_all(dir_ / "photos_1");
  app_->extract_flow.open_form(std::nullopt);
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(*app_).form.destination, (dir_ / "photos_1").string());
  open_window<ExtractOptionsWindow>(*app_).form.destination = (dir_ / "photos").string();
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(dir_ / "elsewhere/a.jpg"), "jpeg");
}

// The picked folder is checked when it is proposed and again when the run
// opens it: a link planted in between leads nowhere.
TEST_F(ExtractSafetyFlow, ALinkPlantedAfterTheFolderWasProposedIsNotFollowed) {
  const auto archive = make_zip("photos.zip", "    z.writestr('a.jpg', 'jpeg')\n");
  fs::create_directories(dir_ / "elsewhere");
  browse(archive);
  app_->extract_flow.open_form(std::nullopt);
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  ASSERT_EQ(open_window<ExtractOptionsWindow>(*app_).form.destination, (dir_ / "photos").string());
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "photos");

  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Problems);
  EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
}

// "{n} files without errors" counts the files of this run only: three picked
// from a solid block of thirteen, one of them skipped.
TEST_F(ExtractSafetyFlow, TheResultCountsOnlyTheFilesThisRunWroteOrTested) {
  std::string names;
  for (int i = 10; i < 23; ++i) {
    fixture::write_file(dir_ / "src" / ("f" + std::to_string(i) + ".txt"), "content");
    names += " f" + std::to_string(i) + ".txt";
  }
  fixture::seven_zip(dir_ / "src", dir_ / "solid.7z", names, "-ms=on");
  fixture::write_file(dir_ / "out/f15.txt", "old");
  browse(dir_ / "solid.7z");
  ExtractOptions request;
  request.destination = dir_ / "out";
  request.overwrite = Overwrite::Skip;
  request.selection.emplace();
  for (const ArchiveItem& item : app_->archive->items()) {
    if (item.path == "f12.txt" || item.path == "f15.txt" || item.path == "f20.txt") request.selection->push_back(item.index);
  }
  app_->extract_flow.check(request);
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  const Lang lang = app_->settings.lang;
  const auto& lines = open_window<ResultWindow>(*app_).summary.lines;
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
  EXPECT_NE(std::find(lines.begin(), lines.end(), tr_n(lang, "files_ok", 2)), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), tr_n(lang, "skipped", 1)), lines.end());
  EXPECT_EQ(fixture::read_file(dir_ / "out/f15.txt"), "old");

  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  app_->start_test();
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.lines.front(), tr_n(lang, "crc_ok", 13));
}

// An archive that unpacks to more than the destination's disk holds: the
// warning window asks first.
TEST_F(ExtractSafetyFlow, FilesThatDoNotFitAreAskedAboutFirst) {
  fault::Tmpfs disk(1 << 20);
  SKIP_UNLESS_MOUNTED(disk);
  fixture::write_file(dir_ / "src/zeros.dat", std::string(4 << 20, '\0'));
  fixture::write_file(dir_ / "src/small.txt", "small");
  fixture::seven_zip(dir_ / "src", dir_ / "bomb.7z", "zeros.dat small.txt");
  browse(dir_ / "bomb.7z");
  ExtractOptions request;
  request.destination = disk / "out";

  app_->extract_flow.check(request);
  ASSERT_TRUE(app_->modals.find<WarningWindow>());
  EXPECT_TRUE(open_window<WarningWindow>(*app_).pending.flagged.empty());
  ASSERT_TRUE(open_window<WarningWindow>(*app_).pending.space);
  EXPECT_EQ(open_window<WarningWindow>(*app_).pending.space->needed, (4u << 20) + 5u);
  EXPECT_LE(open_window<WarningWindow>(*app_).pending.space->available, 1u << 20);
  EXPECT_FALSE(app_->running);
  app_->modals.answer_top(WindowAnswer{WindowChoice::Cancel}, Clock::now());
  EXPECT_FALSE(std::filesystem::exists(disk / "out"));

  // Only what is selected counts: the small file alone goes straight through.
  std::uint32_t small = 0;
  for (const ArchiveItem& item : app_->archive->items()) {
    if (item.path == "small.txt") small = item.index;
  }
  request.selection = std::vector<std::uint32_t>{small};
  app_->extract_flow.check(request);
  EXPECT_FALSE(app_->modals.find<WarningWindow>());
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(disk / "out/small.txt"), "small");

  request.selection.reset();
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  app_->extract_flow.check(request);
  ASSERT_TRUE(app_->modals.find<WarningWindow>());
  app_->modals.answer_top(WindowAnswer{WindowChoice::ExtractAnyway}, Clock::now());
  ASSERT_TRUE(app_->running) << "extract anyway starts the run";
  finish_job();
  ASSERT_TRUE(app_->modals.find<ResultWindow>());
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Problems);
}

// A wrong password met while testing or extracting an encrypted 7z or zip.
class WrongPasswordFlow : public AppTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) fixture::write_file(dir_ / "src" / ("f" + std::to_string(i) + ".txt"), "secret text");
    fixture::seven_zip(dir_ / "src", dir_ / GetParam(), "f0.txt f1.txt f2.txt", "-psecret");
    make_app();
    app_->start_open_job(dir_ / GetParam(), OpenFollowUp::Browse, std::nullopt);
    finish_job();
    ASSERT_TRUE(app_->archive);
    ASSERT_TRUE(app_->archive->any_encrypted);
  }
  std::string wrong_line() const {
    std::string text(tr(app_->settings.lang, "wrong_password"));
    while (text.ends_with(':')) text.pop_back();
    return text;
  }
  long count(const std::vector<std::string>& lines, const std::string& line) const {
    return std::count(lines.begin(), lines.end(), line);
  }
  // The run's result: a failure that says "wrong password" once, with one
  // short line per file.
  void expect_wrong_password_result() {
    finish_job();
    ASSERT_TRUE(app_->modals.find<ResultWindow>());
    EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Problems);
    EXPECT_EQ(count(open_window<ResultWindow>(*app_).summary.lines, wrong_line()), 1);
    EXPECT_EQ(open_window<ResultWindow>(*app_).summary.errors.size(), 3u);
    for (const auto& error : open_window<ResultWindow>(*app_).summary.errors) {
      const std::string line = describe(error, Lang::Pt);
      EXPECT_LT(line.size(), 40u) << line;
    }
  }
};

TEST_P(WrongPasswordFlow, TestingSaysItOnceAndTheNextPromptIsMarkedWrong) {
  app_->start_test();
  ASSERT_TRUE(app_->modals.find<PasswordPrompt>());
  EXPECT_FALSE(open_window<PasswordPrompt>(*app_).wrong);
  open_window<PasswordPrompt>(*app_).text = "wrong";
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  expect_wrong_password_result();

  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  app_->start_test();
  ASSERT_TRUE(app_->modals.find<PasswordPrompt>()) << "the wrong password was forgotten";
  EXPECT_TRUE(open_window<PasswordPrompt>(*app_).wrong);
  open_window<PasswordPrompt>(*app_).text = "secret";
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  finish_job();
  EXPECT_EQ(open_window<ResultWindow>(*app_).summary.state, ResultState::Done);
  EXPECT_EQ(count(open_window<ResultWindow>(*app_).summary.lines, wrong_line()), 0);
  EXPECT_FALSE(app_->archive->password_wrong);
}

TEST_P(WrongPasswordFlow, ExtractingSaysItOnceAndTheFormAsksAgainMarkedWrong) {
  app_->extract_flow.open_form(std::nullopt);
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  EXPECT_FALSE(open_window<ExtractOptionsWindow>(*app_).form.password_wrong);
  open_window<ExtractOptionsWindow>(*app_).form.destination = (dir_ / "out").string();
  open_window<ExtractOptionsWindow>(*app_).form.password = "wrong";
  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  expect_wrong_password_result();

  app_->modals.answer_top(WindowAnswer{WindowChoice::Ok}, Clock::now());
  app_->extract_flow.open_form(std::nullopt);
  ASSERT_TRUE(app_->modals.find<ExtractOptionsWindow>());
  EXPECT_TRUE(open_window<ExtractOptionsWindow>(*app_).form.password_wrong);
  EXPECT_TRUE(open_window<ExtractOptionsWindow>(*app_).form.password.empty());
  EXPECT_FALSE(open_window<ExtractOptionsWindow>(*app_).form.ready());
}

INSTANTIATE_TEST_SUITE_P(Formats, WrongPasswordFlow, ::testing::Values("p.7z", "p.zip"));

}  // namespace
