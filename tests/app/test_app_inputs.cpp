#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app_fixture.h"
#include "engine/archive_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class Outcome { Opens, AddsInputs, Nothing };

struct DropCase {
  const char* name;
  std::vector<std::string> dropped;  // names inside the scratch folder
  Screen screen;
  bool job_running;
  Outcome outcome;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class Drop : public AppTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, FollowsTheDropRules) {
  const DropCase& c = GetParam();
  for (const char* file : {"BACKUP.7Z", "site.tar.gz", "notes.txt", "video.001", "archive.tar.txt"}) {
    fixture::write_file(dir_ / file, "x");
  }
  fs::create_directories(dir_ / "photos.zip");  // a folder named like an archive
  App& app = make_app();
  app.screen = c.screen;
  if (c.job_running) app.running.emplace(job_kind::Test{}, Clock::now());
  std::vector<fs::path> paths;
  for (const auto& name : c.dropped) paths.push_back(dir_ / name);

  app.handle_drop(paths);

  switch (c.outcome) {
    case Outcome::Opens:
      ASSERT_TRUE(app.running);
      EXPECT_EQ(app.running->phase_key, "opening");
      EXPECT_TRUE(app.compress.inputs().empty());
      break;
    case Outcome::AddsInputs:
      EXPECT_EQ(app.compress.inputs(), paths);
      EXPECT_EQ(app.screen, Screen::Compress);
      EXPECT_FALSE(app.running);
      break;
    case Outcome::Nothing:
      EXPECT_TRUE(app.compress.inputs().empty());
      EXPECT_EQ(app.screen, c.screen);
      EXPECT_EQ(app.running->phase_key, "testing") << "the running job is untouched";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drop,
    ::testing::Values(DropCase{"capital extension opens", {"BACKUP.7Z"}, Screen::Home, false, Outcome::Opens},
                      DropCase{"only the last extension counts", {"site.tar.gz"}, Screen::Home, false, Outcome::Opens},
                      DropCase{"volume opens", {"video.001"}, Screen::Browser, false, Outcome::Opens},
                      DropCase{"plain file", {"notes.txt"}, Screen::Home, false, Outcome::AddsInputs},
                      DropCase{"last extension is not an archive", {"archive.tar.txt"}, Screen::Home, false,
                               Outcome::AddsInputs},
                      DropCase{"folder", {"photos.zip"}, Screen::Home, false, Outcome::AddsInputs},
                      DropCase{"archive on the compress screen", {"BACKUP.7Z"}, Screen::Compress, false,
                               Outcome::AddsInputs},
                      DropCase{"two archives", {"BACKUP.7Z", "site.tar.gz"}, Screen::Home, false,
                               Outcome::AddsInputs},
                      DropCase{"while a job runs", {"notes.txt"}, Screen::Home, true, Outcome::Nothing},
                      DropCase{"archive while a job runs", {"BACKUP.7Z"}, Screen::Home, true, Outcome::Nothing}));

class HomeCards : public AppTest {};

TEST_F(HomeCards, CompressPicksFilesWithoutFiltersAndSkipsOnesAlreadyListed) {
  App& app = make_app();
  app.add_inputs({"/data/a.txt"});
  app.go_home();
  pickers_->answers.push_back({"/data/a.txt", "/data/b.txt"});
  app.choose_files_to_compress();
  EXPECT_EQ(app.compress.inputs(), (std::vector<fs::path>{"/data/a.txt", "/data/b.txt"}));
  EXPECT_EQ(app.screen, Screen::Compress);
  ASSERT_EQ(pickers_->calls.size(), 1u);
  EXPECT_TRUE(pickers_->calls[0].filters.empty());
  EXPECT_EQ(pickers_->calls[0].title, "Compactar");
}

TEST_F(HomeCards, CancelledCompressPickerKeepsHomeUnlessTheFormHasInputs) {
  App& app = make_app();
  app.choose_files_to_compress();
  EXPECT_EQ(app.screen, Screen::Home);
  app.add_inputs({"/data/a.txt"});
  app.go_home();
  app.choose_files_to_compress();
  EXPECT_EQ(app.screen, Screen::Compress);
  EXPECT_EQ(app.compress.inputs().size(), 1u);
}

TEST_F(HomeCards, ArchivePickerFiltersBySortedCatalogueExtensions) {
  App& app = make_app();
  app.choose_archive(false);
  ASSERT_EQ(pickers_->calls.size(), 1u);
  const auto& filters = pickers_->calls[0].filters;
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "Arquivos compactados");
  EXPECT_TRUE(std::is_sorted(filters[0].extensions.begin(), filters[0].extensions.end()));
  EXPECT_NE(std::find(filters[0].extensions.begin(), filters[0].extensions.end(), "7z"), filters[0].extensions.end());
  EXPECT_EQ(filters[1].extensions, (std::vector<std::string>{"*"}));
  EXPECT_FALSE(app.running) << "a cancelled picker changes nothing";
}

TEST_F(HomeCards, ExtractCardOpensTheArchiveForExtractOptions) {
  fixture::write_file(dir_ / "in" / "a.txt", "hello");
  fixture::seven_zip(dir_ / "in", dir_ / "a.zip", "a.txt");
  App& app = make_app();
  pickers_->answers.push_back({dir_ / "a.zip"});
  app.choose_archive(true);
  finish_job();
  EXPECT_EQ(app.screen, Screen::Browser);
  ASSERT_TRUE(app.modals.find<ExtractOptionsWindow>());
  EXPECT_EQ(open_window<ExtractOptionsWindow>(app).form.destination, (dir_ / "a").string());
  EXPECT_FALSE(open_window<ExtractOptionsWindow>(app).form.selection);
}

class Estimate : public AppTest {};

TEST_F(Estimate, WaitsForTheFormToSettleAndDropsItWithoutInputs) {
  App& app = make_app();
  const auto changed = Clock::now();
  app.compress.last_change = changed;
  app.compress.estimate = CompressForm::Estimate{1, 1, std::nullopt};
  app.compress.estimating = true;
  app.schedule_estimate(changed + std::chrono::milliseconds(300));
  EXPECT_TRUE(app.compress.last_change) << "still due";
  app.schedule_estimate(changed + std::chrono::milliseconds(500));
  EXPECT_FALSE(app.compress.last_change);
  EXPECT_FALSE(app.compress.estimate) << "no inputs, no estimate";
  EXPECT_FALSE(app.compress.estimating);
}

}  // namespace
