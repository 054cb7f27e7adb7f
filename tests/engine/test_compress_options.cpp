#include "engine/compress_options.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct LevelCase {
  std::string format;
  std::uint32_t requested;
  std::uint32_t expected;
};

class EffectiveLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(EffectiveLevel, FallsToThePermittedLevelBelow) {
  const auto& c = GetParam();
  EXPECT_EQ(effective_level(c.format, c.requested), c.expected) << c.format << " " << c.requested;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectiveLevel,
    ::testing::Values(LevelCase{"zip", 4, 3}, LevelCase{"zip", 0, 0}, LevelCase{"ZIP", 9, 9},
                      LevelCase{"gzip", 3, 1}, LevelCase{"gzip", 0, 1}, LevelCase{"gzip", 6, 5},
                      LevelCase{"xz", 0, 1}, LevelCase{"bzip2", 3, 3}, LevelCase{"bzip2", 8, 7},
                      LevelCase{"tar", 5, 0}, LevelCase{"wim", 9, 0}, LevelCase{"7z", 0, 0},
                      LevelCase{"7z", 42, 9}, LevelCase{"rar", 4, 4}, LevelCase{"gzip", 200, 9}));

TEST(SplitVolumeSize, FixedRowsAreMebibytes) {
  EXPECT_EQ(split_volume_size(0, "50"), std::nullopt);
  EXPECT_EQ(split_volume_size(1, ""), 26214400u);
  EXPECT_EQ(split_volume_size(2, ""), 100u * 1048576);
  EXPECT_EQ(split_volume_size(3, ""), 700u * 1048576);
  EXPECT_EQ(split_volume_size(4, ""), 4092ull * 1048576);
  EXPECT_EQ(split_volume_size(5, ""), 4480ull * 1048576);
  EXPECT_EQ(split_volume_size(7, "50"), std::nullopt);
}

TEST(SplitVolumeSize, CustomTextIsReadAsMebibytes) {
  const struct {
    std::string_view text;
    std::optional<std::uint64_t> bytes;
  } cases[] = {
      {"1,5", 1572864u},   {" 1.5 ", 1572864u}, {"0,05", 52428u}, {"50", 52428800u},
      {"+2", 2097152u},    {"0", std::nullopt}, {"-3", std::nullopt}, {"abc", std::nullopt},
      {"", std::nullopt},  {"1,5 MB", std::nullopt}, {"1,2,3", std::nullopt},
      {"nan", std::nullopt}, {"1e30", std::numeric_limits<std::uint64_t>::max()},
  };
  for (const auto& c : cases) EXPECT_EQ(split_volume_size(SPLIT_CUSTOM_ROW, c.text), c.bytes) << c.text;
}

TEST(BuildCompressOptions, KeepsPasswordAndEncryptionOnlyWhereTheFormatHasThem) {
  auto seven = build_compress_options("7z", 2, "pw", true, true, 4, 1, "");
  EXPECT_EQ(seven.password, "pw");
  EXPECT_EQ(seven.level, 7u);
  EXPECT_EQ(seven.threads, 4u);
  EXPECT_TRUE(seven.encrypt_names);
  EXPECT_FALSE(seven.zip_crypto);
  EXPECT_EQ(seven.split_volume, 26214400u);

  auto zip = build_compress_options("zip", 0, "pw", true, true, 0, 0, "");
  EXPECT_EQ(zip.password, "pw");
  EXPECT_FALSE(zip.encrypt_names);
  EXPECT_TRUE(zip.zip_crypto);
  EXPECT_EQ(zip.threads, 1u);
  EXPECT_EQ(zip.level, 3u);
  EXPECT_EQ(zip.split_volume, std::nullopt);

  auto tar = build_compress_options("tar", 1, "pw", true, true, 2, 6, "0,5");
  EXPECT_EQ(tar.password, std::nullopt);
  EXPECT_EQ(tar.level, 0u);
  EXPECT_FALSE(tar.encrypt_names);
  EXPECT_FALSE(tar.zip_crypto);
  EXPECT_EQ(tar.split_volume, 524288u);

  EXPECT_EQ(build_compress_options("7z", 1, "", true, false, 1, 0, "").password, std::nullopt);
  EXPECT_EQ(build_compress_options("gzip", 0, "", false, false, 1, 0, "").level, 1u);
}

struct PropertiesCase {
  CompressOptions options;
  std::vector<EngineProperty> expected;
};

class EngineProperties : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(EngineProperties, FollowTheFormatsRow) {
  EXPECT_EQ(engine_properties(GetParam().options), GetParam().expected);
}

CompressOptions options(std::string format, std::uint32_t level, std::optional<std::string> password = {},
                        bool encrypt_names = false, bool zip_crypto = false, std::uint32_t threads = 2) {
  CompressOptions o;
  o.format = std::move(format);
  o.level = level;
  o.password = std::move(password);
  o.encrypt_names = encrypt_names;
  o.zip_crypto = zip_crypto;
  o.threads = threads;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineProperties,
    ::testing::Values(
        PropertiesCase{options("7z", 5), {{"x", 5u}, {"mt", 2u}}},
        PropertiesCase{options("7z", 7, "pw", true), {{"x", 7u}, {"mt", 2u}, {"he", true}}},
        PropertiesCase{options("7z", 7, "pw", false), {{"x", 7u}, {"mt", 2u}}},
        PropertiesCase{options("7z", 7, {}, true), {{"x", 7u}, {"mt", 2u}}},
        PropertiesCase{options("zip", 4, "pw"), {{"x", 3u}, {"mt", 2u}, {"em", std::string{"AES256"}}}},
        PropertiesCase{options("zip", 5, "pw", false, true), {{"x", 5u}, {"mt", 2u}, {"em", std::string{"ZipCrypto"}}}},
        PropertiesCase{options("zip", 5, {}, false, true), {{"x", 5u}, {"mt", 2u}}},
        PropertiesCase{options("XZ", 0, {}, false, false, 0), {{"x", 1u}, {"mt", 1u}}},
        PropertiesCase{options("bzip2", 9), {{"x", 9u}, {"mt", 2u}}},
        PropertiesCase{options("gzip", 3), {{"x", 1u}}},
        PropertiesCase{options("tar", 7, "pw"), {}},
        PropertiesCase{options("wim", 5), {}},
        PropertiesCase{options("lzma", 5), {}}));

}  // namespace
