#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/legacy_zip_fixture.h"

class NameEncodingInApp : public AppTest {};

TEST_F(NameEncodingInApp, TheChoiceIsAppliedAndRememberedForThatArchive) {
  fixture::make_legacy_zip(dir_.path());
  const std::filesystem::path zip = dir_.path() / "legacy.zip";
  {
    App& app = make_app();
    app.open_recent(zip.string());
    finish_job();
    ASSERT_TRUE(app.archive);
    EXPECT_EQ(app.archive->name_encoding, "CP850") << "the guess for Portuguese";
    app.set_name_encoding("CP866");
    EXPECT_EQ(fixture::sorted_paths(app.archive->items()),
              (std::vector<std::string>{"caf\xC3\xA9.txt", "папка/файл.txt", "привет.txt"}));
    std::lock_guard lock(app.archive->shared->lock);
    EXPECT_EQ(fixture::sorted_paths(app.archive->shared->archive.items), fixture::sorted_paths(app.archive->items()))
        << "extraction reads the same names";
  }
  App& again = make_app();
  again.open_recent(zip.string());
  finish_job();
  ASSERT_TRUE(again.archive);
  EXPECT_EQ(again.archive->name_encoding, "CP866");
  again.set_name_encoding("");
  EXPECT_EQ(again.archive->name_encoding, "CP850");
  EXPECT_FALSE(load_settings(settings_path()).name_encodings.contains(zip.string()));
}
