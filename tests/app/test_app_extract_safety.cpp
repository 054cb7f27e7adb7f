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
    if (app_->pending_warning) app_->warning_extract_anyway();
    ASSERT_TRUE(app_->running) << "the extraction did not start";
    finish_job();
    ASSERT_TRUE(app_->result);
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
  app_->close_result();
  fs::remove_all(dir_ / "photos_1");
  app_->open_extract_options(std::nullopt);
  ASSERT_TRUE(app_->extract_form);
  EXPECT_EQ(app_->extract_form->destination, (dir_ / "photos_1").string());
  app_->extract_form->destination = (dir_ / "photos").string();
  app_->confirm_extract_form();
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
  app_->open_extract_options(std::nullopt);
  ASSERT_TRUE(app_->extract_form);
  ASSERT_EQ(app_->extract_form->destination, (dir_ / "photos").string());
  fs::create_directory_symlink(dir_ / "elsewhere", dir_ / "photos");

  app_->confirm_extract_form();
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(app_->result);
  EXPECT_EQ(app_->result->state, ResultState::Problems);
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
  app_->confirm_extract(request);
  ASSERT_TRUE(app_->running);
  finish_job();
  ASSERT_TRUE(app_->result);
  const Lang lang = app_->settings.lang;
  const auto& lines = app_->result->lines;
  EXPECT_EQ(app_->result->state, ResultState::Done);
  EXPECT_NE(std::find(lines.begin(), lines.end(), tr_n(lang, "files_ok", 2)), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), tr_n(lang, "skipped", 1)), lines.end());
  EXPECT_EQ(fixture::read_file(dir_ / "out/f15.txt"), "old");

  app_->close_result();
  app_->start_test();
  finish_job();
  ASSERT_TRUE(app_->result);
  EXPECT_EQ(app_->result->lines.front(), tr_n(lang, "crc_ok", 13));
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

  app_->confirm_extract(request);
  ASSERT_TRUE(app_->pending_warning);
  EXPECT_TRUE(app_->pending_warning->flagged.empty());
  ASSERT_TRUE(app_->pending_warning->space);
  EXPECT_EQ(app_->pending_warning->space->needed, (4u << 20) + 5u);
  EXPECT_LE(app_->pending_warning->space->available, 1u << 20);
  EXPECT_FALSE(app_->running);
  app_->warning_cancel();
  EXPECT_FALSE(std::filesystem::exists(disk / "out"));

  // Only what is selected counts: the small file alone goes straight through.
  std::uint32_t small = 0;
  for (const ArchiveItem& item : app_->archive->items()) {
    if (item.path == "small.txt") small = item.index;
  }
  request.selection = std::vector<std::uint32_t>{small};
  app_->confirm_extract(request);
  EXPECT_FALSE(app_->pending_warning);
  ASSERT_TRUE(app_->running);
  finish_job();
  EXPECT_EQ(fixture::read_file(disk / "out/small.txt"), "small");

  request.selection.reset();
  app_->close_result();
  app_->confirm_extract(request);
  ASSERT_TRUE(app_->pending_warning);
  app_->warning_extract_anyway();
  ASSERT_TRUE(app_->running) << "extract anyway starts the run";
  finish_job();
  ASSERT_TRUE(app_->result);
  EXPECT_EQ(app_->result->state, ResultState::Problems);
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
    ASSERT_TRUE(app_->result);
    EXPECT_EQ(app_->result->state, ResultState::Problems);
    EXPECT_EQ(count(app_->result->lines, wrong_line()), 1);
    EXPECT_EQ(app_->result->errors.size(), 3u);
    for (const auto& error : app_->result->errors) {
      const std::string line = describe(error, Lang::Pt);
      EXPECT_LT(line.size(), 40u) << line;
    }
  }
};

TEST_P(WrongPasswordFlow, TestingSaysItOnceAndTheNextPromptIsMarkedWrong) {
  app_->start_test();
  ASSERT_TRUE(app_->password_prompt);
  EXPECT_FALSE(app_->password_prompt->wrong);
  app_->password_prompt->text = "wrong";
  app_->confirm_password();
  expect_wrong_password_result();

  app_->close_result();
  app_->start_test();
  ASSERT_TRUE(app_->password_prompt) << "the wrong password was forgotten";
  EXPECT_TRUE(app_->password_prompt->wrong);
  app_->password_prompt->text = "secret";
  app_->confirm_password();
  finish_job();
  EXPECT_EQ(app_->result->state, ResultState::Done);
  EXPECT_EQ(count(app_->result->lines, wrong_line()), 0);
  EXPECT_FALSE(app_->archive->password_wrong);
}

TEST_P(WrongPasswordFlow, ExtractingSaysItOnceAndTheFormAsksAgainMarkedWrong) {
  app_->open_extract_options(std::nullopt);
  ASSERT_TRUE(app_->extract_form);
  EXPECT_FALSE(app_->extract_form->password_wrong);
  app_->extract_form->destination = (dir_ / "out").string();
  app_->extract_form->password = "wrong";
  app_->confirm_extract_form();
  expect_wrong_password_result();

  app_->close_result();
  app_->open_extract_options(std::nullopt);
  ASSERT_TRUE(app_->extract_form);
  EXPECT_TRUE(app_->extract_form->password_wrong);
  EXPECT_TRUE(app_->extract_form->password.empty());
  EXPECT_FALSE(app_->extract_form_ready());
}

INSTANTIATE_TEST_SUITE_P(Formats, WrongPasswordFlow, ::testing::Values("p.7z", "p.zip"));

}  // namespace
