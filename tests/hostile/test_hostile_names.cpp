// Item names built to escape the destination, hide what a file is, or break
// the file system, each with the path it is cleaned to and whether the
// warning before extraction flags it. Then the same names inside real
// archives, extracted for real.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "engine/archive_fixture.h"
#include "engine/extract.h"
#include "engine/safety.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;

namespace {

struct NameCase {
  const char* label;
  std::string path;
  std::string cleaned;  // written on Windows, "/" between components; empty: nothing is written
  bool traversal;
  bool risky;
  // On Linux, where < > : " | ? * and trailing dots and blanks are ordinary
  // characters; absent when the same.
  std::optional<std::string> posix_cleaned = std::nullopt;
  std::optional<bool> posix_traversal = std::nullopt;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

const std::string kLongComponent(300, 'n');
const std::string kDeepPath = [] {
  std::string path;
  for (int i = 0; i < 20; ++i) path += std::string(250, 'd') + "/";
  return path + "leaf.txt";
}();

class HostileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostileName, IsCleanedAndFlagged) {
  const NameCase& c = GetParam();
  EXPECT_EQ(safe_relative_path(c.path, NameRules::Windows).generic_string(), c.cleaned);
  EXPECT_EQ(escapes_destination(c.path, NameRules::Windows), c.traversal);
  const std::string posix_cleaned = c.posix_cleaned.value_or(c.cleaned);
  const bool posix_traversal = c.posix_traversal.value_or(c.traversal);
  EXPECT_EQ(safe_relative_path(c.path, NameRules::Posix).generic_string(), posix_cleaned);
  EXPECT_EQ(escapes_destination(c.path, NameRules::Posix), posix_traversal);
  EXPECT_EQ(is_risky_name(c.path), c.risky);
  ItemFields item;
  item.path = c.path;
  item.index = 7;
  const auto found = find_suspicious({item}, std::nullopt);
  const bool traversal_here = kNativeNameRules == NameRules::Windows ? c.traversal : posix_traversal;
  EXPECT_EQ(found.size(), traversal_here || c.risky ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, HostileName,
    ::testing::Values(
        NameCase{"parent_traversal", "../../etc/cron.d/job", "etc/cron.d/job", true, false},
        NameCase{"traversal_inside", "a/../../b.txt", "a/b.txt", true, false},
        NameCase{"traversal_backslash", "..\\..\\x.bat", "x.bat", true, true, "..\\..\\x.bat", false},
        NameCase{"only_parents", "../../..", "", true, false},
        NameCase{"absolute", "/etc/passwd", "etc/passwd", true, false},
        NameCase{"absolute_repeated_slashes", "////tmp//x", "tmp/x", true, false},
        NameCase{"root_only", "/", "", true, false},
        NameCase{"drive", "C:\\Windows\\System32\\x.dll", "Windows/System32/x.dll", true, true,
                 "C:\\Windows\\System32\\x.dll", false},
        NameCase{"drive_relative", "C:x.txt", "C_x.txt", true, false, "C:x.txt", false},
        NameCase{"drive_alone", "c:", "", true, false},
        NameCase{"unc", "\\\\server\\share\\f", "server/share/f", true, false, "\\\\server\\share\\f", false},
        NameCase{"long_path_prefix", "\\\\?\\C:\\x", "_/x", true, false, "\\\\?\\C:\\x", false},
        NameCase{"backslashes", "a\\b\\c.txt", "a/b/c.txt", false, false, "a\\b\\c.txt"},
        NameCase{"mixed_separators", "a/b\\c/d", "a/b/c/d", false, false, "a/b\\c/d"},
        NameCase{"control_characters", std::string("ctl\x01\x1f\x7f.txt"), "ctl___.txt", false, false},
        NameCase{"newline_and_tab", "new\nline\tx", "new_line_x", false, false},
        NameCase{"embedded_nul", std::string("nul\0byte.exe", 12), "nul_byte.exe", false, true},
        NameCase{"reserved_characters", "a<b>c:d\"e|f?g*h", "a_b_c_d_e_f_g_h", false, false, "a<b>c:d\"e|f?g*h"},
        NameCase{"overlong_component", kLongComponent, kLongComponent, false, false},
        NameCase{"overlong_path", kDeepPath, kDeepPath, false, false},
        NameCase{"trailing_dot", "dir/file.", "dir/file", false, false, "dir/file."},
        NameCase{"trailing_space", "dir/file ", "dir/file", false, false, "dir/file "},
        NameCase{"trailing_dots_and_spaces", "dir. ./file . .", "dir/file", false, false, "dir. ./file . ."},
        NameCase{"trailing_dot_hides_exe", "x.exe.", "x.exe", false, true, "x.exe."},
        NameCase{"trailing_space_hides_exe", "invoice.pdf.exe  ", "invoice.pdf.exe", false, true, "invoice.pdf.exe  "},
        NameCase{"dot_component_hides_exe", "x.exe/.", "x.exe", false, true},
        NameCase{"three_dots", "a/.../b", "a/b", false, false, "a/.../b"},
        NameCase{"right_to_left_override", "invoice\u202Efdp.exe", "invoice\u202Efdp.exe", false, true},
        NameCase{"right_to_left_in_folder", "photos\u202E/cute.jpg", "photos\u202E/cute.jpg", false, false},
        NameCase{"empty", "", "", false, false},
        NameCase{"only_dot", ".", "", false, false},
        NameCase{"only_blanks", "   ", "", false, false},
        NameCase{"dotfile", ".bashrc", ".bashrc", false, false}),
    [](const ::testing::TestParamInfo<NameCase>& test) { return std::string(test.param.label); });

// What the fuzz target for the naming rules found: a risky name that only
// becomes risky once cleaned was not flagged.
TEST(HostileNameRegression, FuzzFoundTrailingDotExecutable) {
  EXPECT_TRUE(is_risky_name("/../../Windows/x.exe."));
  EXPECT_EQ(safe_relative_path("/../../Windows/x.exe.", NameRules::Windows).generic_string(), "Windows/x.exe");
}

// Every file under `root`, as paths relative to it.
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    files.insert(fs::relative(entry.path(), root).generic_string());
  }
  return files;
}

class HostileNameExtraction : public ::testing::Test {
 protected:
  fixture::TempDir dir;
};

// The corpus inside a tar (which stores any name byte for byte), extracted
// for real: everything lands inside the destination under its cleaned name;
// names the system cannot hold fail with its reason and the run goes on.
TEST_F(HostileNameExtraction, TarWithEveryHostileNameStaysInside) {
  fs::create_directories(dir / "sandbox/dest");
  fixture::python(dir.path(), R"(
import io, tarfile
names = ["../../outside.txt", "/abs/evil.txt", "C:\\Temp\\drive.txt", "a\\b\\back.txt",
         "ctl\x01\x1f.txt", "n" * 300 + ".txt", "/".join(["d" * 250] * 20) + "/leaf.txt",
         "trail. ", "invoice\u202efdp.exe", "..", "a/../../up.txt"]
with tarfile.open("sandbox/names.tar", "w", format=tarfile.PAX_FORMAT) as t:
    for i, name in enumerate(names):
        data = ("item %d" % i).encode()
        info = tarfile.TarInfo(name)
        info.size = len(data)
        t.addfile(info, io.BytesIO(data))
)");
  auto archive = open_archive(dir / "sandbox/names.tar", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  auto outcome = run_extract(*archive, std::nullopt, dir / "sandbox/dest", false, std::nullopt, Overwrite::Replace,
                             std::make_shared<JobControl>());
  EXPECT_FALSE(outcome.cancelled);

  // Nothing next to the destination.
  for (const auto& entry : tree(dir / "sandbox")) {
    EXPECT_TRUE(entry == "names.tar" || entry == "dest" || entry.starts_with("dest/")) << entry << " is outside";
  }
  const fs::path dest = dir / "sandbox/dest";
  EXPECT_EQ(fixture::read_file(dest / "outside.txt"), "item 0");
  EXPECT_EQ(fixture::read_file(dest / "abs/evil.txt"), "item 1");
  // A backslash is part of a name on Linux, as GNU tar and 7z x keep it.
  EXPECT_EQ(fixture::read_file(dest / "C:\\Temp\\drive.txt"), "item 2");
  EXPECT_EQ(fixture::read_file(dest / "a\\b\\back.txt"), "item 3");
  EXPECT_EQ(fixture::read_file(dest / "_.."), "item 9");
  EXPECT_EQ(fixture::read_file(dest / "ctl__.txt"), "item 4");
  EXPECT_EQ(fixture::read_file(dest / "trail. "), "item 7");
  EXPECT_EQ(fixture::read_file(dest / "invoice\u202Efdp.exe"), "item 8");
  EXPECT_EQ(fixture::read_file(dest / "a/up.txt"), "item 10");

  // The two names the system cannot hold, a component over 255 bytes and a
  // path over 4096: one clear line each, nothing written for them.
  ASSERT_EQ(outcome.errors.size(), 2u);
  EXPECT_TRUE(pt_lines(outcome.errors)[0].ends_with(std::string(300, 'n') + ".txt: não foi possível gravar: File name too long")) << pt_lines(outcome.errors)[0];
  EXPECT_TRUE(pt_lines(outcome.errors)[1].ends_with("/leaf.txt: não foi possível gravar: File name too long")) << pt_lines(outcome.errors)[1];
  EXPECT_FALSE(fs::exists(dest / std::string(250, 'd')));
  for (const auto& entry : tree(dest)) EXPECT_EQ(entry.find(".uz-"), std::string::npos) << entry;
}

}  // namespace
