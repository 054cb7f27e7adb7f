#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace fs = std::filesystem;

namespace {

class AppEdit : public AppTest {
 protected:
  App& open(const std::string& switches) {
    const fs::path src = dir_.path() / "src";
    fixture::write_file(src / "docs" / "note.txt", "note");
    fixture::write_file(src / "top.txt", "top");
    fixture::seven_zip(src, dir_.path() / "a.7z", "docs top.txt", switches);
    App& app = make_app();
    app.open_recent((dir_.path() / "a.7z").string());
    finish_job();
    EXPECT_TRUE(app.archive);
    return app;
  }

  static bool listed(const App& app, std::string_view path) {
    return std::ranges::any_of(app.archive->items(), [&](const ArchiveItem& item) { return item.path == path; });
  }
};

}  // namespace

TEST_F(AppEdit, AnEditRunsAsAJobAndTheListingIsReadAgain) {
  App& app = open("");
  EXPECT_TRUE(app.archive->editable);
  app.start_edit(edit::Rename{"top.txt", "docs/top.txt"});
  finish_job();  // the edit
  finish_job();  // the listing read again
  ASSERT_TRUE(app.archive);
  EXPECT_TRUE(app.archive->editable);
  EXPECT_TRUE(listed(app, "docs/top.txt"));
  EXPECT_FALSE(listed(app, "top.txt"));
  EXPECT_FALSE(app.error_notice);

  app.start_edit(edit::Delete{{"nothing/there"}});
  finish_job();
  ASSERT_TRUE(app.error_notice);
  EXPECT_NE(app.error_notice->find("nothing/there"), std::string::npos) << *app.error_notice;
}

TEST_F(AppEdit, AnEncryptedArchiveAsksForThePasswordAndAsksAgainWhenItIsWrong) {
  App& app = open("-pSecret");
  app.start_edit(edit::Delete{{"top.txt"}});
  ASSERT_TRUE(app.password_prompt);
  EXPECT_EQ(app.password_prompt->after, PasswordPurpose::Edit);
  app.password_prompt->text = "wrong";
  app.confirm_password();
  finish_job();
  ASSERT_TRUE(app.password_prompt) << "a wrong password is asked for again";
  EXPECT_TRUE(app.password_prompt->wrong);
  app.password_prompt->text = "Secret";
  app.confirm_password();
  finish_job();
  finish_job();
  EXPECT_FALSE(app.password_prompt);
  EXPECT_FALSE(listed(app, "top.txt"));
  EXPECT_TRUE(listed(app, "docs/note.txt"));
}

TEST_F(AppEdit, AnArchiveTheEngineCannotWriteIsNotEditable) {
  const fs::path src = dir_.path() / "src";
  fixture::write_file(src / "top.txt", "top");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(src.string()) + " && genisoimage -quiet -R -o ../disc.iso ."));
  App& app = make_app();
  app.open_recent((dir_.path() / "disc.iso").string());
  finish_job();
  ASSERT_TRUE(app.archive);
  EXPECT_FALSE(app.archive->editable);
}
