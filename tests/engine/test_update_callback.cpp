#include "engine/update_callback.h"

#include <gtest/gtest.h>

#include "sevenzip/bstr.h"
#include "sevenzip/engine_library.h"
#include "sevenzip/prop_variant.h"

using namespace sevenzip;

namespace {

class UpdateCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine_library().has_value()); }

  ComPtr<UpdateCallback> make(std::optional<std::string> password) {
    UpdateItem folder;
    folder.name = "pasta";
    folder.is_dir = true;
    folder.attributes = 0x10;
    UpdateItem file;
    file.name = "pasta/ação.txt";
    file.source = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    file.size = 3;
    file.modified = 133000000000000000;
    file.attributes = 0x20;
    return make_com<UpdateCallback>(std::vector<UpdateItem>{folder, file}, std::move(password), job);
  }
  std::shared_ptr<JobControl> job = std::make_shared<JobControl>();
};

TEST_F(UpdateCallbackTest, AnswersItemPropertiesByIndex) {
  auto callback = make(std::nullopt);
  PropVariant value;
  EXPECT_EQ(callback->GetProperty(1, kpid::kPath, value.out()), S_OK);
  EXPECT_EQ(value.text(), "pasta/ação.txt");
  EXPECT_EQ(callback->GetProperty(0, kpid::kIsDir, value.out()), S_OK);
  EXPECT_TRUE(value.is_true());
  EXPECT_EQ(callback->GetProperty(1, kpid::kIsDir, value.out()), S_OK);
  EXPECT_EQ(value.boolean(), false);
  EXPECT_EQ(callback->GetProperty(1, kpid::kSize, value.out()), S_OK);
  EXPECT_EQ(value.type(), VT_UI8);
  EXPECT_EQ(value.u64(), 3u);
  EXPECT_EQ(callback->GetProperty(1, kpid::kAttrib, value.out()), S_OK);
  EXPECT_EQ(value.type(), VT_UI4);
  EXPECT_EQ(callback->GetProperty(1, kpid::kMTime, value.out()), S_OK);
  EXPECT_EQ(value.filetime(), 133000000000000000u);
  EXPECT_EQ(callback->GetProperty(1, kpid::kMethod, value.out()), S_OK);
  EXPECT_TRUE(value.empty());
  // kpidIsAnti is answered for any index; everything else checks it.
  EXPECT_EQ(callback->GetProperty(7, kpid::kIsAnti, value.out()), S_OK);
  EXPECT_EQ(value.boolean(), false);
  EXPECT_EQ(callback->GetProperty(7, kpid::kPath, value.out()), E_INVALIDARG);
  EXPECT_TRUE(value.empty());
}

// Files read on Windows have no POSIX mode: tar gets 0644 and 0755 instead of
// the engine's 0777 for every entry; a mode read on Linux goes as it is.
TEST_F(UpdateCallbackTest, PosixModeIsTheFilesOwnOrTheUsualOne) {
  auto callback = make(std::nullopt);
  PropVariant value;
  EXPECT_EQ(callback->GetProperty(0, kpid::kPosixAttrib, value.out()), S_OK);
  EXPECT_EQ(value.u32(), std::optional<std::uint32_t>(0040755u));
  EXPECT_EQ(callback->GetProperty(1, kpid::kPosixAttrib, value.out()), S_OK);
  EXPECT_EQ(value.u32(), std::optional<std::uint32_t>(0100644u));
  UpdateItem script;
  script.name = "run.sh";
  script.attributes = 0x8020u | (0100700u << 16);
  auto own = make_com<UpdateCallback>(std::vector<UpdateItem>{script}, std::nullopt, job);
  EXPECT_EQ(own->GetProperty(0, kpid::kPosixAttrib, value.out()), S_OK);
  EXPECT_EQ(value.u32(), std::optional<std::uint32_t>(0100700u));
}

TEST_F(UpdateCallbackTest, GivesStreamsForFilesOnlyAndStopsWhenCancelled) {
  auto callback = make(std::nullopt);
  ComPtr<ISequentialInStream> stream;
  EXPECT_EQ(callback->GetStream(0, stream.out()), S_OK);
  EXPECT_FALSE(stream);
  EXPECT_EQ(callback->GetStream(1, stream.out()), S_OK);
  ASSERT_TRUE(stream);
  std::uint8_t buffer[8];
  std::uint32_t got = 0;
  EXPECT_EQ(stream->Read(buffer, sizeof buffer, &got), S_OK);
  EXPECT_EQ(got, 3u);
  EXPECT_EQ(job->current_item(), "pasta/ação.txt");
  EXPECT_EQ(callback->GetStream(2, stream.out()), E_INVALIDARG);
  job->request_cancel();
  EXPECT_EQ(callback->GetStream(1, stream.out()), E_ABORT);
  EXPECT_FALSE(stream);
}

TEST_F(UpdateCallbackTest, HandsOutPasswordObjectsAndRefusesOtherInterfaces) {
  const struct {
    std::optional<std::string> password;
    std::int32_t defined;
    std::string text;
    HRESULT plain_result;
  } cases[] = {
      {"pão 1", 1, "pão 1", S_OK},
      {std::nullopt, 0, "", E_ABORT},
      {"", 0, "", S_OK},
  };
  for (const auto& c : cases) {
    auto callback = make(c.password);
    auto second = callback.query<ICryptoGetTextPassword2>();
    ASSERT_TRUE(second);
    std::int32_t defined = -5;
    Bstr text;
    EXPECT_EQ(second->CryptoGetTextPassword2(&defined, text.out()), S_OK);
    EXPECT_EQ(defined, c.defined);
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(text.utf8(), c.text);

    auto first = callback.query<ICryptoGetTextPassword>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->CryptoGetTextPassword(text.out()), c.plain_result);
    if (c.password) {
      EXPECT_EQ(text.utf8(), *c.password);
    }
  }
  auto callback = make(std::nullopt);
  EXPECT_TRUE(callback.query<IProgress>());
  EXPECT_FALSE(callback.query<IArchiveUpdateCallback2>());
  EXPECT_FALSE(callback.query<IInStream>());
  EXPECT_EQ(callback->QueryInterface(IArchiveUpdateCallback::iid, nullptr), E_INVALIDARG);
}

TEST_F(UpdateCallbackTest, ReportsProgressIntoTheJob) {
  auto callback = make(std::nullopt);
  EXPECT_EQ(callback->SetTotal(1000), S_OK);
  const std::uint64_t done = 400;
  EXPECT_EQ(callback->SetCompleted(&done), S_OK);
  EXPECT_EQ(callback->SetCompleted(nullptr), S_OK);
  EXPECT_EQ(callback->SetOperationResult(1), S_OK);
  EXPECT_EQ(job->total.load(), 1000u);
  EXPECT_EQ(job->completed.load(), 400u);
  EXPECT_EQ(job->files_done.load(), 1u);
  job->request_cancel();
  EXPECT_EQ(callback->SetCompleted(&done), E_ABORT);
}

}  // namespace
