// Tarballs written in one pass (tar writer -> pipe -> compressor) are read
// back by GNU tar, the compressors' own checks and Python's tarfile.
#include "engine/tarball_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive_fixture.h"
#include "engine/compress_archive.h"
#include "engine/open_archive.h"
#include "engine/error_lines.h"

using fixture::TempDir;
namespace fs = std::filesystem;

TEST(TarballWriter, WritesTarballsThatOtherToolsRead) {
  TempDir dir;
  fixture::write_file(dir / "proj/README", "read me\n");
  fixture::write_file(dir / "proj/bin/run.sh", "#!/bin/sh\necho hi\n");
  fixture::write_file(dir / "proj/secret.txt", "private\n");
  std::string big;
  std::mt19937 random(5);
  for (int i = 0; i < 2000000; ++i) big += static_cast<char>('a' + random() % 8);
  fixture::write_file(dir / "proj/data/big.txt", big);
  ::chmod((dir / "proj/bin/run.sh").c_str(), 0755);
  ::chmod((dir / "proj/secret.txt").c_str(), 0600);
  ::chmod((dir / "proj/data").c_str(), 0700);
  ASSERT_TRUE(fixture::run("touch -d '2015-06-07 08:09:10 UTC' " + fixture::quote((dir / "proj/README").string())));

  struct Case {
    const char* format;
    const char* check;
  } cases[] = {{"tar.gz", "gzip -t"}, {"tar.xz", "xz -t"}, {"tar.bz2", "bzip2 -t"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    CompressOptions options;
    options.format = c.format;
    options.level = effective_level(c.format, 5);
    options.threads = 2;
    const fs::path archive = dir / (std::string("p.") + c.format);
    const auto made = create_archive(collect_update_items({dir / "proj"}).items, archive, options, nullptr);
    ASSERT_FALSE(made.error.has_value()) << *made.error;
    ASSERT_EQ(made.parts, std::vector<fs::path>{archive});
    const std::string quoted = fixture::quote(archive.string());
    EXPECT_TRUE(fixture::run(std::string(c.check) + " " + quoted));

    const fs::path out = dir / (std::string("out-") + c.format);
    fs::create_directories(out);
    ASSERT_TRUE(fixture::run("tar xf " + quoted + " -C " + fixture::quote(out.string())));
    EXPECT_TRUE(fixture::run("diff -r " + fixture::quote((dir / "proj").string()) + " " +
                             fixture::quote((out / "proj").string())));
    EXPECT_EQ(fs::status(out / "proj/secret.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE((fs::status(out / "proj/bin/run.sh").permissions() & fs::perms::owner_exec) != fs::perms::none);
    EXPECT_TRUE(fixture::run("test \"$(date -u -r " + fixture::quote((out / "proj/README").string()) +
                             " +%Y%m%d%H%M%S)\" = 20150607080910"));
    EXPECT_TRUE(fixture::run("python3 -c \"import tarfile,sys; n=sorted(tarfile.open(sys.argv[1]).getnames()); "
                             "sys.exit(0 if 'proj/data/big.txt' in n and 'proj/README' in n else 1)\" " +
                             quoted));

    auto opened = open_archive(archive, std::nullopt);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->format, c.format);
  }
}

TEST(TarballWriter, TheSizeOfAnArchiveMatchesTheTwoStepPipeline) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "line " + std::to_string(i * 7919 % 100003) + "\n";
  fixture::write_file(dir / "src/text.txt", text);
  CompressOptions options;
  options.format = "tar.gz";
  options.level = 5;
  const auto made = create_archive(collect_update_items({dir / "src"}).items, dir / "ours.tar.gz", options, nullptr);
  ASSERT_FALSE(made.error.has_value());
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(dir.path().string()) +
                           " && (7z a -ttar -so -an src | 7z a -si -tgzip -mx5 theirs.tar.gz)"));
  const double ours = static_cast<double>(fs::file_size(dir / "ours.tar.gz"));
  const double theirs = static_cast<double>(fs::file_size(dir / "theirs.tar.gz"));
  EXPECT_NEAR(ours / theirs, 1.0, 0.01);
}
