/*
 * Drives ScreenshotState without a window: frames are counted by calls and the captured image is
 * delivered by hand. The normal order is count_frame until it asks, then deliver, then
 * write_if_ready. A true result from write_if_ready means that the program may close, whether or
 * not the file could be written.
 */
#include "app/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <vector>

#include "platform/scratch_dir.h"

namespace {

TEST(ScreenshotState, AsksAtFrame120AndAgainEvery240FramesWithoutAnImage) {
  ScreenshotState state("unused.png");
  std::vector<std::uint64_t> asked;
  for (int frame = 0; frame < 700; ++frame) {
    if (state.count_frame()) asked.push_back(state.frames());
  }
  // The first request comes at 120, then 120 + 240 = 360 and 600; the next, at 840, lies past the
  // loop.
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{120, 360, 600}));
}

TEST(ScreenshotState, WritesOpaquePngOnceAndAsksToClose) {
  ScratchDir dir;
  const auto target = dir.path() / "shot.png";
  ScreenshotState state(target);
  EXPECT_FALSE(state.write_if_ready());
  // Two pixels: red at alpha 0 and green at alpha 128.
  state.deliver(CapturedImage{2, 1, {255, 0, 0, 0, 0, 255, 0, 128}});
  EXPECT_FALSE(state.count_frame());  // an image is in the slot: no new request
  ASSERT_TRUE(state.write_if_ready());

  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(target.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(pixels, nullptr);
  const std::vector<stbi_uc> read(pixels, pixels + 8);
  stbi_image_free(pixels);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  // Both alphas become 255 while the colour bytes stay, so the fully transparent red pixel remains
  // red.
  EXPECT_EQ(read, (std::vector<stbi_uc>{255, 0, 0, 255, 0, 255, 0, 255}));

  // With the file gone, a second write would make it reappear.
  std::filesystem::remove(target);
  EXPECT_TRUE(state.write_if_ready());
  EXPECT_FALSE(std::filesystem::exists(target)) << "written once only";
}

TEST(ScreenshotState, ReportsAWriteFailureOnStandardErrorAndStillCloses) {
  ScratchDir dir;
  ScreenshotState state(dir.path() / "missing" / "shot.png");
  state.deliver(CapturedImage{1, 1, {1, 2, 3, 4}});
  testing::internal::CaptureStderr();
  EXPECT_TRUE(state.write_if_ready());
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed.rfind("screenshot: ", 0), 0u) << printed;
  EXPECT_NE(printed.find("No such file or directory"), std::string::npos) << printed;
}

}  // namespace
