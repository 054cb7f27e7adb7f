#include "engine/compress_archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/compress_test_support.h"
#include "engine/open_archive.h"
#include "engine/extract.h"
#include "engine/error_lines.h"
#include "platform/engine_host.h"

namespace fs = std::filesystem;
using compress_test::noise;
using compress_test::TempFolder;

namespace {

std::string lines(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "linha " + std::to_string(i) + " do teste — ç ã é\n";
  return out;
}

// A small tree with text, noise, an empty file, an empty folder and a name
// outside ASCII.
void write_tree(const TempFolder& dir) {
  dir.write("data/leia-me.txt", "Ola do Ulmora Zip\n");
  dir.write("data/sub pasta/grande.txt", lines(6000));
  dir.write("data/sub pasta/ruido.bin", noise(150000, 7));
  dir.write("data/vazio.txt", "");
  dir.write("data/ação ç.txt", "acentos");
  fs::create_directories(dir / "data/pasta vazia");
}

CompressOptions make_options(std::string format, std::uint32_t level) {
  CompressOptions options;
  options.format = std::move(format);
  options.level = level;
  options.threads = 2;
  return options;
}

struct FormatCase {
  std::string label;
  CompressOptions options;
  bool single_file = false;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

FormatCase with(std::string label, CompressOptions options, auto&& change, bool single_file = false) {
  change(options);
  return {std::move(label), std::move(options), single_file};
}

class CompressFormats : public ::testing::TestWithParam<FormatCase> {
 protected:
  TempFolder dir;
};

// Every archive we write passes `7z t` and lists the same names and sizes.
TEST_P(CompressFormats, SevenZipToolTestsAndListsWhatWeWrote) {
  const auto& c = GetParam();
  write_tree(dir);
  const std::vector<fs::path> sources = {c.single_file ? dir / "data/leia-me.txt" : dir / "data"};
  const auto collected = collect_update_items(sources);
  const fs::path destination = dir / ("out/archive." + c.label);

  auto job = std::make_shared<JobControl>();
  const auto result = create_archive(collected.items, destination, c.options, job);
  ASSERT_FALSE(result.error.has_value()) << pt_line(*result.error);
  ASSERT_FALSE(result.cancelled);
  ASSERT_FALSE(result.parts.empty());
  EXPECT_TRUE(result.warnings.empty());
  EXPECT_EQ(result.item_count, collected.items.size());
  if (c.options.split_volume) {
    EXPECT_GT(result.parts.size(), 1u);
    EXPECT_EQ(result.parts[0], fs::path{destination.string() + ".001"});
  } else {
    EXPECT_EQ(result.parts, std::vector<fs::path>{destination});
  }
  for (const auto& part : result.parts) EXPECT_TRUE(fs::is_regular_file(part)) << part;
  // Nothing staged is left beside the archive.
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    EXPECT_EQ(entry.path().filename().string().find(".uz-part"), std::string::npos) << entry.path();
  EXPECT_GT(job->files_done.load(), 0u);

  EXPECT_TRUE(compress_test::seven_zip_tests_ok(result.parts[0], c.options.password));
  const auto listed = compress_test::seven_zip_listing(result.parts[0], c.options.password);
  ASSERT_TRUE(listed.has_value());
  if (c.single_file) {
    ASSERT_EQ(listed->size(), 1u);
    // bzip2 keeps no size; the test above read the data.
    if (c.options.format != "bzip2") {
      EXPECT_EQ(listed->begin()->second.size, collected.items[0].size);
    }
    return;
  }
  ASSERT_EQ(listed->size(), collected.items.size());
  for (const auto& item : collected.items) {
    const auto found = listed->find(item.name);
    ASSERT_NE(found, listed->end()) << item.name;
    EXPECT_EQ(found->second.size, item.size) << item.name;
    EXPECT_EQ(found->second.folder, item.is_dir) << item.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CompressFormats,
    ::testing::Values(
        FormatCase{"7z", make_options("7z", 5)},
        with("7z_password", make_options("7z", 3), [](auto& o) { o.password = "Senha forte 1!"; }),
        with("7z_hidden_names", make_options("7z", 7), [](auto& o) {
          o.password = "Senha forte 1!";
          o.encrypt_names = true;
        }),
        with("7z_volumes", make_options("7z", 5), [](auto& o) { o.split_volume = 65536; }),
        FormatCase{"zip", make_options("zip", 5)},
        with("zip_aes", make_options("zip", 5), [](auto& o) { o.password = "segredo"; }),
        with("zip_crypto", make_options("zip", 5), [](auto& o) {
          o.password = "segredo";
          o.zip_crypto = true;
        }),
        with("zip_volumes", make_options("zip", 1), [](auto& o) { o.split_volume = 65536; }),
        FormatCase{"tar", make_options("tar", 0)},
        FormatCase{"wim", make_options("wim", 0)},
        FormatCase{"gz", make_options("gzip", 5), true},
        FormatCase{"bz2", make_options("bzip2", 5), true},
        FormatCase{"xz", make_options("xz", 5), true}),
    [](const ::testing::TestParamInfo<FormatCase>& p) { return p.param.label; });

}  // namespace

namespace {

class CompressArchive : public ::testing::Test {
 protected:
  CompressResult compress(const std::vector<fs::path>& sources, const fs::path& destination,
                          const CompressOptions& options, std::shared_ptr<JobControl> job = nullptr,
                          bool replace = true) {
    return create_archive(collect_update_items(sources).items, destination, options,
                          job ? job : std::make_shared<JobControl>(), replace);
  }
  TempFolder dir;
};

// Modes and attributes read back the way the tool stores them itself.
TEST_F(CompressArchive, StoresAttributesLikeTheTool) {
  dir.write("in/d/f.txt", "hello");
  dir.write("in/d/ro.txt", "read only");
  fs::permissions(dir / "in/d/f.txt", fs::perms{0640});
  fs::permissions(dir / "in/d/ro.txt", fs::perms{0444});
  for (const std::string format : {"7z", "zip", "tar"}) {
    const fs::path ours = dir / ("ours." + format), theirs = dir / ("theirs." + format);
    ASSERT_FALSE(compress({dir / "in/d"}, ours, make_options(format, 5)).error);
    ASSERT_TRUE(compress_test::capture("cd " + compress_test::shell_quote((dir / "in").string()) + " && 7z a -bd -t" +
                                       format + " " + compress_test::shell_quote(theirs.string()) + " d"));
    const auto a = compress_test::seven_zip_listing(ours, std::nullopt);
    const auto b = compress_test::seven_zip_listing(theirs, std::nullopt);
    ASSERT_TRUE(a && b);
    for (const std::string name : {"d", "d/f.txt", "d/ro.txt"}) {
      ASSERT_TRUE(a->contains(name) && b->contains(name)) << format << " " << name;
      EXPECT_EQ(a->at(name).attributes, b->at(name).attributes) << format << " " << name;
    }
  }
}

// A run that fails or is cancelled leaves whatever was at the destination.
TEST_F(CompressArchive, ReplacesAnExistingArchiveOnlyWhenTheNewOneIsComplete) {
  write_tree(dir);
  const fs::path destination = dir.write("out/old.7z", "the archive from yesterday");

  auto cancelled = std::make_shared<JobControl>();
  cancelled->request_cancel();
  const auto stopped = compress({dir / "data"}, destination, make_options("7z", 5), cancelled);
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_FALSE(stopped.error.has_value());
  EXPECT_TRUE(stopped.parts.empty());
  EXPECT_EQ(compress_test::read_all(destination), "the archive from yesterday");

  const auto refused = compress({dir / "data"}, destination, make_options("rar", 5));
  EXPECT_EQ(pt_line(*refused.error), "o formato rar não permite criar arquivos");
  EXPECT_EQ(pt_line(*compress({dir / "data"}, destination, make_options("nada", 5)).error),
            "formato nada indisponível no " + platform::engine_file_name());
  EXPECT_EQ(compress_test::read_all(destination), "the archive from yesterday");

  const auto done = compress({dir / "data"}, destination, make_options("7z", 5));
  ASSERT_FALSE(done.error.has_value());
  EXPECT_EQ(done.parts, std::vector<fs::path>{destination});
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(destination, std::nullopt));
  // Only the archive is in the folder: no staged file left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator{}), 1);
}

TEST_F(CompressArchive, ANewVolumeSetReplacesAnOlderLongerOneWhole) {
  write_tree(dir);
  for (const char* old : {"set.7z.001", "set.7z.002", "set.7z.003", "set.7z.004", "set.7z.005", "set.7z.007"})
    dir.write(fs::path{"out"} / old, "old volume");
  auto options = make_options("7z", 5);
  options.split_volume = 1000;

  auto cancelled = std::make_shared<JobControl>();
  cancelled->request_cancel();
  EXPECT_TRUE(compress({dir / "data"}, dir / "out/set.7z", options, cancelled).cancelled);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator{}), 6);

  // Noise that does not compress makes many volumes; then a small archive
  // replaces them with fewer.
  const auto big = compress({dir / "data"}, dir / "out/set.7z", options);
  ASSERT_FALSE(big.error.has_value());
  ASSERT_GT(big.parts.size(), 5u);
  for (std::size_t i = 0; i + 1 < big.parts.size(); ++i) EXPECT_EQ(fs::file_size(big.parts[i]), 4096u);
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(big.parts[0], std::nullopt));

  options.split_volume = 50000;
  const auto fewer = compress({dir / "data"}, dir / "out/set.7z", options);
  ASSERT_FALSE(fewer.error.has_value());
  ASSERT_GT(fewer.parts.size(), 1u);
  ASSERT_LT(fewer.parts.size(), big.parts.size());
  EXPECT_FALSE(fs::exists(dir / "out/set.7z.007"));
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(dir / "out/set.7z.001", std::nullopt));

  // An archive that fits in one volume is no set: it takes the plain name,
  // and the older set of that name goes.
  options.split_volume = 65536;
  const auto small = compress({dir / "data/leia-me.txt"}, dir / "out/set.7z", options);
  ASSERT_FALSE(small.error.has_value());
  EXPECT_EQ(small.parts, std::vector<fs::path>{dir / "out/set.7z"});
  EXPECT_FALSE(fs::exists(dir / "out/set.7z.001"));
  EXPECT_FALSE(fs::exists(dir / "out/set.7z.002"));
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(dir / "out/set.7z", std::nullopt));
}

// Without `replace` nothing already there is touched: the file, a volume set
// of that name, a folder, a dangling link. A set that replaces a single file
// takes its name and removes it; files beside the set are never deleted.
TEST_F(CompressArchive, AnExistingDestinationIsReplacedOnlyWhenAsked) {
  write_tree(dir);
  auto split = make_options("7z", 5);
  split.split_volume = 4096;
  const fs::path taken = dir.write("out/doc.7z", "yesterday");
  dir.write("out/set.7z.001", "old part");
  fs::create_directories(dir / "out/folder.7z");
  fs::create_symlink(dir / "nowhere", dir / "out/dangling.7z");
  const struct {
    fs::path destination;
    CompressOptions options;
  } refused[] = {
      {taken, make_options("7z", 5)}, {taken, split}, {dir / "out/set.7z", split},
      {dir / "out/folder.7z", make_options("7z", 5)}, {dir / "out/dangling.7z", make_options("zip", 5)},
  };
  for (const auto& c : refused) {
    const auto result = compress({dir / "data"}, c.destination, c.options, nullptr, /*replace=*/false);
    ASSERT_TRUE(result.error) << c.destination;
    EXPECT_NE(pt_line(*result.error).find("File exists"), std::string::npos) << pt_line(*result.error);
  }
  EXPECT_EQ(compress_test::read_all(taken), "yesterday");
  EXPECT_EQ(compress_test::read_all(dir / "out/set.7z.001"), "old part");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator{}), 4);

  // A single file beside a set of the same name is no part of it.
  EXPECT_FALSE(compress({dir / "data"}, dir / "out/set.7z", make_options("7z", 5), nullptr, false).error);
  EXPECT_EQ(compress_test::read_all(dir / "out/set.7z.001"), "old part");

  dir.write("out/doc.7z.bak", "keep");
  dir.write("out/doc.7z.900", "not part of a set");
  const auto replaced = compress({dir / "data"}, taken, split, nullptr, /*replace=*/true);
  ASSERT_FALSE(replaced.error);
  ASSERT_GT(replaced.parts.size(), 1u);
  EXPECT_FALSE(fs::exists(taken));
  EXPECT_EQ(compress_test::read_all(dir / "out/doc.7z.bak"), "keep");
  EXPECT_EQ(compress_test::read_all(dir / "out/doc.7z.900"), "not part of a set");
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(dir / "out/doc.7z.001", std::nullopt));
}

// Inputs that give nothing to store are a failure with the reason, not an
// empty archive reported as made; the destination itself is never read.
TEST_F(CompressArchive, NothingToCompressIsAFailure) {
  write_tree(dir);
  ASSERT_EQ(std::system(("mkfifo " + compress_test::shell_quote((dir / "pipe").string())).c_str()), 0);
  const fs::path taken = dir.write("out/self.7z", "itself");
  const struct {
    CompressTarget target;
  } cases[] = {
      {{{dir / "pipe"}, dir / "out/pipe.7z"}},
      {{{dir / "pipe", dir / "missing"}, dir / "out/pipe.7z"}},
      {{{taken}, taken, true}},
  };
  for (const auto& c : cases) {
    const auto result = compress_target(c.target, make_options("7z", 5), nullptr);
    ASSERT_TRUE(result.error) << c.target.destination;
    EXPECT_TRUE(pt_line(*result.error).starts_with("nada a comprimir (")) << pt_line(*result.error);
    EXPECT_TRUE(result.parts.empty());
    EXPECT_FALSE(result.warnings.empty());
  }
  EXPECT_FALSE(fs::exists(dir / "out/pipe.7z"));
  EXPECT_EQ(compress_test::read_all(taken), "itself");
}

// A file that cannot be read when the engine asks for it is left out with a
// warning; the archive is still made with the rest.
TEST_F(CompressArchive, LeavesOutFilesThatCannotBeReadAndGoesOn) {
  write_tree(dir);
  auto items = collect_update_items({dir / "data"}).items;
  fs::remove(dir / "data/leia-me.txt");
  fs::remove(dir / "data/ação ç.txt");
  ASSERT_EQ(std::system(("mkfifo " + compress_test::shell_quote((dir / "data/ação ç.txt").string())).c_str()), 0);

  const auto result = create_archive(items, dir / "out.zip", make_options("zip", 5), std::make_shared<JobControl>());
  ASSERT_FALSE(result.error.has_value()) << pt_line(*result.error);
  ASSERT_EQ(result.warnings.size(), 2u);
  // The engine asks for streams in its own order.
  auto warnings = pt_lines(result.warnings);
  std::ranges::sort(warnings);
  EXPECT_TRUE(warnings[0].starts_with((dir / "data/ação ç.txt").string() + ": ")) << warnings[0];
  EXPECT_TRUE(warnings[1].starts_with((dir / "data/leia-me.txt").string() + ": ")) << warnings[1];
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(dir / "out.zip", std::nullopt));
  const auto listed = compress_test::seven_zip_listing(dir / "out.zip", std::nullopt);
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(listed->contains("data/sub pasta/ruido.bin"));
}

TEST_F(CompressArchive, CollectionWarningsComeFirst) {
  write_tree(dir);
  ASSERT_EQ(std::system(("mkfifo " + compress_test::shell_quote((dir / "data/pipe").string())).c_str()), 0);
  const auto result = compress_target({{dir / "data"}, dir / "out.7z"}, make_options("7z", 1), nullptr);
  ASSERT_FALSE(result.error.has_value());
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_TRUE(pt_lines(result.warnings)[0].starts_with((dir / "data/pipe").string() + ": "));
  EXPECT_TRUE(compress_test::seven_zip_tests_ok(dir / "out.7z", std::nullopt));
}

// Names are hidden only with the encrypt-names choice.
TEST_F(CompressArchive, EncryptedNamesNeedThePasswordToList) {
  write_tree(dir);
  auto options = make_options("7z", 1);
  options.password = "Senha 123";
  ASSERT_FALSE(compress({dir / "data"}, dir / "open.7z", options).error);
  options.encrypt_names = true;
  ASSERT_FALSE(compress({dir / "data"}, dir / "hidden.7z", options).error);

  EXPECT_TRUE(compress_test::seven_zip_listing(dir / "open.7z", std::nullopt).has_value());
  EXPECT_FALSE(compress_test::seven_zip_tests_ok(dir / "open.7z", "errada"));
  EXPECT_FALSE(compress_test::seven_zip_listing(dir / "hidden.7z", "errada").has_value());
  EXPECT_TRUE(compress_test::seven_zip_listing(dir / "hidden.7z", "Senha 123").has_value());
}

}  // namespace
