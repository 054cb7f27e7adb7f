// Opened copies without a window or an App: the private folders, the once a
// second look, the question once per change, and what goes back in.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/features/opened_copies.h"
#include "engine/archive_fixture.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using Clock = OpenedCopies::Clock;

class Copies : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenArchive open;
    open.path = dir_ / "a.7z";
    ItemFields item;
    item.path = "docs/note.txt";
    open.browser = BrowserState(std::vector<ItemFields>{item});
    open.shared = std::make_shared<SharedArchive>(OpenedArchive{});
    open.editable = true;
    archive_ = std::move(open);
    EditFlow::Hooks hooks;
    hooks.job_running = [] { return false; };
    hooks.run = [this](const fs::path&, EditRequest request, EditOptions) { runs_.push_back(std::move(request)); };
    hooks.lang = [] { return Lang::En; };
    hooks.threads = [] { return 1u; };
    edit_.emplace(modals_, archive_, archives_, std::move(hooks));
    copies_.emplace(modals_, archive_, *edit_);
  }

  // Writes new content with a later time, as an application saving would.
  static void change(const fs::path& file, const std::string& text, int seconds_later) {
    fixture::write_file(file, text);
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(seconds_later));
  }

  void answer(WindowChoice choice) { modals_.answer_top(WindowAnswer{choice}, Clock::now()); }

  ScratchDir dir_;
  ModalStack modals_;
  std::optional<OpenArchive> archive_;
  ArchiveStack archives_{archive_};
  std::optional<EditFlow> edit_;
  std::optional<OpenedCopies> copies_;
  std::vector<EditRequest> runs_;
};

TEST_F(Copies, EachOpeningHasAPrivateFolderOfItsOwnThatGoesWithTheArchive) {
  const auto first = copies_->new_folder();
  const auto second = copies_->new_folder();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  ASSERT_TRUE(archive_->private_folder);
  const fs::path base = archive_->private_folder->path();
  EXPECT_EQ(first->parent_path(), base);
  EXPECT_TRUE(fs::is_directory(*first));
  archive_.reset();
  EXPECT_FALSE(fs::exists(base));
}

TEST_F(Copies, AChangedCopyIsAskedAboutOncePerChangeAndGoesBackInItsFolder) {
  const fs::path file = *copies_->new_folder() / "note.txt";
  fixture::write_file(file, "note");
  copies_->remember("docs/note.txt", file);
  copies_->remember("docs/note.txt", file.parent_path() / "other.txt");  // not under the item's name
  ASSERT_EQ(archive_->opened_copies.size(), 1u);

  auto now = Clock::now();
  copies_->check(now, false);
  EXPECT_TRUE(modals_.empty()) << "nothing changed yet";

  change(file, "edited", 5);
  copies_->check(now + std::chrono::milliseconds(500), false);
  EXPECT_TRUE(modals_.empty()) << "looked at once a second";
  now += std::chrono::seconds(2);
  copies_->check(now, true);
  EXPECT_TRUE(modals_.empty()) << "not while a window is open or a job runs";
  copies_->check(now, false);
  ASSERT_EQ(modals_.names(), std::vector<std::string_view>{"put-back"});
  answer(WindowChoice::Cancel);
  now += std::chrono::seconds(2);
  copies_->check(now, false);
  EXPECT_TRUE(modals_.empty()) << "asked once per change";
  EXPECT_TRUE(runs_.empty());

  change(file, "edited again", 10);
  now += std::chrono::seconds(2);
  copies_->check(now, false);
  answer(WindowChoice::Ok);
  ASSERT_EQ(runs_.size(), 1u);
  const auto* added = std::get_if<edit::Add>(&runs_[0]);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->sources, std::vector<fs::path>{file});
  EXPECT_EQ(added->into, "docs");
}

TEST_F(Copies, AnArchiveThatCannotChangeIsNotAskedAbout) {
  archive_->editable = false;
  const fs::path file = *copies_->new_folder() / "note.txt";
  fixture::write_file(file, "note");
  copies_->remember("docs/note.txt", file);
  change(file, "edited", 5);
  copies_->check(Clock::now(), false);
  EXPECT_TRUE(modals_.empty());
}

}  // namespace
