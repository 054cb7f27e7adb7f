// What comes out is what went in: names the platform allows, symbolic and
// hard links, folder modes and times, each against archives made by other
// tools at test time and, where it helps, against what `7z x` does with the
// same archive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "archive_fixture.h"
#include "engine/extract.h"
#include "engine/link_rules.h"
#include "engine/safety.h"
#include "platform/xattr.h"
#include "engine/error_lines.h"

using fixture::TempDir;
namespace fs = std::filesystem;

namespace {

bool have(const std::string& tool) { return fixture::run("command -v " + tool); }

struct ArchiveTool {
  const char* label;
  const char* needs;
  // Run in the folder holding the tree "d"; the archive is ../a.<extension>.
  const char* command;
  const char* extension;
  // Hard links come back as links by the tool's own record of them.
  bool keeps_hard_links;
};

void PrintTo(const ArchiveTool& t, std::ostream* out) { *out << t.label; }

const ArchiveTool kTools[] = {
    {"gnu_tar", "tar", "tar cf ../a.tar d", "tar", true},
    {"bsdtar", "bsdtar", "bsdtar cf ../a.tar d", "tar", true},
    {"bsdtar_pax", "bsdtar", "bsdtar --format pax -cf ../a.tar d", "tar", true},
    {"cpio_newc", "cpio", "find d | cpio --quiet -o -H newc -F ../a.cpio", "cpio", true},
    {"bsdtar_xar", "bsdtar", "bsdtar --format xar -cf ../a.xar d", "xar", true},
    {"info_zip", "zip", "zip -qry ../a.zip d", "zip", false},
    {"seven_zip", "7z", "7z a -bd -snl ../a.7z d", "7z", false},
};

class Faithful : public ::testing::Test {
 protected:
  OpenedArchive open(const fs::path& archive) {
    auto opened = open_archive(archive, std::nullopt);
    EXPECT_TRUE(opened.has_value()) << archive;
    return opened ? std::move(*opened) : OpenedArchive{};
  }
  ExtractOutcome extract(const fs::path& archive, Overwrite policy = Overwrite::Replace,
                         const std::optional<std::vector<std::uint32_t>>& selection = std::nullopt) {
    auto opened = open(archive);
    return run_extract(opened, selection, dir / "out", false, std::nullopt, policy, std::make_shared<JobControl>());
  }
  void python(const std::string& script) { fixture::python(dir.path(), script); }
  std::uint32_t mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777u;
  }
  std::set<std::string> tree(const fs::path& root) {
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      found.insert(fs::relative(entry.path(), root).generic_string());
    }
    return found;
  }
  TempDir dir;
};

bool any_line_has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class FaithfulByTool : public Faithful, public ::testing::WithParamInterface<ArchiveTool> {};

// One tree, archived by each tool: links that stay inside come back as the
// same links `7z x` makes; links that leave are never created, with a line
// each; a hard link gets the content of the file it names.
TEST_P(FaithfulByTool, LinksComeBackAsLinks) {
  const ArchiveTool& tool = GetParam();
  if (!have(tool.needs) || !have("7z")) GTEST_SKIP() << tool.needs << " is not installed";
  const fs::path src = dir / "src";
  fixture::write_file(src / "d/f.txt", "hello");
  fixture::write_file(src / "d/sub/g.txt", "deep");
  fs::create_symlink("f.txt", src / "d/lnk");
  fs::create_symlink("../f.txt", src / "d/sub/up");
  fs::create_symlink("sub", src / "d/folder_link");
  fs::create_symlink("../../outside", src / "d/climb");
  fs::create_symlink("/etc/passwd", src / "d/absolute");
  fs::create_hard_link(src / "d/f.txt", src / "d/hard");
  const fs::path archive = dir / (std::string("a.") + tool.extension);
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(src.string()) + " && " + tool.command)) << tool.command;

  auto opened = open(archive);
  const auto flagged = find_suspicious(opened.items, std::nullopt);
  std::set<std::string> outside;
  for (const auto& item : flagged) {
    if (item.link_outside) outside.insert(item.path);
  }
  // Zip keeps a link's target as data, read after opening; 7z is solid, so
  // its links are judged only while extracting.
  if (std::string(tool.extension) != "7z") {
    EXPECT_EQ(outside, (std::set<std::string>{"d/climb", "d/absolute"}));
  }

  const auto outcome =
      run_extract(opened, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace, std::make_shared<JobControl>());
  // 7z fails the run for the links it refuses (making an empty file for a
  // climbing one, and turning an absolute one into a link below its
  // destination), so only its links are compared.
  (void)fixture::run("7z x -bd -y -o" + fixture::quote((dir / "reference").string()) + " " +
                     fixture::quote(archive.string()));

  const fs::path out = dir / "out/d";
  for (const char* link : {"lnk", "sub/up", "folder_link"}) {
    ASSERT_TRUE(fs::is_symlink(out / link)) << link;
    EXPECT_EQ(fs::read_symlink(out / link), fs::read_symlink(src / "d" / link)) << link;
  }
  // 7z makes the links that do not climb, and refuses "../f.txt" though it
  // stays inside.
  for (const char* link : {"lnk", "folder_link"}) {
    ASSERT_TRUE(fs::is_symlink(dir / "reference/d" / link)) << link;
    EXPECT_EQ(fs::read_symlink(out / link), fs::read_symlink(dir / "reference/d" / link)) << link;
  }
  EXPECT_EQ(fixture::read_file(out / "sub/up"), "hello");
  EXPECT_FALSE(fs::exists(fs::symlink_status(out / "climb")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(out / "absolute")));
  EXPECT_TRUE(any_line_has(pt_lines(outcome.errors), (out / "climb").string() + ": o link simbólico aponta para fora"));
  EXPECT_TRUE(any_line_has(pt_lines(outcome.errors), (out / "absolute").string() + ": o link simbólico aponta para fora"));
  EXPECT_EQ(outcome.errors.size(), 2u) << ::testing::PrintToString(pt_lines(outcome.errors));

  EXPECT_EQ(fixture::read_file(out / "hard"), "hello");
  EXPECT_EQ(fixture::read_file(out / "f.txt"), "hello");
  if (tool.keeps_hard_links) {
    EXPECT_TRUE(fs::equivalent(out / "hard", out / "f.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, FaithfulByTool, ::testing::ValuesIn(kTools),
                         [](const auto& test) { return std::string(test.param.label); });

// An archive whose link is followed by items beneath it: nothing is written
// through the link, inside or out of the destination.
TEST_F(Faithful, NothingIsWrittenThroughALinkTheRunMade) {
  fs::create_directories(dir / "out");
  python(R"(
import io, tarfile
def link(t, name, target):
    info = tarfile.TarInfo(name); info.type = tarfile.SYMTYPE; info.linkname = target; t.addfile(info)
def file(t, name, data):
    info = tarfile.TarInfo(name); info.size = len(data); t.addfile(info, io.BytesIO(data))
with tarfile.open('follow.tar', 'w') as t:
    file(t, 'real/keep.txt', b'keep')
    link(t, 'here', 'real')
    file(t, 'here/keep.txt', b'through the link')
    link(t, 'away', '..')
    file(t, 'away/escaped.txt', b'outside')
    link(t, 'same', 'real/keep.txt')
    file(t, 'same', b'a file after a link of the same name')
)");
  const auto outcome = extract(dir / "follow.tar");
  EXPECT_EQ(fixture::read_file(dir / "out/real/keep.txt"), "keep");
  EXPECT_EQ(fs::read_symlink(dir / "out/here"), "real");
  EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
  // "away" was never created, so its item lands in a real folder inside.
  EXPECT_EQ(fixture::read_file(dir / "out/away/escaped.txt"), "outside");
  EXPECT_TRUE(any_line_has(pt_lines(outcome.errors), (dir / "out/here/keep.txt").string() + ": o caminho passa por um link"));
  EXPECT_TRUE(any_line_has(pt_lines(outcome.errors), (dir / "out/away").string() + ": o link simbólico aponta para fora"));
  // The file named like the link goes beside it and says so.
  EXPECT_EQ(fs::read_symlink(dir / "out/same"), "real/keep.txt");
  EXPECT_EQ(fixture::read_file(dir / "out/same_1"), "a file after a link of the same name");
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_EQ(pt_lines(outcome.warnings)[0], (dir / "out/same").string() + ": " +
                                     "outro item desta extração já foi gravado com este nome; gravado como same_1");
}

// Hostile link items fail alone, each with a line, and the run goes on: a
// "link" with 100 KB of data, one holding a NUL, an empty one, and a hard link
// that would carry an inside link to a folder where it points outside.
TEST_F(Faithful, HostileLinksFailAloneWithALine) {
  python(R"(
import io, stat, tarfile, zipfile
with zipfile.ZipFile('links.zip', 'w') as z:
    for name, data in [('huge', 'a' * 100000), ('nul', 'a\0b'), ('empty', ''), ('ok', 'target')]:
        info = zipfile.ZipInfo(name); info.external_attr = (stat.S_IFLNK | 0o777) << 16; z.writestr(info, data)
    z.writestr('after.txt', 'still written')
with tarfile.open('carried.tar', 'w') as t:
    info = tarfile.TarInfo('d/l'); info.type = tarfile.SYMTYPE; info.linkname = '../x'; t.addfile(info)
    for name in ['h', 'd/h2']:
        info = tarfile.TarInfo(name); info.type = tarfile.LNKTYPE; info.linkname = 'd/l'; t.addfile(info)
)");
  auto outcome = extract(dir / "links.zip");
  EXPECT_EQ(fixture::read_file(dir / "out/after.txt"), "still written");
  EXPECT_EQ(fs::read_symlink(dir / "out/ok"), "target");
  for (const char* name : {"huge", "nul", "empty"}) EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "out" / name)));
  EXPECT_EQ(outcome.errors.size(), 3u) << ::testing::PrintToString(pt_lines(outcome.errors));

  fs::remove_all(dir / "out");
  outcome = extract(dir / "carried.tar");
  EXPECT_EQ(fs::read_symlink(dir / "out/d/h2"), "../x");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "out/h")));
  EXPECT_EQ(pt_lines(outcome.errors), (std::vector<std::string>{(dir / "out/h").string() +
                                                      ": o link simbólico aponta para fora do destino; não criado: ../x"}));
}

// The rule for a link's target, read from the link's own folder.
TEST(LinkRules, TargetStaysInsideTheDestination) {
  struct Case {
    const char* link;
    const char* target;
    bool inside;
  };
  for (const Case& c : {Case{"l", "f", true}, Case{"d/l", "../f", true}, Case{"d/e/l", "../../f", true},
                        Case{"d/l", "./x/./y", true}, Case{"d/l", "..", true}, Case{"l", "..", false},
                        Case{"d/l", "../../f", false}, Case{"l", "/etc/passwd", false}, Case{"l", "", false},
                        Case{"d/l", "x/../../f", false}, Case{"d/l", "x/../y", false},
                        Case{"../../d/l", "../f", true}, Case{"d/l", "a\\..\\..\\..\\b", true}}) {
    EXPECT_EQ(link_stays_inside(std::string_view(c.link), c.target), c.inside) << c.link << " -> " << c.target;
  }
}

// Windows links as reparse data: a whole buffer (tag, length), or the body
// alone as a WIM gives it; anything else is not a reparse target.
TEST(LinkRules, ReparseDataNamesItsTarget) {
  const auto utf16 = [](std::u16string_view text) {
    std::string bytes;
    for (const char16_t unit : text) bytes += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    return bytes;
  };
  const auto le = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  // Substitute and print name, each ending in a NUL, as Windows and wimlib write them.
  const auto body = [&](std::u16string_view substitute, std::u16string_view print, std::optional<std::uint32_t> flags) {
    const std::string sub = utf16(substitute) + std::string(2, '\0');
    const std::string shown = utf16(print) + std::string(2, '\0');
    return le(0, 2) + le(static_cast<std::uint32_t>(sub.size() - 2), 2) + le(static_cast<std::uint32_t>(sub.size()), 2) +
           le(static_cast<std::uint32_t>(shown.size() - 2), 2) + (flags ? le(*flags, 4) : "") + sub + shown;
  };
  const auto buffer = [&](std::uint32_t tag, const std::string& data) {
    return le(tag, 4) + le(static_cast<std::uint32_t>(data.size()), 2) + le(0, 2) + data;
  };
  struct Case {
    std::string data;
    std::optional<std::string> target;
  };
  const Case cases[] = {
      {body(u"dir\\f.txt", u"dir\\f.txt", 1), "dir/f.txt"},
      {buffer(0xA000000C, body(u"..\\ação", u"..\\ação", 1)), "../ação"},
      {buffer(0xA000000C, body(u"\\??\\C:\\etc", u"C:\\etc", 0)), "/C:/etc"},
      {buffer(0xA0000003, body(u"\\??\\D:\\data", u"", std::nullopt)), "/D:/data"},
      {"dir/f.txt", std::nullopt},
      {std::string(20, 'x'), std::nullopt},
      {buffer(0xA000000C, body(u"a", u"a", 1)).substr(0, 20), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(reparse_link_target(c.data), c.target) << ::testing::PrintToString(c.data);
}

// A hard link never empties what it names, names nothing outside the
// archive, and is not made from an item the run did not write.
TEST_F(Faithful, HardLinksGetTheirContentOrALine) {
  python(R"(
import io, tarfile
with tarfile.open('hard.tar', 'w') as t:
    info = tarfile.TarInfo('f.txt'); info.size = 5; t.addfile(info, io.BytesIO(b'hello'))
    for name, target in [('same.txt', 'f.txt'), ('escape', '../../etc/passwd'), ('missing', 'nowhere.txt')]:
        info = tarfile.TarInfo(name); info.type = tarfile.LNKTYPE; info.linkname = target; t.addfile(info)
)");
  auto outcome = extract(dir / "hard.tar");
  EXPECT_TRUE(fs::equivalent(dir / "out/same.txt", dir / "out/f.txt"));
  EXPECT_FALSE(fs::exists(dir / "out/escape"));
  EXPECT_FALSE(fs::exists(dir / "out/missing"));
  EXPECT_EQ(pt_lines(outcome.errors),
            (std::vector<std::string>{
                (dir / "out/escape").string() + ": o link físico aponta para um item que não foi extraído: ../../etc/passwd",
                (dir / "out/missing").string() + ": o link físico aponta para um item que não foi extraído: nowhere.txt"}));

  // Again over the result: the old pair of names shares one file, and
  // replacing must not truncate it through the other name.
  for (auto policy : {Overwrite::Replace, Overwrite::Rename, Overwrite::Skip}) {
    outcome = extract(dir / "hard.tar", policy);
    EXPECT_EQ(fixture::read_file(dir / "out/f.txt"), "hello");
    EXPECT_EQ(fixture::read_file(dir / "out/same.txt"), "hello");
  }

  // Only the link selected: what it names was not written in this run.
  fs::remove_all(dir / "out");
  auto opened = open(dir / "hard.tar");
  outcome = run_extract(opened, std::vector<std::uint32_t>{1}, dir / "out", false, std::nullopt, Overwrite::Replace,
                        std::make_shared<JobControl>());
  EXPECT_FALSE(fs::exists(dir / "out/same.txt"));
  ASSERT_EQ(outcome.errors.size(), 1u);
}

// Two items reaching one path in one run, whatever the policy: the later one
// takes a free name and a line; nothing already on disk changes that.
TEST_F(Faithful, ItemsSharingAPathNeverReplaceEachOther) {
  python(R"(
import io, tarfile
with tarfile.open('twice.tar', 'w') as t:
    for name, data in [('a.txt', b'first'), ('a.txt', b'second'), ('./b.txt', b'one'), ('b.txt', b'two'),
                       ('c\\d.txt', b'back'), ('c/d.txt', b'slash')]:
        info = tarfile.TarInfo(name); info.size = len(data); t.addfile(info, io.BytesIO(data))
)");
  for (auto policy : {Overwrite::Replace, Overwrite::Skip, Overwrite::Rename}) {
    SCOPED_TRACE(static_cast<int>(policy));
    fs::remove_all(dir / "out");
    const auto outcome = extract(dir / "twice.tar", policy);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "first");
    EXPECT_EQ(fixture::read_file(dir / "out/a_1.txt"), "second");
    EXPECT_EQ(fixture::read_file(dir / "out/b_1.txt"), "two");
    // In a tar the backslash is part of the name: "c\\d.txt" is its own file.
    EXPECT_EQ(fixture::read_file(dir / "out/c\\d.txt"), "back");
    EXPECT_EQ(fixture::read_file(dir / "out/c/d.txt"), "slash");
    ASSERT_EQ(outcome.warnings.size(), 2u);
    EXPECT_TRUE(pt_lines(outcome.warnings)[0].ends_with("a.txt: outro item desta extração já foi gravado com este nome; "
                                              "gravado como a_1.txt"));
  }
  // With the first copies already there, Replace replaces them once and
  // the second copies still go beside.
  const auto again = extract(dir / "twice.tar", Overwrite::Replace);
  EXPECT_EQ(fixture::read_file(dir / "out/a.txt"), "first");
  EXPECT_EQ(fixture::read_file(dir / "out/a_2.txt"), "second");
  EXPECT_EQ(again.warnings.size(), 2u);
}

// On Linux the characters Windows refuses, and trailing dots and blanks, are
// ordinary: each name is its own file, as `7z x` writes it.
TEST_F(Faithful, NamesKeepWhatLinuxAllows) {
  python(R"(
import io, tarfile
with tarfile.open('names.tar', 'w') as t:
    for name in ['x?.txt', 'x*.txt', 'x:.txt', 'x_.txt', 'trail. ', 'lt<gt>|"q', 'C:/drive.txt', 'a/C:/b.txt',
                 'C:rel.txt', 'ctl\x01.txt']:
        info = tarfile.TarInfo(name); info.size = len(name); t.addfile(info, io.BytesIO(name.encode()))
)");
  const auto outcome = extract(dir / "names.tar");
  EXPECT_TRUE(outcome.errors.empty());
  // Only the leading drive and the control character change a name, each
  // with its line.
  ASSERT_EQ(outcome.warnings.size(), 2u);
  EXPECT_TRUE(pt_lines(outcome.warnings)[0].starts_with("C:/drive.txt: ")) << pt_lines(outcome.warnings)[0];
  EXPECT_TRUE(pt_lines(outcome.warnings)[1].starts_with("ctl\x01.txt: ")) << pt_lines(outcome.warnings)[1];
  EXPECT_EQ(tree(dir / "out"), (std::set<std::string>{"x?.txt", "x*.txt", "x:.txt", "x_.txt", "trail. ",
                                                       "lt<gt>|\"q", "drive.txt", "a", "a/C:", "a/C:/b.txt",
                                                       "C:rel.txt", "ctl_.txt"}));
  EXPECT_EQ(fixture::read_file(dir / "out/x?.txt"), "x?.txt");
  if (!have("7z")) return;
  // 7z keeps "C:" and control characters as they are; every other name matches.
  ASSERT_TRUE(fixture::run("7z x -bd -y -o" + fixture::quote((dir / "reference").string()) + " " +
                           fixture::quote((dir / "names.tar").string())));
  for (const char* name : {"x?.txt", "x*.txt", "x:.txt", "trail. ", "lt<gt>|\"q", "C:rel.txt", "a/C:/b.txt"}) {
    EXPECT_TRUE(fs::exists(dir / "reference" / name)) << name;
  }
}

// Folders get their mode after their contents are written, without the
// set-user-ID, set-group-ID and sticky bits and with the umask applied.
TEST_F(Faithful, FoldersGetTheirModeAfterTheirContents) {
  python(R"(
import io, tarfile
with tarfile.open('modes.tar', 'w') as t:
    for name, mode in [('readonly', 0o555), ('private', 0o700), ('shared', 0o3777), ('setid', 0o6755)]:
        info = tarfile.TarInfo(name); info.type = tarfile.DIRTYPE; info.mode = mode; t.addfile(info)
    for name in ['readonly/inside.txt', 'readonly/deeper/too.txt', 'private/secret.txt']:
        info = tarfile.TarInfo(name); info.size = 2; info.mode = 0o640; t.addfile(info, io.BytesIO(b'ok'))
)");
  const auto outcome = extract(dir / "modes.tar");
  EXPECT_TRUE(outcome.errors.empty());
  const std::uint32_t mask = platform::current_umask();
  EXPECT_EQ(mode_of(dir / "out/readonly"), 0555u & ~mask);
  EXPECT_EQ(mode_of(dir / "out/private"), 0700u & ~mask);
  EXPECT_EQ(mode_of(dir / "out/shared"), 0777u & ~mask);
  EXPECT_EQ(mode_of(dir / "out/setid"), 0755u & ~mask);
  EXPECT_EQ(fixture::read_file(dir / "out/readonly/deeper/too.txt"), "ok");
  EXPECT_EQ(mode_of(dir / "out/private/secret.txt"), 0640u & ~mask);
  fs::permissions(dir / "out/readonly", fs::perms::owner_all, fs::perm_options::add);
}

// Times before 1970 and after 2038 come back, on files and folders, from a
// GNU tar and a 7z archive.
TEST_F(Faithful, TimesOutsideThe32BitRangeComeBack) {
  if (!have("tar") || !have("7z")) GTEST_SKIP();
  const fs::path src = dir / "src";
  fixture::write_file(src / "t/old.txt", "1960");
  fixture::write_file(src / "t/new.txt", "2100");
  ASSERT_TRUE(fixture::run("cd " + fixture::quote(src.string()) +
                           " && touch -d '1960-03-04 05:06:07Z' t/old.txt && touch -d '2100-01-02 03:04:05Z' t/new.txt"
                           " && touch -d '1950-01-01 00:00:00Z' t && tar cf ../times.tar t && 7z a -bd ../times.7z t"));
  for (const char* archive : {"times.tar", "times.7z"}) {
    SCOPED_TRACE(archive);
    fs::remove_all(dir / "out");
    EXPECT_TRUE(extract(dir / archive).errors.empty());
    for (const char* name : {"t/old.txt", "t/new.txt", "t"}) {
      struct stat got {}, want {};
      ASSERT_EQ(::stat((dir / "out" / name).c_str(), &got), 0);
      ASSERT_EQ(::stat((src / name).c_str(), &want), 0);
      EXPECT_EQ(got.st_mtim.tv_sec, want.st_mtim.tv_sec) << name;
    }
  }
}


// A WIM keeps one stream for every file of the same content: each file still
// gets its own mode and time, and none becomes a hard link of another.
TEST_F(Faithful, WimFilesOfTheSameContentKeepTheirOwnModes) {
  fixture::write_file(dir / "src/private", "same");
  fixture::write_file(dir / "src/script", "same");
  fs::permissions(dir / "src/private", fs::perms(0600));
  fs::permissions(dir / "src/script", fs::perms(0755));
  ASSERT_TRUE(fixture::run("touch -d 2020-01-01 " + fixture::quote((dir / "src/private").string()) +
                           " && touch -d 2021-06-01 " + fixture::quote((dir / "src/script").string())));
  fixture::seven_zip(dir / "src", dir / "same.wim", "private script", "-twim");
  const auto outcome = extract(dir / "same.wim");
  EXPECT_TRUE(outcome.errors.empty()) << pt_lines(outcome.errors)[0];
  EXPECT_EQ(outcome.files_ok, 2u);
  for (const char* name : {"private", "script"}) {
    SCOPED_TRACE(name);
    struct stat source {};
    struct stat copy {};
    ASSERT_EQ(::stat((dir / "src" / name).c_str(), &source), 0);
    ASSERT_EQ(::stat((dir / "out" / name).c_str(), &copy), 0);
    EXPECT_EQ(copy.st_mode & 0777, source.st_mode & 0777 & ~0022u);
    EXPECT_EQ(copy.st_mtime, source.st_mtime);
    EXPECT_EQ(copy.st_nlink, 1u);
    EXPECT_EQ(fixture::read_file(dir / "out" / name), "same");
  }
}


// An ext4 image gives a link to a folder as a folder with a target: it is
// made as a link when it stays inside, refused with a line when not, never
// turned into an empty folder.
TEST_F(Faithful, FolderLinksInAnExt4ImageAreLinks) {
  if (!have("mke2fs")) GTEST_SKIP() << "mke2fs is not installed";
  fixture::write_file(dir / "src/dir/f", "hi");
  fs::create_directory_symlink("dir", dir / "src/inside");
  fs::create_directory_symlink("../..", dir / "src/outside");
  ASSERT_TRUE(fixture::run("mke2fs -q -t ext4 -d " + fixture::quote((dir / "src").string()) + " " +
                           fixture::quote((dir / "img.ext4").string()) + " 4M"));
  const auto outcome = extract(dir / "img.ext4");
  EXPECT_TRUE(fs::is_symlink(dir / "out/inside"));
  EXPECT_EQ(fs::read_symlink(dir / "out/inside"), "dir");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "out/outside")));
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_TRUE(pt_lines(outcome.errors)[0].ends_with("outside: o link simbólico aponta para fora do destino; não criado: ../.."))
      << pt_lines(outcome.errors)[0];
}

TEST_F(Faithful, LinksInAWimMadeFromLinuxFilesAreLinks) {
  if (!have("wimlib-imagex")) GTEST_SKIP() << "wimlib-imagex is not installed";
  fixture::write_file(dir / "src/dir/f.txt", "hi");
  fs::create_symlink("dir/f.txt", dir / "src/file_link");
  fs::create_directory_symlink("dir", dir / "src/folder_link");
  fs::create_symlink("/etc/passwd", dir / "src/outside");
  ASSERT_TRUE(fixture::run("wimlib-imagex capture " + fixture::quote((dir / "src").string()) + " " +
                           fixture::quote((dir / "a.wim").string()) + " > /dev/null"));
  const auto outcome = extract(dir / "a.wim");
  EXPECT_TRUE(fs::is_symlink(dir / "out/file_link"));
  EXPECT_EQ(fs::read_symlink(dir / "out/file_link"), "dir/f.txt");
  EXPECT_TRUE(fs::is_symlink(dir / "out/folder_link"));
  EXPECT_EQ(fs::read_symlink(dir / "out/folder_link"), "dir");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "out/outside")));
  ASSERT_EQ(outcome.errors.size(), 1u);
  EXPECT_NE(pt_lines(outcome.errors)[0].find("outside: o link simbólico aponta para fora do destino"), std::string::npos)
      << pt_lines(outcome.errors)[0];
}

}  // namespace
