#include "engine/compress_formats.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveExtension, MapsFormatNamesIgnoringCase) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"7z", "7z"},   {"zip", "zip"}, {"tar", "tar"}, {"wim", "wim"}, {"gzip", "gz"},
      {"GZip", "gz"}, {"bzip2", "bz2"}, {"xz", "xz"}, {"rar", "7z"}, {"", "7z"},
  };
  for (const auto& [format, extension] : cases) EXPECT_EQ(archive_extension(format), extension) << format;
}

TEST(IsSingleFileFormat, KnowsTheStreamFormats) {
  for (std::string_view format : {"xz", "lz4", "gzip", "zstd", "lzma", "bzip2", "GZIP"})
    EXPECT_TRUE(is_single_file_format(format)) << format;
  for (std::string_view format : {"7z", "zip", "tar", "wim", "gz", ""})
    EXPECT_FALSE(is_single_file_format(format)) << format;
}

}  // namespace
