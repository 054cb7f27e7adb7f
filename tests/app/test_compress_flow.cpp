// The compress flow without a window or an App: what starts from the form,
// and what each answer to "already exists" sends on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/compress_flow.h"
#include "engine/archive_fixture.h"
#include "platform/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using Clock = ModalStack::Clock;

class Compressing : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture::write_file(dir_ / "data" / "a.txt", std::string(1000, 'a'));
    form_.start_with("zip", 1, false, 1);
    form_.add_inputs({dir_ / "data" / "a.txt"});
    form_.edit_destination((dir_ / "out.zip").string());
    EditFlow::Hooks edit_hooks;
    edit_hooks.job_running = [this] { return job_running_; };
    edit_hooks.run = [this](const fs::path& path, EditRequest request, EditOptions) {
      edits_.push_back({path, std::move(request)});
    };
    edit_hooks.lang = [] { return Lang::En; };
    edit_hooks.threads = [] { return 1u; };
    edit_.emplace(modals_, no_archive_, archives_, std::move(edit_hooks));
    CompressFlow::Hooks hooks;
    hooks.engine_loaded = [this] { return engine_loaded_; };
    hooks.job_running = [this] { return job_running_; };
    hooks.pickers = [] { return nullptr; };
    hooks.lang = [] { return Lang::En; };
    hooks.add_inputs = [](const std::vector<fs::path>&) {};
    hooks.remember_defaults = [this](const std::string& format, std::size_t preset) {
      defaults_ = {format, preset};
    };
    hooks.start = [this](std::vector<CompressTarget> targets, CompressOptions, bool) {
      started_.push_back(std::move(targets));
    };
    flow_.emplace(form_, modals_, *edit_, std::move(hooks));
  }

  ScratchDir dir_;
  CompressForm form_;
  ModalStack modals_;
  std::optional<OpenArchive> no_archive_;
  ArchiveStack archives_{no_archive_};
  std::optional<EditFlow> edit_;
  std::optional<CompressFlow> flow_;
  bool engine_loaded_ = true;
  bool job_running_ = false;
  std::optional<std::pair<std::string, std::size_t>> defaults_;
  std::vector<std::vector<CompressTarget>> started_;
  std::vector<std::pair<fs::path, EditRequest>> edits_;
};

TEST_F(Compressing, AFreeDestinationStartsAtOnceAndKeepsTheFormatAsTheDefault) {
  ASSERT_TRUE(flow_->can_start());
  flow_->start();
  EXPECT_TRUE(modals_.empty());
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].front().destination, dir_ / "out.zip");
  EXPECT_EQ(defaults_, std::make_pair(std::string("zip"), std::size_t{1}));
}

TEST_F(Compressing, NothingStartsWithoutTheEngineWhileAJobRunsOrFromAnIncompleteForm) {
  const struct {
    const char* why;
    std::function<void()> make_so;
  } cases[] = {
      {"no engine", [&] { engine_loaded_ = false; }},
      {"a job runs", [&] { job_running_ = true; }},
      {"no inputs", [&] { form_.remove_input(0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    engine_loaded_ = true;
    job_running_ = false;
    c.make_so();
    EXPECT_FALSE(flow_->can_start());
    flow_->start();
    EXPECT_TRUE(started_.empty());
    EXPECT_FALSE(defaults_);
  }
}

TEST_F(Compressing, TheAnswerToAlreadyExistsDecidesWhereTheInputsGo) {
  ASSERT_TRUE(fixture::run("cd " + fixture::quote((dir_ / "data").string()) + " && 7z a -bd -tzip ../out.zip a.txt >/dev/null"));
  const struct {
    WindowChoice choice;
    std::optional<fs::path> written;  // a compress job's destination
    bool replace = false;
    bool added = false;  // an edit of the existing archive
  } cases[] = {
      {WindowChoice::Ok, dir_ / "out (2).zip"},
      {WindowChoice::ReplaceExisting, dir_ / "out.zip", true},
      {WindowChoice::AddToExisting, std::nullopt, false, true},
      {WindowChoice::Cancel, std::nullopt},
  };
  for (const auto& c : cases) {
    started_.clear();
    edits_.clear();
    flow_->start();
    const auto* question = modals_.find<CompressExistsWindow>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->question.can_add);
    modals_.answer_top(WindowAnswer{c.choice}, Clock::now());
    EXPECT_TRUE(modals_.empty());
    ASSERT_EQ(started_.size(), c.written ? 1u : 0u);
    if (c.written) {
      EXPECT_EQ(started_[0].front().destination, *c.written);
      EXPECT_EQ(started_[0].front().replace, c.replace);
    }
    ASSERT_EQ(edits_.size(), c.added ? 1u : 0u);
    if (c.added) {
      EXPECT_EQ(edits_[0].first, dir_ / "out.zip");
      EXPECT_TRUE(std::holds_alternative<edit::Add>(edits_[0].second));
    }
  }
}

// A file that is not an archive of the chosen format cannot take the inputs.
TEST_F(Compressing, OnlyAnArchiveOfTheChosenFormatOffersAddingToIt) {
  fixture::write_file(dir_ / "out.zip", "not a zip");
  flow_->start();
  const auto* question = modals_.find<CompressExistsWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_FALSE(question->question.can_add);
  modals_.answer_top(WindowAnswer{WindowChoice::AddToExisting}, Clock::now());
  EXPECT_TRUE(edits_.empty());
}

TEST_F(Compressing, WithoutTheEngineEveryFormatIsOffered) {
  engine_loaded_ = false;
  EXPECT_EQ(flow_->offered_formats().size(), 10u);
}

}  // namespace
