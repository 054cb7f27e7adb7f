#include "engine/engine_streams.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <thread>

#include "archive_fixture.h"

using namespace sevenzip;
using fixture::TempDir;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<const std::vector<std::uint8_t>> bytes(const std::string& text) {
  return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

std::string read_all(SourceReader& reader) {
  std::string out;
  char chunk[7];
  while (true) {
    auto n = reader.read(chunk, sizeof chunk);
    if (!n || *n == 0) break;
    out.append(chunk, *n);
  }
  return out;
}

}  // namespace

TEST(Streams, QueryInterfaceAnswersOnlyTheStreamInterfaces) {
  auto stream = make_com<EngineInStream>(std::make_unique<MemoryReader>(bytes("abc")));
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(stream->QueryInterface(IInStream::iid, nullptr), E_INVALIDARG);
  EXPECT_EQ(stream->QueryInterface(IOutStream::iid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  for (const GUID& iid : {IUnknown::iid, ISequentialInStream::iid, IInStream::iid}) {
    ASSERT_EQ(stream->QueryInterface(iid, &out), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), 1u);
  }
  EXPECT_EQ(stream->AddRef(), 2u);
  EXPECT_EQ(stream->Release(), 1u);
}

TEST(Streams, SeekChecksItsOriginAndRange) {
  auto stream = make_com<EngineInStream>(std::make_unique<MemoryReader>(bytes("0123456789")));
  std::uint64_t at = 0;
  EXPECT_EQ(stream->Seek(0, 3, &at), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Seek(-2, seek_origin::kEnd, &at), S_OK);
  EXPECT_EQ(at, 8u);
  EXPECT_EQ(stream->Seek(-20, seek_origin::kCur, &at), STG_E_SEEKERROR);
  char c = 0;
  std::uint32_t got = 0;
  ASSERT_EQ(stream->Read(&c, 1, &got), S_OK);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(c, '8');
  EXPECT_EQ(stream->Seek(100, seek_origin::kSet, &at), S_OK);
  EXPECT_EQ(stream->Read(&c, 1, &got), S_OK);
  EXPECT_EQ(got, 0u);
}

TEST(Streams, CancelStopsReadsAndWritesWithoutMovingData) {
  auto job = std::make_shared<JobControl>();
  auto sink = std::make_shared<MemoryBuffer>();
  auto out = make_com<EngineOutStream>(sink, job);
  auto in = make_com<EngineInStream>(std::make_unique<MemoryReader>(bytes("abc")), job);
  std::uint32_t done = 99;
  EXPECT_EQ(out->Write("xy", 0, &done), S_OK);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(out->Write("xy", 2, &done), S_OK);
  EXPECT_EQ(done, 2u);

  job->request_pause();
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    job->request_cancel();
  });
  char buffer[3];
  EXPECT_EQ(in->Read(buffer, 3, &done), E_ABORT);  // held by the pause, released by the cancel
  canceller.join();
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(out->Write("zz", 2, &done), E_ABORT);
  EXPECT_EQ(sink->bytes(), (std::vector<std::uint8_t>{'x', 'y'}));
}

TEST(Streams, MemoryBufferGrowsWithZerosAndKeepsItsPosition) {
  MemoryBuffer buffer;
  ASSERT_TRUE(buffer.write("abc", 3));
  ASSERT_TRUE(buffer.set_size(5));
  EXPECT_EQ(buffer.bytes(), (std::vector<std::uint8_t>{'a', 'b', 'c', 0, 0}));
  EXPECT_EQ(buffer.position(), 3u);
  ASSERT_TRUE(buffer.set_size(1));
  ASSERT_TRUE(buffer.seek(0, SeekFrom::End));
  ASSERT_TRUE(buffer.write("z", 1));
  EXPECT_EQ(buffer.bytes(), (std::vector<std::uint8_t>{'a', 'z'}));
}

TEST(Streams, BufferedReaderSeeksInsideAndOutsideItsBuffer) {
  TempDir dir;
  std::string content;
  for (int i = 0; i < 100000; ++i) content += static_cast<char>('a' + i % 26);
  fixture::write_file(dir / "f", content);
  BufferedFileReader reader(std::move(*platform::open_for_reading(dir / "f")), 4096);
  const std::pair<std::int64_t, SeekFrom> seeks[] = {
      {10, SeekFrom::Start}, {5, SeekFrom::Current}, {-3, SeekFrom::Current}, {-10, SeekFrom::End},
      {50000, SeekFrom::Start}, {-49000, SeekFrom::Current}, {0, SeekFrom::Start}};
  std::uint64_t expected = 0;
  for (const auto& [offset, from] : seeks) {
    const std::uint64_t base = from == SeekFrom::Start ? 0 : from == SeekFrom::End ? content.size() : expected;
    expected = base + static_cast<std::uint64_t>(offset);
    auto at = reader.seek(offset, from);
    ASSERT_TRUE(at);
    ASSERT_EQ(*at, expected);
    char got[5] = {};
    auto n = reader.read(got, 5);
    ASSERT_TRUE(n);
    ASSERT_EQ(std::string(got, *n), content.substr(expected, *n));
    expected += *n;
  }
  EXPECT_FALSE(reader.seek(-1, SeekFrom::Start));
}

class VolumeSet : public ::testing::Test {
 protected:
  void make(const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) fixture::write_file(dir / names[i], std::string(3, char('A' + i)));
  }
  TempDir dir;
};

TEST_F(VolumeSet, ReadsEveryVolumeFromTheFirstWhicheverIsNamed) {
  make({"backup.7z.001", "backup.7z.002", "backup.7z.003", "backup.7z.004", "backup.7z.005"});
  auto source = open_source(dir / "backup.7z.003");
  ASSERT_TRUE(source.has_value());
  char buffer[10];
  auto n = (*source)->read(buffer, sizeof buffer);
  ASSERT_TRUE(n);
  EXPECT_EQ(std::string(buffer, *n), "AAA");  // a read stops at the volume's end
  EXPECT_EQ(read_all(**source), "BBBCCCDDDEEE");
}

TEST_F(VolumeSet, NegativeSeekFailsAndLeavesThePosition) {
  make({"v.zip.001", "v.zip.002"});
  auto source = open_source(dir / "v.zip.001");
  ASSERT_TRUE(source.has_value());
  ASSERT_TRUE((*source)->seek(4, SeekFrom::Start));
  auto bad = (*source)->seek(-14, SeekFrom::Current);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), std::make_error_code(std::errc::invalid_seek).message());
  EXPECT_EQ(read_all(**source), "BB");
}

struct NamingCase {
  std::vector<std::string> files;
  std::string opened;
  std::string content;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.opened; }

class VolumeNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(VolumeNaming, DecidesBetweenAVolumeSetAndASingleFile) {
  TempDir dir;
  for (const auto& name : GetParam().files) fixture::write_file(dir / name, name);
  auto source = open_source(dir / GetParam().opened);
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(read_all(**source), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VolumeNaming,
    ::testing::Values(NamingCase{{"photos.zip.01", "photos.zip.02"}, "photos.zip.01", "photos.zip.01"},
                      NamingCase{{"b.7z.0001", "b.7z.0002", "b.7z.001"}, "b.7z.0002", "b.7z.0001b.7z.0002"},
                      NamingCase{{"data.5"}, "data.5", "data.5"},
                      NamingCase{{"123.456"}, "123.456", "123.456"}));

TEST_F(VolumeSet, AHoleInTheNumberingIsAnError) {
  make({"s.7z.001", "s.7z.002", "s.7z.004"});
  auto source = open_source(dir / "s.7z.001");
  ASSERT_FALSE(source.has_value());
  EXPECT_EQ(source.error().code, EngineErrc::volume_missing);
  EXPECT_NE(source.error().path.find("s.7z.003"), std::string::npos);
}

TEST(Streams, AFullDiskIsReportedWhenTheLastBytesAreFlushed) {
  BufferedFileWriter writer(platform::File(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
  EXPECT_TRUE(writer.write("small", 5));  // still in the buffer
  auto finished = writer.finish();
  ASSERT_FALSE(finished.has_value());
  EXPECT_EQ(finished.error(), "No space left on device");
  EXPECT_EQ(writer.first_error(), "No space left on device");
}
