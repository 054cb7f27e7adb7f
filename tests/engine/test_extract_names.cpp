// Names changed to be written: what each file system gets, and that every
// change is said. Runs in the Windows test program too, where the file
// system ignores case and forbids some names.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/archive_fixture.h"
#include "engine/extract.h"
#include "engine/safety.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

// Checks how names stored in an archive become names on disk, first as a pure mapping and then
// through a real extraction. The first test runs a table through written_name under both rule
// sets, so the Windows results are checked on any platform. The second builds a tar in memory with
// TarWriter, saves it, extracts it with run_extract and compares what tree reads back with a map
// picked by kWindows, which also sets the expected number of warnings.
constexpr bool kWindows = kNativeNameRules == NameRules::Windows;

// One stored name with its expected form under each rule set. The flags mean more than a differing
// string: dropping a leading "./" or "/", or splitting at a backslash on Windows, is not a change,
// while dropping a ".." is.
struct NameCase {
  const char* stored;
  bool is_dir;
  const char* posix;    // components joined by "/"
  bool posix_changed;
  const char* windows;
  bool windows_changed;
};

// The separator goes in only once there is text before it, so an empty list gives "", which the
// folder case ".." expects.
std::string joined(const std::vector<std::string>& components) {
  std::string text;
  for (const auto& c : components) text += (text.empty() ? "" : "/") + c;
  return text;
}

TEST(WrittenName, EveryFileKeepsANameAndEveryChangeIsFlagged) {
  const NameCase cases[] = {
      {"ok.txt", false, "ok.txt", false, "ok.txt", false},
      {"./a/b.txt", false, "a/b.txt", false, "a/b.txt", false},
      {"/abs/x", false, "abs/x", false, "abs/x", false},
      {"..", false, "_..", true, "_", true},
      {" ..", false, "_..", true, "_", true},
      {".", false, "_", true, "_", true},
      {"a/..", false, "a/_..", true, "a/_", true},
      {"a/.", false, "a/_", true, "a/_", true},
      {"   ", false, "_", true, "_", true},
      {"c:", false, "_", true, "_", true},
      {"../x.txt", false, "x.txt", true, "x.txt", true},
      {"ctl\x01.txt", false, "ctl_.txt", true, "ctl_.txt", true},
      {"src/back\\slash.txt", false, "src/back\\slash.txt", false, "src/back/slash.txt", false},
      {"CON.txt", false, "CON.txt", false, "_CON.txt", true},
      {"con", false, "con", false, "_con", true},
      {"Lpt9.log.gz", false, "Lpt9.log.gz", false, "_Lpt9.log.gz", true},
      {"COM10.txt", false, "COM10.txt", false, "COM10.txt", false},
      {"nul/inside.txt", false, "nul/inside.txt", false, "_nul/inside.txt", true},
      {"q?.txt", false, "q?.txt", false, "q_.txt", true},
      {"a:b.txt", false, "a:b.txt", false, "a_b.txt", true},
      {"trail. ", false, "trail. ", false, "trail", true},
      // A folder cleaned to nothing is the destination itself.
      {"..", true, "", false, "", false},
      {"dir/", true, "dir", false, "dir", false},
      {"dir/../sub", true, "dir/sub", true, "dir/sub", true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.stored);
    const WrittenName posix = written_name(c.stored, c.is_dir, NameRules::Posix);
    EXPECT_EQ(joined(posix.components), c.posix);
    EXPECT_EQ(posix.changed, c.posix_changed);
    const WrittenName windows = written_name(c.stored, c.is_dir, NameRules::Windows);
    EXPECT_EQ(joined(windows.components), c.windows);
    EXPECT_EQ(windows.changed, c.windows_changed);
  }
}

// A plain tar (ustar) built here, so the test needs no outside tool.
class TarWriter {
 public:
  // Appends one 512-byte header, the content and its padding, so entries keep the order of the
  // calls. A name over 99 bytes would be cut by snprintf.
  void add(const std::string& name, const std::string& content, char type = '0') {
    // Zero filling matters because unset fields must be NUL and every byte enters the checksum.
    std::array<char, 512> header{};
    std::snprintf(header.data(), 100, "%s", name.c_str());
    std::snprintf(header.data() + 100, 8, "%07o", 0644u);
    std::snprintf(header.data() + 108, 8, "%07o", 0u);
    std::snprintf(header.data() + 116, 8, "%07o", 0u);
    // Sizes are octal text: 8 bytes of content would be written as 00000000010.
    std::snprintf(header.data() + 124, 12, "%011o", static_cast<unsigned>(content.size()));
    std::snprintf(header.data() + 136, 12, "%011o", 1700000000u);
    header[156] = type;
    std::snprintf(header.data() + 257, 6, "ustar");
    header[263] = '0';
    header[264] = '0';
    // The checksum is defined with its own field read as eight spaces, so this comes after every
    // other field is set.
    std::fill(header.begin() + 148, header.begin() + 156, ' ');
    unsigned sum = 0;
    // Without the cast, the UTF-8 bytes of a name could be added as negative numbers where char is
    // signed.
    for (char c : header) sum += static_cast<unsigned char>(c);
    // Six digits and a NUL fill seven bytes; the eighth keeps its space.
    std::snprintf(header.data() + 148, 8, "%06o", sum);
    bytes_.append(header.data(), header.size());
    bytes_ += content;
    // The outer remainder gives no padding for empty content or exact multiples of 512; 5 bytes
    // get 507.
    bytes_.append((512 - content.size() % 512) % 512, '\0');
  }
  void save(const fs::path& path) const {
    std::ofstream out(path, std::ios::binary);
    // Two zero blocks mark the end of a tar. Binary mode keeps Windows from expanding newline
    // bytes.
    out << bytes_ << std::string(1024, '\0');
  }

 private:
  std::string bytes_;
};

// Maps each non-folder's relative path to its content, so an entry that should not be there also
// fails the comparison.
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    // Going through UTF-8 with "/" separators gives the same keys on Windows, where string() would
    // use the local code page and backslashes.
    const std::u8string name = fs::relative(entry.path(), root).generic_u8string();
    found[std::string(name.begin(), name.end())] = content.str();
  }
  return found;
}

// On a file system that ignores case, "Case.txt" finds the "case.txt" this
// run wrote: it goes to a free name with a line, never over the first.
// Windows names are written in their allowed form, each with a line.
TEST(ExtractNames, EachItemLandsUnderItsOwnNameOrSaysWhere) {
  fixture::TempDir scratch;
  TarWriter tar;
  tar.add("case.txt", "first");
  tar.add("Case.txt", "second");
  tar.add("CON.txt", "device");
  tar.add("a:b.txt", "colon");
  tar.add("trail.", "dot");
  tar.add("..", "dots");
  // Type '6' is a FIFO in ustar.
  tar.add("pipe", "", '6');
  tar.add("relatório/日本語 ção.txt", "utf8");
  tar.save(scratch / "names.tar");
  auto archive = open_archive(scratch / "names.tar", std::nullopt);
  ASSERT_TRUE(archive.has_value());

  const auto outcome = run_extract(*archive, std::nullopt, scratch / "out", false, std::nullopt, Overwrite::Replace,
                                   std::make_shared<JobControl>());

  const std::map<std::string, std::string> expected =
      kWindows ? std::map<std::string, std::string>{{"case.txt", "first"}, {"Case_1.txt", "second"},
                                                    {"_CON.txt", "device"}, {"a_b.txt", "colon"},
                                                    {"trail", "dot"},       {"_", "dots"},
                                                    {"relatório/日本語 ção.txt", "utf8"}}
               : std::map<std::string, std::string>{{"case.txt", "first"}, {"Case.txt", "second"},
                                                    {"CON.txt", "device"}, {"a:b.txt", "colon"},
                                                    {"trail.", "dot"},      {"_..", "dots"},
                                                    {"relatório/日本語 ção.txt", "utf8"}};
  EXPECT_EQ(tree(scratch / "out"), expected);
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
  // Eight entries were added, and the FIFO is not counted.
  EXPECT_EQ(outcome.files_ok, 7u);
  // One line per item not written as stored: the FIFO and ".." everywhere;
  // on Windows also the case clash and the three forbidden forms.
  EXPECT_EQ(outcome.warnings.size(), kWindows ? 6u : 2u);
  // The search is case-sensitive, so "Case.txt: " cannot be satisfied by a line about "case.txt".
  const auto said = [&](const std::string& text) {
    for (const auto& line : pt_lines(outcome.warnings))
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("pipe: "));
  EXPECT_TRUE(said("..: "));
  if (kWindows) {
    EXPECT_TRUE(said("Case.txt: ")) << "the case clash";
    EXPECT_TRUE(said("CON.txt: "));
  }
}

}  // namespace
