// The edit flow without a window or an App: which questions come, and what
// reaches the edit job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/edit_flow.h"
#include "app/windows/error_notice.h"
#include "app/windows/password_prompt.h"
#include "engine/archive_fixture.h"
#include "platform/scratch_dir.h"

namespace {

using Clock = ModalStack::Clock;

ItemFields file(std::uint32_t index, std::string path, bool encrypted = false) {
  ItemFields item;
  item.index = index;
  item.path = std::move(path);
  item.size = 4;
  item.encrypted = encrypted;
  return item;
}

class Edits : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenArchive open;
    open.path = dir_ / "a.7z";
    open.browser = BrowserState(std::vector<ItemFields>{file(0, "docs/note.txt"), file(1, "top.txt")});
    open.shared = std::make_shared<SharedArchive>(OpenedArchive{});
    open.editable = true;
    archive_ = std::move(open);
  }

  EditFlow make() {
    EditFlow::Hooks hooks;
    hooks.job_running = [this] { return job_running_; };
    hooks.run = [this](const std::filesystem::path& path, EditRequest request, EditOptions options) {
      runs_.push_back({path, std::move(request), std::move(options)});
    };
    hooks.read_again = [this](const std::filesystem::path& path, std::optional<std::string> password) {
      read_again_.emplace_back(path, std::move(password));
    };
    hooks.pick_files = [this] { return picked_; };
    hooks.pick_folders = [this] { return picked_folders_; };
    hooks.show_result = [this](ResultSummary summary) { results_.push_back(std::move(summary)); };
    hooks.lang = [] { return Lang::En; };
    hooks.threads = [] { return 3u; };
    return EditFlow(modals_, archive_, archives_, std::move(hooks));
  }

  void answer(WindowChoice choice) { modals_.answer_top(WindowAnswer{choice}, Clock::now()); }

  struct Run {
    std::filesystem::path archive;
    EditRequest request;
    EditOptions options;
  };
  ScratchDir dir_;
  ModalStack modals_;
  std::optional<OpenArchive> archive_;
  ArchiveStack archives_{archive_};
  bool job_running_ = false;
  std::vector<std::filesystem::path> picked_;
  std::vector<std::filesystem::path> picked_folders_;
  std::vector<Run> runs_;
  std::vector<std::pair<std::filesystem::path, std::optional<std::string>>> read_again_;
  std::vector<ResultSummary> results_;
};

TEST_F(Edits, DeleteAsksFirstAndSendsTheSelectedPaths) {
  EditFlow flow = make();
  archive_->browser.select_all();
  flow.delete_selected();
  ASSERT_EQ(modals_.names(), std::vector<std::string_view>{"delete"});
  answer(WindowChoice::Cancel);
  EXPECT_TRUE(runs_.empty());
  flow.delete_selected();
  answer(WindowChoice::Ok);
  EXPECT_TRUE(modals_.empty());
  EXPECT_TRUE(runs_.empty()) << "Enter, the default, cancels";

  flow.delete_selected();
  answer(WindowChoice::Delete);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].archive, dir_ / "a.7z");
  const auto* removed = std::get_if<edit::Delete>(&runs_[0].request);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->paths, (std::vector<std::string>{"docs", "top.txt"})) << "a folder goes by its path";
  EXPECT_EQ(runs_[0].options.threads, 3u);
  EXPECT_TRUE(runs_[0].options.release_old) << "the jobs' handle goes before the new file takes its place";
  EXPECT_TRUE(flow.pending());
}

// What the name window's answer becomes.
TEST_F(Edits, TheNameWindowGivesARenameOrANewFolder) {
  EditFlow flow = make();
  const struct {
    std::function<void()> open;
    std::string typed;
    std::optional<EditRequest> expected;  // none: nothing runs
  } cases[] = {
      {[&] { flow.rename_item(0); }, "note.txt", std::nullopt},  // unchanged
      {[&] { flow.rename_item(0); }, "memo.txt", edit::Rename{"docs/note.txt", "docs/memo.txt"}},
      {[&] { flow.rename_path("docs/"); }, "papers", edit::Rename{"docs", "papers"}},
      {[&] { flow.new_folder(); }, "empty", edit::NewFolder{"empty"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    runs_.clear();
    c.open();
    auto* window = modals_.find<NameEntryWindow>();
    ASSERT_NE(window, nullptr);
    window->entry.text = c.typed;
    answer(WindowChoice::Ok);
    EXPECT_TRUE(modals_.empty());
    ASSERT_EQ(runs_.size(), c.expected ? 1u : 0u);
    if (!c.expected) continue;
    if (const auto* rename = std::get_if<edit::Rename>(&*c.expected)) {
      const auto* got = std::get_if<edit::Rename>(&runs_[0].request);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->from, rename->from);
      EXPECT_EQ(got->to, rename->to);
    } else {
      const auto* got = std::get_if<edit::NewFolder>(&runs_[0].request);
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->path, std::get<edit::NewFolder>(*c.expected).path);
    }
  }
}

TEST_F(Edits, FilesGoIntoTheFolderOnScreen) {
  EditFlow flow = make();
  archive_->browser.open_folder(*archive_->browser.tree().find("docs"));
  picked_ = {dir_ / "x.txt"};
  flow.add_files();
  picked_.clear();
  flow.add_files();  // cancelled: nothing
  ASSERT_EQ(runs_.size(), 1u);
  const auto* added = std::get_if<edit::Add>(&runs_[0].request);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->into, "docs");
  EXPECT_EQ(added->sources, std::vector<std::filesystem::path>{dir_ / "x.txt"});

  // Folders come from their own chooser, with all they hold.
  picked_folders_ = {dir_ / "photos"};
  flow.add_folders();
  ASSERT_EQ(runs_.size(), 2u);
  const auto* folders = std::get_if<edit::Add>(&runs_[1].request);
  ASSERT_NE(folders, nullptr);
  EXPECT_EQ(folders->sources, std::vector<std::filesystem::path>{dir_ / "photos"});
}

TEST_F(Edits, NothingChangesAnArchiveThatCannotChangeOrWhileAJobRuns) {
  const struct {
    const char* why;
    std::function<void()> make_so;
  } cases[] = {
      {"read-only", [&] { archive_->editable = false; }},
      {"a job runs", [&] { job_running_ = true; }},
      {"no archive", [&] { archive_.reset(); }},
      {"opened from inside another",
       [&] {
         OpenArchive inner;
         inner.path = dir_ / "inner.zip";
         inner.browser = BrowserState(std::vector<ItemFields>{file(0, "in.txt")});
         inner.shared = std::make_shared<SharedArchive>(OpenedArchive{});
         inner.editable = true;
         archives_.show(std::move(inner), true);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    job_running_ = false;
    c.make_so();
    EditFlow flow = make();
    EXPECT_FALSE(flow.editable());
    if (archive_) archive_->browser.select_all();
    flow.delete_selected();
    flow.rename_item(1);
    flow.new_folder();
    flow.add_paths({dir_ / "x.txt"});
    EXPECT_TRUE(modals_.empty());
    EXPECT_TRUE(runs_.empty());
  }
}

TEST_F(Edits, AnEncryptedArchiveAsksForThePasswordAndAgainWhenItWasWrong) {
  archive_->any_encrypted = true;
  EditFlow flow = make();
  flow.start(edit::Delete{{"top.txt"}});
  PasswordPrompt* prompt = modals_.find<PasswordPrompt>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(runs_.empty());
  prompt->text = "wrong";
  answer(WindowChoice::Ok);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(runs_[0].options.password, "wrong");

  EditOutcome refused;
  refused.failure = EditFailure::WrongPassword;
  flow.finished(job_event::Edited{archive_->path, refused});
  prompt = modals_.find<PasswordPrompt>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(prompt->wrong);
  EXPECT_FALSE(archive_->password);
  answer(WindowChoice::Cancel);
  EXPECT_FALSE(flow.pending()) << "a cancelled password drops the edit";
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(read_again_.empty());
}

TEST_F(Edits, TheJobsEndReadsTheArchiveAgainOrSaysWhyItDidNotChange) {
  EditFlow flow = make();
  archive_->password = "pw";

  EditOutcome failed;
  failed.failure = EditFailure::Failed;
  failed.error = EngineError{EngineErrc::cannot_write, "/a.7z", {}, "No space left on device"};
  flow.finished(job_event::Edited{archive_->path, failed});
  const ErrorNotice* notice = modals_.find<ErrorNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->text.find("No space left on device"), std::string::npos);
  ASSERT_EQ(read_again_.size(), 1u) << "the released archive gets a handle again";
  modals_.close_all<ErrorNotice>();

  EditOutcome with_warnings;
  with_warnings.warnings.push_back(EngineError{EngineErrc::read_error, "/gone.txt", {}, {}});
  flow.finished(job_event::Edited{archive_->path, with_warnings});
  EXPECT_TRUE(modals_.empty());
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].state, ResultState::Problems);
  ASSERT_EQ(read_again_.size(), 2u);
  EXPECT_EQ(read_again_[1].first, archive_->path);
  EXPECT_EQ(read_again_[1].second, "pw");
}

}  // namespace
