// The extraction's steps without a window or an App: what each answer
// sends on, and what reaches the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/extract_flow.h"
#include "app/windows/overwrite_window.h"
#include "engine/archive_fixture.h"
#include "platform/scratch_dir.h"

namespace {

using Clock = ModalStack::Clock;

ItemFields file(std::uint32_t index, std::string path) {
  ItemFields item;
  item.index = index;
  item.path = std::move(path);
  item.size = 4;
  return item;
}

class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenArchive open;
    open.path = dir_ / "a.zip";
    open.browser = BrowserState(std::vector<ItemFields>{file(0, "note.txt"), file(1, "run.exe"), file(2, "b.txt")});
    archive_ = std::move(open);
  }

  ExtractFlow make() {
    ExtractFlow::Hooks hooks;
    hooks.pick_folder = [this]() -> std::optional<std::string> { return (dir_ / "picked").string(); };
    hooks.open_folder_after = [] { return false; };
    hooks.remember_open_folder_after = [this](bool open) { remembered_ = open; };
    hooks.start = [this](ExtractOptions request, JobKind kind) { started_.push_back({std::move(request), kind}); };
    return ExtractFlow(modals_, archive_, std::move(hooks));
  }

  ExtractOptions request(bool ask_overwrite = false) const {
    ExtractOptions options;
    options.destination = dir_ / "out";
    options.ask_overwrite = ask_overwrite;
    return options;
  }

  void answer(WindowChoice choice) { modals_.answer_top(WindowAnswer{choice}, Clock::now()); }

  struct Started {
    ExtractOptions request;
    JobKind kind;
  };
  ScratchDir dir_;
  ModalStack modals_;
  std::optional<OpenArchive> archive_;
  std::vector<Started> started_;
  std::optional<bool> remembered_;
};

TEST_F(Flow, TheWarningsAnswersDecideWhatIsExtracted) {
  const struct {
    WindowChoice choice;
    std::optional<std::vector<std::uint32_t>> selection;  // none: nothing started
  } cases[] = {
      {WindowChoice::Ok, std::vector<std::uint32_t>{0, 2}},  // the default leaves run.exe out
      {WindowChoice::ExtractAnyway, std::nullopt},
      {WindowChoice::Cancel, std::nullopt},
  };
  for (const auto& c : cases) {
    started_.clear();
    ExtractFlow flow = make();
    flow.check(request());
    ASSERT_EQ(modals_.names(), std::vector<std::string_view>{"warning"});
    answer(c.choice);
    EXPECT_TRUE(modals_.empty());
    if (c.choice == WindowChoice::Cancel) {
      EXPECT_TRUE(started_.empty());
      continue;
    }
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].request.selection, c.selection);
  }
}

TEST_F(Flow, FilesThatExistAreAskedAboutAndTheAnswerReachesTheJob) {
  archive_->browser = BrowserState(std::vector<ItemFields>{file(0, "note.txt")});
  fixture::write_file(dir_ / "out" / "note.txt", "old");
  const struct {
    WindowChoice choice;
    std::optional<Overwrite> policy;
  } cases[] = {{WindowChoice::Ok, Overwrite::Skip},  // Enter keeps what is on disk
               {WindowChoice::Replace, Overwrite::Replace},
               {WindowChoice::Skip, Overwrite::Skip},
               {WindowChoice::Rename, Overwrite::Rename},
               {WindowChoice::Cancel, std::nullopt}};
  for (const auto& c : cases) {
    started_.clear();
    ExtractFlow flow = make();
    flow.check(request(true));
    ASSERT_EQ(modals_.names(), std::vector<std::string_view>{"overwrite"});
    const auto* question = modals_.find<OverwriteWindow>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->pending.existing, 1u);
    answer(c.choice);
    ASSERT_EQ(started_.size(), c.policy ? 1u : 0u);
    if (c.policy) {
      EXPECT_EQ(started_[0].request.overwrite, *c.policy);
    }
  }
  started_.clear();
  make().check(request(false));
  EXPECT_EQ(started_.size(), 1u) << "not asked when the request says so";
}

// An item being opened stays one through the warning.
TEST_F(Flow, TheJobKindGoesThroughTheQuestions) {
  ExtractFlow flow = make();
  flow.check(request(), job_kind::OpenItem{1, true, dir_ / "out"});
  answer(WindowChoice::ExtractAnyway);
  ASSERT_EQ(started_.size(), 1u);
  ASSERT_TRUE(std::holds_alternative<job_kind::OpenItem>(started_[0].kind));
  EXPECT_EQ(std::get<job_kind::OpenItem>(started_[0].kind).index, 1u);
}

TEST_F(Flow, TheFormSendsATrimmedDestinationAndKeepsTheFolderChoice) {
  archive_->browser = BrowserState(std::vector<ItemFields>{file(0, "note.txt")});
  ExtractFlow flow = make();
  flow.open_form(std::vector<std::uint32_t>{0});
  auto* form = modals_.find<ExtractOptionsWindow>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->form.destination, (dir_ / "a").string()) << "a folder named after the archive";
  EXPECT_FALSE(form->form.open_folder_after);
  form->form.destination = "  ";
  answer(WindowChoice::Ok);
  EXPECT_TRUE(modals_.find<ExtractOptionsWindow>()) << "no destination: the form stays";
  answer(WindowChoice::Browse);
  EXPECT_EQ(form->form.destination, (dir_ / "picked").string());
  form->form.destination = "  " + (dir_ / "x").string() + " ";
  form->form.open_folder_after = true;
  answer(WindowChoice::Ok);
  EXPECT_TRUE(modals_.empty());
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].request.destination, dir_ / "x");
  EXPECT_EQ(started_[0].request.selection, std::vector<std::uint32_t>{0});
  EXPECT_TRUE(started_[0].request.ask_overwrite) << "Ask is the form's first choice";
  EXPECT_EQ(remembered_, true);
}

TEST_F(Flow, NothingHappensWithoutAnArchive) {
  archive_.reset();
  ExtractFlow flow = make();
  flow.open_form(std::nullopt);
  flow.check(request());
  EXPECT_TRUE(modals_.empty());
  EXPECT_TRUE(started_.empty());
}

}  // namespace
