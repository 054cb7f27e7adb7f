#include "engine/volume_writer.h"

#include <gtest/gtest.h>

#include "engine/compress_test_support.h"

namespace fs = std::filesystem;

namespace {

class VolumeWriterTest : public ::testing::Test {
 protected:
  std::shared_ptr<VolumeWriter> make(std::uint64_t volume_size) {
    auto folder = platform::open_directory(dir.path(), false);
    EXPECT_TRUE(folder.has_value());
    return std::make_shared<VolumeWriter>(std::make_shared<const platform::File>(std::move(*folder)), "a.7z",
                                          volume_size);
  }
  std::string bytes(std::size_t size, char first) {
    std::string out(size, '\0');
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(first + static_cast<char>(i % 23));
    return out;
  }
  std::string joined(const VolumeWriter& writer) {
    std::string out;
    for (const auto& name : writer.volume_names()) out += compress_test::read_all(dir / name);
    return out;
  }
  compress_test::TempFolder dir;
};

TEST_F(VolumeWriterTest, CutsWritesAtVolumeBoundaries) {
  auto writer = make(1000);
  EXPECT_EQ(writer->volume_size(), 4096u);
  const std::string data = bytes(10000, 'a');
  for (std::size_t at = 0; at < data.size(); at += 3000)
    ASSERT_TRUE(writer->write(data.data() + at, std::min<std::size_t>(3000, data.size() - at)));
  EXPECT_EQ(writer->volume_names(), (std::vector<std::string>{"a.7z.001", "a.7z.002", "a.7z.003"}));
  EXPECT_EQ(fs::file_size(dir / "a.7z.001"), 4096u);
  EXPECT_EQ(fs::file_size(dir / "a.7z.003"), 10000u - 8192u);
  EXPECT_EQ(joined(*writer), data);
}

TEST_F(VolumeWriterTest, SeeksOverTheWholeSetAndRewritesInPlace) {
  auto writer = make(4096);
  const std::string data = bytes(9000, 'a');
  ASSERT_TRUE(writer->write(data.data(), data.size()));

  EXPECT_EQ(writer->seek(-4910, SeekFrom::End), 4090u);
  ASSERT_TRUE(writer->write("0123456789", 10));
  std::string expected = data;
  expected.replace(4090, 10, "0123456789");
  EXPECT_EQ(joined(*writer), expected);
  EXPECT_EQ(writer->seek(0, SeekFrom::Current), 4100u);

  const auto before_start = writer->seek(-4101, SeekFrom::Current);
  ASSERT_FALSE(before_start.has_value());
  EXPECT_EQ(before_start.error(), std::make_error_code(std::errc::invalid_seek).message());
  EXPECT_EQ(writer->seek(0, SeekFrom::Current), 4100u);
}

TEST_F(VolumeWriterTest, SetSizeDropsSurplusVolumesAndTrimsTheLast) {
  auto writer = make(4096);
  const std::string data = bytes(12000, 'a');
  ASSERT_TRUE(writer->write(data.data(), data.size()));
  ASSERT_EQ(writer->volume_names().size(), 3u);

  ASSERT_TRUE(writer->set_size(5000));
  EXPECT_EQ(writer->volume_names(), (std::vector<std::string>{"a.7z.001", "a.7z.002"}));
  EXPECT_FALSE(fs::exists(dir / "a.7z.003"));
  EXPECT_EQ(fs::file_size(dir / "a.7z.002"), 904u);
  EXPECT_EQ(joined(*writer), data.substr(0, 5000));

  ASSERT_TRUE(writer->set_size(0));
  EXPECT_EQ(writer->volume_names(), std::vector<std::string>{"a.7z.001"});
  EXPECT_EQ(fs::file_size(dir / "a.7z.001"), 0u);

  ASSERT_TRUE(writer->set_size(9000));
  EXPECT_EQ(writer->volume_names().size(), 3u);
  EXPECT_EQ(fs::file_size(dir / "a.7z.002"), 4096u);
  EXPECT_EQ(fs::file_size(dir / "a.7z.003"), 808u);
}

TEST(VolumeFileName, HasAtLeastThreeDigits) {
  EXPECT_EQ(volume_file_name("backup.7z", 1), "backup.7z.001");
  EXPECT_EQ(volume_file_name("backup.7z", 42), "backup.7z.042");
  EXPECT_EQ(volume_file_name("backup.7z", 1000), "backup.7z.1000");
}

}  // namespace
