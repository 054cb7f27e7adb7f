/*
 * Tests archive editing at two levels. The first tests hand plan_edit a listing made in memory and
 * compare the planned paths, or the refusal's wording, as text. The later ones build real archives
 * in a temporary folder, edit them, and judge the result with outside tools such as 7z, tar and
 * Python. A successful edit is measured by names, contents and storage details; a refusal, failure
 * or cancel by the old archive's bytes and by what lies in the folder afterwards. Shared helpers
 * turn 7z listings and extracted trees into maps, so that whole archives can be compared at once.
 */
#include "engine/archive_edit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "engine/archive_fixture.h"
#include "engine/compress_test_support.h"
#include "engine/edit_job.h"
#include "engine/job_control.h"
#include "platform/xattr.h"
#include "engine/error_lines.h"

namespace fs = std::filesystem;
using compress_test::noise;
using fixture::output_of;
using fixture::quote;
using fixture::read_file;
using fixture::run;
using fixture::TempDir;
using fixture::write_file;

namespace {

// ---- the plan alone, over a listing made by hand ----

ItemFields listed(std::uint32_t index, std::string path, bool is_dir = false) {
  // Only these three fields are set, so the plan cases rest on index, path and folder flag alone.
  ItemFields item;
  item.index = index;
  item.path = std::move(path);
  item.is_dir = is_dir;
  return item;
}

// docs/sub is only implied by its file; the last item uses the other separator.
std::vector<ItemFields> sample_listing() {
  // An item's index must equal its place in the vector, because describe looks up a kept item's
  // old path with items[*source_index].
  return {listed(0, "docs", true), listed(1, "docs/readme.txt"), listed(2, "docs/sub/notes.txt"),
          listed(3, "top.txt"), listed(4, "data\\noise.bin")};
}

// The new archive's paths in order, "+" before an added one.
std::string describe(const EditPlan& plan, const std::vector<ItemFields>& items) {
  // A kept item prints its new_path if the plan gives one and its stored path otherwise, so an
  // untouched data\noise.bin keeps its backslash. An added item has no source_index and is found
  // in plan.added through added_index. Deleted items are simply absent: deleting docs from the
  // sample leaves "top.txt,data\noise.bin".
  std::string out;
  for (const auto& item : plan.items) {
    if (!out.empty()) out += ",";
    if (item.source_index) out += item.new_path.value_or(items[*item.source_index].path);
    else out += "+" + plan.added[item.added_index].name;
  }
  return out;
}

// One request against sample_listing and what must come of it. The name becomes part of the gtest
// test name, so it has to be unique in the table and made of letters, digits and underscores.
struct PlanCase {
  const char* name;
  EditRequest request;
  // The new archive's paths, or (starting with "!") a part of the error.
  const char* result;
};

class EditPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(EditPlanTable, PlansOrRefuses) {
  const auto items = sample_listing();
  const auto plan = plan_edit(items, GetParam().request);
  const std::string wanted = GetParam().result;
  // A leading "!" picks the refusal branch. The rest needs only to occur somewhere in the
  // Portuguese error line, so "!igual" looks for "igual" and leaves the wording around it free.
  if (wanted.starts_with("!")) {
    // gtest evaluates the streamed message only when the assertion fails, so *plan is read here
    // just when there is a plan, and plan.error() in the other branch just when there is none. The
    // later messages with *outcome.error after a succeeded() check lean on the same rule.
    ASSERT_FALSE(plan.has_value()) << describe(*plan, items);
    EXPECT_NE(pt_line(plan.error()).find(wanted.substr(1)), std::string::npos) << pt_line(plan.error());
  } else {
    ASSERT_TRUE(plan.has_value()) << plan.error();
    EXPECT_EQ(describe(*plan, items), wanted);
  }
}

// Some rows pin a boundary. DeleteNotThere asks for docs/read, which begins docs/readme.txt but is
// no whole path part, so it must match nothing. RenameCaseOnly shows that top.txt does not clash
// with its own new spelling TOP.txt. RenameOntoExisting and NewFolderOverImplied treat docs/sub as
// taken although no item of that name is listed. AddIntoAFile has a missing source as well as a
// bad target, and the error must be the one about the target.
INSTANTIATE_TEST_SUITE_P(
    EditPlan, EditPlanTable,
    ::testing::Values(
        PlanCase{"DeleteFolderTakesContents", edit::Delete{{"docs"}}, "top.txt,data\\noise.bin"},
        PlanCase{"DeleteImpliedFolder", edit::Delete{{"docs/sub/"}}, "docs,docs/readme.txt,top.txt,data\\noise.bin"},
        PlanCase{"DeleteEitherSeparator", edit::Delete{{"data/noise.bin"}},
                 "docs,docs/readme.txt,docs/sub/notes.txt,top.txt"},
        PlanCase{"DeleteNotThere", edit::Delete{{"docs/read"}}, "!docs/read: não está no arquivo"},
        PlanCase{"DeleteNothing", edit::Delete{{}}, "!nada a apagar"},
        PlanCase{"RenameFolderTakesContents", edit::Rename{"docs", "papers/2024"},
                 "papers/2024,papers/2024/readme.txt,papers/2024/sub/notes.txt,top.txt,data\\noise.bin"},
        PlanCase{"RenameImpliedFolder", edit::Rename{"docs/sub", "docs/notas"},
                 "docs,docs/readme.txt,docs/notas/notes.txt,top.txt,data\\noise.bin"},
        PlanCase{"RenameCaseOnly", edit::Rename{"top.txt", "TOP.txt"},
                 "docs,docs/readme.txt,docs/sub/notes.txt,TOP.txt,data\\noise.bin"},
        PlanCase{"RenameOntoExisting", edit::Rename{"top.txt", "docs/sub"}, "!docs/sub: já existe"},
        PlanCase{"RenameIntoItself", edit::Rename{"docs", "docs/old"}, "!dentro de si mesma"},
        PlanCase{"RenameUnderAFile", edit::Rename{"docs", "top.txt/docs"}, "!top.txt: é um arquivo"},
        PlanCase{"RenameOutOfTheArchive", edit::Rename{"top.txt", "../top.txt"}, "!\"..\""},
        PlanCase{"RenameControlCharacter", edit::Rename{"top.txt", "a\nb"}, "!caractere de controle"},
        PlanCase{"RenameSame", edit::Rename{"top.txt", "./top.txt"}, "!igual"},
        PlanCase{"NewFolder", edit::NewFolder{"docs/new"},
                 "docs,docs/readme.txt,docs/sub/notes.txt,top.txt,data\\noise.bin,+docs/new"},
        PlanCase{"NewFolderOverImplied", edit::NewFolder{"docs/sub"}, "!docs/sub: já existe"},
        PlanCase{"NewFolderUnderAFile", edit::NewFolder{"top.txt/x"}, "!top.txt: é um arquivo"},
        PlanCase{"NewFolderEmptyName", edit::NewFolder{"/"}, "!nome vazio"},
        PlanCase{"AddIntoAFile", edit::Add{{"/nonexistent"}, "top.txt", false}, "!top.txt: é um arquivo"},
        PlanCase{"AddMissingSource", edit::Add{{"/nonexistent/x"}, "docs", false}, "!/nonexistent/x: "}),
    [](const auto& p) { return std::string(p.param.name); });

// A path that climbs out with ".." is accepted where it picks an item already stored and refused
// where it would be written. So ../../evil.sh can be deleted or renamed to evil.sh, while renaming
// ok.txt to ../ok.txt yields no plan.
TEST(EditPlan, HostileNamesCanGoButNotCome) {
  const std::vector<ItemFields> items{listed(0, "../../evil.sh"), listed(1, "ok.txt")};
  const auto deleted = plan_edit(items, edit::Delete{{"../../evil.sh"}});
  ASSERT_TRUE(deleted.has_value()) << deleted.error();
  EXPECT_EQ(describe(*deleted, items), "ok.txt");
  const auto renamed = plan_edit(items, edit::Rename{"../../evil.sh", "evil.sh"});
  ASSERT_TRUE(renamed.has_value()) << renamed.error();
  EXPECT_EQ(describe(*renamed, items), "evil.sh,ok.txt");
  EXPECT_FALSE(plan_edit(items, edit::Rename{"ok.txt", "../ok.txt"}).has_value());
}

// Matching ignores "./" parts and doubled or trailing slashes, so "a" reaches ./a//b.txt yet
// leaves a.txt alone. Items the edit does not touch keep their odd spelling, but renamed ones come
// out in the plain form: with c renamed to e, "c/" becomes "e" and "c/./d.txt" becomes "e/d.txt".
// The new folder a/b.txt is refused because ./a//b.txt already holds that place.
TEST(EditPlan, PathsOutOfKeyFormMatchByTheirKey) {
  const std::vector<ItemFields> items{listed(0, "./a//b.txt"), listed(1, "c/", true), listed(2, "c/./d.txt"),
                                      listed(3, "a.txt")};
  const auto deleted = plan_edit(items, edit::Delete{{"a"}});
  ASSERT_TRUE(deleted.has_value()) << deleted.error();
  EXPECT_EQ(describe(*deleted, items), "c/,c/./d.txt,a.txt");
  const auto renamed = plan_edit(items, edit::Rename{"c", "e"});
  ASSERT_TRUE(renamed.has_value()) << renamed.error();
  EXPECT_EQ(describe(*renamed, items), "./a//b.txt,e,e/d.txt,a.txt");
  EXPECT_FALSE(plan_edit(items, edit::NewFolder{"a/b.txt"}).has_value());
}

// ---- real archives, checked with the 7z tool ----

struct Listed {
  bool folder = false;
  // Kept as the text 7z prints, not as numbers: a line the tool leaves out stays an empty string,
  // which is different from "0".
  std::string size, packed, crc, method, encrypted;
  bool operator==(const Listed&) const = default;
};

// An empty password gives no -p switch at all. The callers also redirect input from /dev/null, so
// that 7z cannot wait on the test's own standard input.
std::string password_switch(const std::string& password) { return password.empty() ? "" : " -p" + quote(password); }

// `7z l -slt`, by path; empty when it does not list.
std::map<std::string, Listed> listing(const fs::path& archive, const std::string& password = "") {
  const std::string out =
      output_of("7z l -slt" + password_switch(password) + " " + quote(archive.string()) + " </dev/null");
  std::map<std::string, Listed> items;
  // What comes before the line of dashes describes the archive as a whole and has a Path line of
  // its own, so reading starts behind it. The 12 characters skipped are the ten dashes and the
  // newline on each side.
  const auto start = out.find("\n----------\n");
  if (start == std::string::npos) return items;
  std::istringstream lines(out.substr(start + 12));
  std::string line, path;
  Listed current;
  // Stores the item read so far and starts a blank one. Without the reset, an item that has no CRC
  // line would inherit the CRC of the item before it. The test on path lets repeated blank lines
  // pass without making an entry under "".
  const auto flush = [&] {
    if (!path.empty()) items[path] = current;
    path.clear();
    current = {};
  };
  while (std::getline(lines, line)) {
    if (line.empty()) {
      flush();
      continue;
    }
    const auto eq = line.find(" = ");
    if (eq == std::string::npos) continue;
    // The split is at the first " = ", so a name that holds one stays whole: "Path = a = b.txt"
    // gives the key Path and the value "a = b.txt".
    const std::string key = line.substr(0, eq), value = line.substr(eq + 3);
    // A folder is marked by "Folder = +" or by attributes that start with D, depending on the
    // format. The attributes can only set the flag, so they never undo a "+" read before them.
    if (key == "Path") path = value;
    else if (key == "Folder") current.folder = value == "+";
    else if (key == "Attributes" && value.starts_with("D")) current.folder = true;
    else if (key == "Size") current.size = value;
    else if (key == "Packed Size") current.packed = value;
    else if (key == "CRC") current.crc = value;
    else if (key == "Method") current.method = value;
    else if (key == "Encrypted") current.encrypted = value;
  }
  // The output may end without a blank line after the last item. If there was one, path is already
  // empty and this call does nothing.
  flush();
  return items;
}

std::set<std::string> names(const std::map<std::string, Listed>& items) {
  std::set<std::string> out;
  for (const auto& [path, item] : items) out.insert(path);
  return out;
}

// Only exit code 0 passes; 7z ends with 1 on a mere warning, and that counts as a failure here
// too.
bool tests_ok(const fs::path& archive, const std::string& password = "") {
  return run("7z t" + password_switch(password) + " " + quote(archive.string()) + " </dev/null");
}

// Every file under `folder` by relative path, with its content.
std::map<std::string, std::string> tree(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    // Folders get a marker as their content, so a lost or extra empty folder makes two trees
    // differ just as a changed file does.
    files[name] = entry.is_regular_file() ? read_file(entry.path()) : std::string("<folder>");
  }
  return files;
}

std::map<std::string, std::string> extracted(const fs::path& archive, const fs::path& into,
                                             const std::string& password = "") {
  // This has to be EXPECT: gtest's fatal assertions return without a value and do not compile in a
  // function that returns one. A failed extraction is therefore recorded and the folder is read
  // all the same. The result holds whatever already lay in `into`, so each call needs a folder of
  // its own.
  EXPECT_TRUE(run("7z x -y" + password_switch(password) + " -o" + quote(into.string()) + " " +
                  quote(archive.string()) + " </dev/null"));
  return tree(into);
}

std::string text_lines(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += "linha " + std::to_string(i) + " do arquivo de teste\n";
  return out;
}

// Mixes a long text that packs well, a small file in a subfolder, 60000 bytes that do not
// compress, and a short file at the root. The noise has a fixed seed, so its bytes are the same on
// each run.
void write_sources(const fs::path& src) {
  write_file(src / "docs/readme.txt", text_lines(3000));
  write_file(src / "docs/sub/notes.txt", "notes\n");
  write_file(src / "data/noise.bin", noise(60000, 3));
  write_file(src / "top.txt", "top\n");
}

// Files beside the archive that the run might have left (staged copies).
std::set<std::string> folder_entries(const fs::path& folder) {
  // Looks at the folder's own entries only, without going into subfolders; a copy staged beside
  // the archive shows up as one more name.
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
  return out;
}

// One way of packing the sample tree. The type serves both as the value of 7z's -t switch and as
// the file extension, so it has to be valid as either.
struct Format {
  const char* name;
  const char* type;
  const char* switches;
  // Non-solid 7z and zip list a packed size per item: a copied item keeps it.
  bool packed_per_item;
};

class ArchiveEditFormats : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    write_sources(dir / "src");
    // This archive is never edited itself. Both copies in compare_with_tool start from it, and its
    // listing is the "before" that kept items are held against.
    original = dir / (std::string("original.") + GetParam().type);
    fixture::seven_zip(dir / "src", original, "docs data top.txt",
                       std::string("-t") + GetParam().type + " " + GetParam().switches);
    // The stage holds what the Add and NewFolder cases bring in, laid out by its path in the
    // archive. `7z a` stores the relative path it is given, so docs/sub/extra.txt run from here
    // lands in docs/sub, where our Add puts it through its target folder.
    write_file(dir / "stage/docs/sub/extra.txt", "extra\n");
    write_file(dir / "stage/top.txt", "a new top\n");
    fs::create_directories(dir / "stage/fresh/inner");
  }

  // Our edit on one copy, the 7z tool's `command` (run in stage/, "%" for
  // the archive) on another: same names, same data, and every item both
  // keep under the same path still stored as it was.
  void compare_with_tool(const EditRequest& request, const std::string& command) {
    const fs::path ours = dir / (std::string("ours.") + GetParam().type);
    const fs::path theirs = dir / (std::string("theirs.") + GetParam().type);
    fs::copy_file(original, ours);
    fs::copy_file(original, theirs);
    const EditOutcome outcome = edit_archive(ours, request, EditOptions{});
    ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
    std::string tool_command = command;
    // Only the first "%" is replaced, and each command must have one: without it find gives npos,
    // and replace throws std::out_of_range.
    tool_command.replace(tool_command.find('%'), 1, quote(theirs.string()));
    ASSERT_TRUE(run("cd " + quote((dir / "stage").string()) + " && " + tool_command)) << tool_command;

    const auto before = listing(original), after = listing(ours), tool = listing(theirs);
    EXPECT_EQ(names(after), names(tool));
    // The map holds one entry per path, so two items stored under the same path would count once
    // on the right-hand side.
    EXPECT_EQ(outcome.items, after.size());
    EXPECT_TRUE(tests_ok(ours));
    EXPECT_EQ(extracted(ours, dir / "out_ours"), extracted(theirs, dir / "out_theirs"));
    for (const auto& [path, item] : after) {
      // Stored as the tool stores it: copied where it copies, packed alike where it packs.
      if (const auto same = tool.find(path); same != tool.end()) {
        EXPECT_EQ(item.method, same->second.method) << path;
        EXPECT_EQ(item.crc, same->second.crc) << path;
      }
      // Where every item has its own packed data, a kept one is the old bytes.
      const auto old = before.find(path);
      // Left out are formats without a packed size per item, paths that are new, and items whose
      // CRC changed, such as a replaced top.txt. A renamed item has no entry under its new path in
      // `before`, so it is skipped as well. For the others an equal method and packed size show
      // that the stored data was carried over.
      if (!GetParam().packed_per_item || old == before.end() || item.crc != old->second.crc) continue;
      EXPECT_EQ(item.method, old->second.method) << path;
      EXPECT_EQ(item.packed, old->second.packed) << path;
    }
    EXPECT_EQ(folder_entries(dir.path()).count("ours." + std::string(GetParam().type)), 1u);
  }

  TempDir dir;
  fs::path original;
};

TEST_P(ArchiveEditFormats, DeleteFolderLikeTheTool) {
  compare_with_tool(edit::Delete{{"docs/sub"}}, "7z d -bd % docs/sub");
}

TEST_P(ArchiveEditFormats, DeleteFileLikeTheTool) {
  compare_with_tool(edit::Delete{{"data/noise.bin"}}, "7z d -bd % data/noise.bin");
}

TEST_P(ArchiveEditFormats, RenameFolderLikeTheTool) {
  compare_with_tool(edit::Rename{"docs", "papers"}, "7z rn -bd % docs papers");
}

TEST_P(ArchiveEditFormats, AddIntoFolderLikeTheTool) {
  compare_with_tool(edit::Add{{dir / "stage/docs/sub/extra.txt"}, "docs/sub", false},
                    "7z a -bd % docs/sub/extra.txt");
}

// The staged top.txt differs from the packed one, so the same name must end as a single entry with
// the new data, as `7z a` leaves it. The empty target folder stands for the archive's root.
TEST_P(ArchiveEditFormats, AddReplacesSameNameLikeTheTool) {
  compare_with_tool(edit::Add{{dir / "stage/top.txt"}, "", false}, "7z a -bd % top.txt");
}

// Ours makes the folder from its name alone, while `7z a` can only add one that exists on disk,
// hence the empty stage/fresh/inner.
TEST_P(ArchiveEditFormats, NewFolderLikeTheTool) {
  compare_with_tool(edit::NewFolder{"fresh/inner"}, "7z a -bd % fresh/inner");
}

// 7z packs solid by default, so taking one file out of a block affects the others in it; -ms=off
// gives each file its own block and lets the packed sizes be compared item by item. -mx=0 stores
// files without compressing them, which puts plain stored data through the same edits.
INSTANTIATE_TEST_SUITE_P(ArchiveEdit, ArchiveEditFormats,
                         ::testing::Values(Format{"SevenZip", "7z", "-mx=9 -ms=off", true},
                                           Format{"SevenZipSolid", "7z", "-mx=9", false},
                                           Format{"Zip", "zip", "-mx=9", true},
                                           Format{"ZipStored", "zip", "-mx=0", true},
                                           Format{"SevenZipCopy", "7z", "-mx=0 -ms=off", true},
                                           Format{"Tar", "tar", "", false},
                                           Format{"Wim", "wim", "", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A folder only implied by deeper paths (archives made from files alone) is
// renamed with everything under it, as `7z rn` does; a name already taken is refused.
TEST(ArchiveEdit, RenameImpliedFolderLikeTheTool) {
  for (const char* type : {"7z", "zip"}) {
    SCOPED_TRACE(type);
    TempDir dir;
    write_sources(dir / "src");
    const fs::path ours = dir / (std::string("ours.") + type), theirs = dir / (std::string("theirs.") + type);
    fixture::seven_zip(dir / "src", ours, "docs/sub/notes.txt docs/readme.txt top.txt", std::string("-t") + type);
    // Had 7z stored docs/sub as an item of its own, the rename would work on a listed folder and
    // the implied one would go untested.
    ASSERT_EQ(listing(ours).count("docs/sub"), 0u) << "the fixture must not list its folders";
    fs::copy_file(ours, theirs);

    const std::string before = read_file(ours);
    // Both targets are files already in the archive, one at the root and one beside the folder to
    // be renamed. The bytes are compared after the loop, so neither refusal may have written
    // anything.
    for (const char* taken : {"top.txt", "docs/readme.txt"}) {
      const EditOutcome refused = edit_archive(ours, edit::Rename{"docs/sub", taken}, EditOptions{});
      EXPECT_EQ(refused.failure, EditFailure::BadRequest) << taken;
      EXPECT_NE(pt_line(*refused.error).find("já existe"), std::string::npos) << pt_line(*refused.error);
    }
    EXPECT_EQ(read_file(ours), before);

    const EditOutcome outcome = edit_archive(ours, edit::Rename{"docs/sub", "docs/notas"}, EditOptions{});
    ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
    ASSERT_TRUE(run("7z rn -bd " + quote(theirs.string()) + " docs/sub docs/notas >/dev/null"));
    EXPECT_EQ(names(listing(ours)), names(listing(theirs)));
    EXPECT_EQ(names(listing(ours)), (std::set<std::string>{"docs/notas/notes.txt", "docs/readme.txt", "top.txt"}));
    EXPECT_EQ(extracted(ours, dir / "out_ours"), extracted(theirs, dir / "out_theirs"));
  }
}

// ---- compressed tars: the tar is written anew and compressed again ----

class ArchiveEditTarballs : public ::testing::TestWithParam<const char*> {};

// The three edits run in turn on one archive, each on the result of the one before: docs/sub goes,
// docs becomes papers, then new.txt is put into papers. The final listing shows all three at once.
// `tar caf` picks the compressor from the extension, and 7z must still report that same kind of
// stream after the archive has been rewritten three times.
TEST_P(ArchiveEditTarballs, EditsStayTheSameKindOfTarball) {
  TempDir dir;
  write_sources(dir / "src");
  const fs::path archive = dir / (std::string("x.tar.") + GetParam());
  ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && tar caf " + quote(archive.string()) + " docs top.txt"));
  write_file(dir / "new.txt", "added later\n");
  for (const EditRequest& request : {EditRequest{edit::Delete{{"docs/sub"}}}, EditRequest{edit::Rename{"docs", "papers"}},
                                     EditRequest{edit::Add{{dir / "new.txt"}, "papers", false}}}) {
    const EditOutcome outcome = edit_archive(archive, request, EditOptions{});
    ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
  }
  EXPECT_EQ(output_of("tar tf " + quote(archive.string()) + " | sort"), "papers/\npapers/new.txt\npapers/readme.txt\ntop.txt\n");
  EXPECT_EQ(output_of("tar xOf " + quote(archive.string()) + " papers/readme.txt"), read_file(dir / "src/docs/readme.txt"));
  EXPECT_EQ(output_of("tar xOf " + quote(archive.string()) + " papers/new.txt"), "added later\n");
  EXPECT_TRUE(tests_ok(archive));
  const std::string type = output_of("7z l -slt " + quote(archive.string()) + " | grep -m1 '^Type = '");
  EXPECT_EQ(type, std::string("Type = ") + (std::string(GetParam()) == "gz" ? "gzip" : std::string(GetParam()) == "xz" ? "xz" : "bzip2") + "\n");
}

INSTANTIATE_TEST_SUITE_P(ArchiveEdit, ArchiveEditTarballs, ::testing::Values("gz", "xz", "bz2"));

// ---- passwords ----

struct PasswordCase {
  const char* name;
  const char* switches;
  // The password handed to the edit, or "" for none. The archives are packed with "Secret", so
  // "secret" is wrong by its case alone.
  const char* given;
  // The refusal to expect; nullopt means that the edit must go through.
  std::optional<EditFailure> failure;
};

class ArchiveEditPasswords : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(ArchiveEditPasswords, KeepsEncryptionOrRefusesUntouched) {
  TempDir dir;
  write_sources(dir / "src");
  // The format is read off the switches. Rows without -tzip name no type, so 7z goes by the .7z
  // extension.
  const bool zip = std::string(GetParam().switches).find("-tzip") != std::string::npos;
  const fs::path archive = dir / (zip ? "secret.zip" : "secret.7z");
  fixture::seven_zip(dir / "src", archive, "docs top.txt", std::string("-pSecret ") + GetParam().switches);
  write_file(dir / "new.txt", "added later\n");
  const std::string before = read_file(archive);

  EditOptions options;
  // The option is left unset for "", so the NoPassword rows test a password that was not given,
  // which must be told apart from a wrong one.
  if (*GetParam().given) options.password = GetParam().given;
  const EditOutcome outcome = edit_archive(archive, edit::Add{{dir / "new.txt"}, "docs", false}, options);

  if (GetParam().failure) {
    EXPECT_EQ(outcome.failure, GetParam().failure) << pt_line(*outcome.error);
    EXPECT_EQ(read_file(archive), before);
    // These three names are what the test itself made; a staged copy left behind would be a
    // fourth.
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"new.txt", "src", archive.filename().string()}));
    return;
  }
  ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
  EXPECT_TRUE(tests_ok(archive, "Secret"));
  const auto items = listing(archive, "Secret");
  ASSERT_EQ(items.count("docs/new.txt"), 1u);
  EXPECT_EQ(items.at("docs/new.txt").encrypted, "+");
  EXPECT_EQ(extracted(archive, dir / "out", "Secret").at("docs/new.txt"), "added later\n");
  // An item under the older ZipCrypto would be listed as encrypted too, so the "+" is not enough
  // for a zip: the added file must have the AES-256 of the items around it.
  if (zip) {
    EXPECT_NE(items.at("docs/new.txt").method.find("AES-256"), std::string::npos);
  }
  // Encrypted names stay encrypted: without the password nothing lists.
  const bool names_hidden = std::string(GetParam().switches).find("-mhe=on") != std::string::npos;
  EXPECT_EQ(listing(archive).empty(), names_hidden);
}

INSTANTIATE_TEST_SUITE_P(
    ArchiveEdit, ArchiveEditPasswords,
    ::testing::Values(PasswordCase{"NamesEncrypted", "-mhe=on", "Secret", std::nullopt},
                      PasswordCase{"NamesEncryptedNoPassword", "-mhe=on", "", EditFailure::NeedPassword},
                      PasswordCase{"NamesEncryptedWrongPassword", "-mhe=on", "secret", EditFailure::WrongPassword},
                      PasswordCase{"DataEncrypted", "", "Secret", std::nullopt},
                      PasswordCase{"DataEncryptedNoPassword", "", "", EditFailure::NeedPassword},
                      PasswordCase{"DataEncryptedWrongPassword", "", "secret", EditFailure::WrongPassword},
                      PasswordCase{"ZipAes", "-tzip -mem=AES256", "Secret", std::nullopt},
                      PasswordCase{"ZipAesWrongPassword", "-tzip -mem=AES256", "secret", EditFailure::WrongPassword}),
    [](const auto& p) { return std::string(p.param.name); });

// Info-ZIP's ZipCrypto (zip -P, a data descriptor on every item): the engine
// writes a renamed item's header so that the password no longer opens it.
// The rename is refused with the reason and the archive stays byte for byte;
// a delete copies the other headers as they are and goes through.
TEST(ArchiveEditInfoZip, ARenameThatWouldBreakAZipCryptoItemIsRefused) {
  TempDir dir;
  write_file(dir / "src/docs/a.txt", "hello\n");
  write_file(dir / "src/b.txt", "second\n");
  ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && zip -q -r -P secret ../s.zip docs b.txt"));
  const fs::path archive = dir / "s.zip";
  const std::string before = read_file(archive);
  EditOptions options;
  options.password = "secret";
  for (const EditRequest& request : {EditRequest{edit::Rename{"docs/a.txt", "docs/c.txt"}},
                                     EditRequest{edit::Rename{"docs", "papers"}}}) {
    const EditOutcome outcome = edit_archive(archive, request, options);
    EXPECT_EQ(outcome.failure, EditFailure::Failed);
    EXPECT_NE(pt_line(*outcome.error).find("cifrados"), std::string::npos) << pt_line(*outcome.error);
    EXPECT_EQ(read_file(archive), before);
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"src", "s.zip"}));
  }
  // The refused renames left the bytes alone, so this starts from the archive as zip made it. With
  // b.txt gone, docs/a.txt must still open with the old password.
  const EditOutcome deleted = edit_archive(archive, edit::Delete{{"b.txt"}}, options);
  ASSERT_TRUE(deleted.succeeded()) << pt_line(*deleted.error);
  EXPECT_TRUE(tests_ok(archive, "secret"));
}

// Info-ZIP takes a password of any characters; the engine writes zip
// passwords in ASCII only and refuses the run: the reason in words, and the
// archive as it was.
TEST(ArchiveEditInfoZip, ANonAsciiPasswordIsRefusedWithTheReason) {
  TempDir dir;
  write_file(dir / "src/a.txt", "hello\n");
  write_file(dir / "src/b.txt", "second\n");
  ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && zip -q -P 'pässwörd' ../s.zip a.txt b.txt"));
  const fs::path archive = dir / "s.zip";
  const std::string before = read_file(archive);
  EditOptions options;
  options.password = "pässwörd";
  const EditOutcome outcome = edit_archive(archive, edit::Delete{{"b.txt"}}, options);
  EXPECT_EQ(outcome.failure, EditFailure::NotEditable);
  EXPECT_NE(pt_line(*outcome.error).find("fora do ASCII"), std::string::npos) << pt_line(*outcome.error);
  // A system error code printed as a hexadecimal number would bring "0x" into the line.
  EXPECT_EQ(pt_line(*outcome.error).find("0x"), std::string::npos) << pt_line(*outcome.error);
  EXPECT_EQ(read_file(archive), before);
  EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"src", "s.zip"}));
}

// A zip whose names are not UTF-8 (Info-ZIP on Linux, Latin-1 names on disk),
// edited with the names read in the code page the browser shows: items are
// matched by those names, a renamed one is written in UTF-8 with the flag,
// the other names keep their stored bytes.
TEST(ArchiveEditNameEncoding, ItemsAreNamedAsTheBrowserShowsThem) {
  TempDir dir;
  write_file(dir / "src/docs/caf\xe9.txt", "cafe");
  // The bytes E9 and FC are é and ü in both Latin-1 and CP1252, but not valid UTF-8 here. The
  // literal is split after \xfc because the "b" of "ber" would otherwise be read as another hex
  // digit.
  write_file(dir / "src/docs/\xfc" "ber.txt", "uber");
  write_file(dir / "src/top.txt", "top");
  write_file(dir / "new.txt", "new");
  ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && zip -q -r ../l.zip docs top.txt"));
  const fs::path archive = dir / "l.zip";
  const std::string before = read_file(archive);
  // With no code page given, the stored byte E9 is not taken for é, so the request names nothing
  // in the archive and is refused.
  EXPECT_EQ(edit_archive(archive, edit::Delete{{"docs/café.txt"}}, EditOptions{}).failure, EditFailure::BadRequest);
  EXPECT_EQ(read_file(archive), before);

  EditOptions options;
  options.name_encoding = "CP1252";
  // The requests build on one another. The Add comes twice on purpose: the second must replace
  // docs/new.txt, which the expected listing shows once.
  for (const EditRequest& request : {EditRequest{edit::Delete{{"docs/café.txt"}}},
                                     EditRequest{edit::Rename{"docs/über.txt", "docs/ünter.txt"}},
                                     EditRequest{edit::Add{{dir / "new.txt"}, "docs", false}},
                                     EditRequest{edit::Add{{dir / "new.txt"}, "docs", false}}}) {
    const EditOutcome outcome = edit_archive(archive, request, options);
    ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
  }
  // Bit 0x800 in a zip item's flags says that its name is UTF-8, and prints as 2048 when set. Only
  // the renamed ünter.txt has it; docs/new.txt is plain ASCII and goes without.
  EXPECT_EQ(output_of("python3 -c \"import zipfile,sys\n"
                      "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.flag_bits & 0x800)\" " +
                      quote(archive.string())),
            "docs/ 0\ndocs/ünter.txt 2048\ntop.txt 0\ndocs/new.txt 0\n");
}

// ---- tar hard links ----

struct HardLinkTool {
  const char* name;
  // Must be the name that the command writes, since the test opens it in the folder above src/.
  const char* archive;
  // Run in a folder holding d/h, d/f (a hard link to d/h) and top (another).
  const char* command;
};

class ArchiveEditHardLinks : public ::testing::TestWithParam<HardLinkTool> {};

// Deleting or renaming what a hard link names never leaves a link to
// nothing: every remaining name still extracts (by GNU tar) with the data.
TEST_P(ArchiveEditHardLinks, NoLinkIsLeftPointingAtNothing) {
  // A tar keeps the data with the first name packed and stores later names as links to it. Since d
  // is packed before top, top is a link, and deleting d must leave it with the data itself. Which
  // of d/h and d/f comes first depends on the folder's order on disk, so both are renamed in turn.
  // Deleting top takes away a link and nothing else.
  const struct {
    EditRequest request;
    std::set<std::string> files;
  } cases[] = {
      {edit::Delete{{"d/h"}}, {"d/f", "top"}},
      {edit::Delete{{"d"}}, {"top"}},
      {edit::Delete{{"top"}}, {"d/h", "d/f"}},
      {edit::Rename{"d/h", "d/k"}, {"d/k", "d/f", "top"}},
      {edit::Rename{"d/f", "d/g"}, {"d/h", "d/g", "top"}},
      {edit::Rename{"d", "e"}, {"e/h", "e/f", "top"}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_file(dir / "src/d/h", "data\n");
    fs::create_hard_link(dir / "src/d/h", dir / "src/d/f");
    fs::create_hard_link(dir / "src/d/h", dir / "src/top");
    ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && " + GetParam().command));
    const fs::path archive = dir / GetParam().archive;
    const EditOutcome outcome = edit_archive(archive, c.request, EditOptions{});
    ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
    // The folder starts empty, so a link to a name that the archive no longer holds makes tar fail
    // instead of finding a file left from elsewhere.
    fs::create_directories(dir / "out");
    ASSERT_TRUE(run("tar xf " + quote(archive.string()) + " -C " + quote((dir / "out").string())))
        << output_of("tar tvf " + quote(archive.string()));
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir / "out")) {
      if (!entry.is_regular_file()) continue;
      files.insert(entry.path().lexically_relative(dir / "out").string());
      EXPECT_EQ(read_file(entry.path()), "data\n") << entry.path();
    }
    EXPECT_EQ(files, c.files);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ArchiveEdit, ArchiveEditHardLinks,
    ::testing::Values(HardLinkTool{"GnuTar", "x.tar", "tar cf ../x.tar d top"},
                      HardLinkTool{"Bsdtar", "x.tar", "bsdtar -cf ../x.tar d top"},
                      HardLinkTool{"GnuTarGz", "x.tar.gz", "tar czf ../x.tar.gz d top"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- archives that cannot be edited ----

struct RefusalCase {
  const char* name;
  // Makes the archive in the test folder (the shell runs in src/) and names it.
  const char* command;
  // For a volume set this is the first volume, here set.7z.001.
  const char* archive;
};

class ArchiveEditRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ArchiveEditRefusals, SaysSoAndChangesNothing) {
  TempDir dir;
  write_sources(dir / "src");
  ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && " + GetParam().command)) << GetParam().command;
  const fs::path archive = dir / GetParam().archive;
  const std::string before = read_file(archive);
  // Read after the command has run, because the number of files varies: at 20 KiB a volume, the
  // 60000 bytes of noise alone spread the set over at least three.
  const auto entries = folder_entries(dir.path());

  const EditOutcome outcome = edit_archive(archive, edit::Delete{{"top.txt"}}, EditOptions{});
  EXPECT_EQ(outcome.failure, EditFailure::NotEditable) << pt_line(*outcome.error);
  EXPECT_TRUE(outcome.error);
  EXPECT_EQ(read_file(archive), before);
  EXPECT_EQ(folder_entries(dir.path()), entries);
}

// SingleStream is a gzip of one file with no tar inside, and is refused where ArchiveEditTarballs
// has a tar.gz edited.
INSTANTIATE_TEST_SUITE_P(
    ArchiveEdit, ArchiveEditRefusals,
    ::testing::Values(RefusalCase{"VolumeSet", "7z a -bd -v20k ../set.7z docs data top.txt", "set.7z.001"},
                      RefusalCase{"Iso", "genisoimage -quiet -R -o ../disc.iso .", "disc.iso"},
                      RefusalCase{"Cpio", "find docs top.txt | cpio -o -H newc -O ../files.cpio", "files.cpio"},
                      RefusalCase{"SingleStream", "gzip -k top.txt && mv top.txt.gz ..", "top.txt.gz"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- failures and cancels leave the old archive as it was ----

class ArchiveEditSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    write_sources(dir / "src");
    fixture::seven_zip(dir / "src", archive, "docs data top.txt");
  }
  // big.bin is among the expected names, so each test that calls this has to create it, if only as
  // an empty file. A missing big.bin fails the check just as a leftover copy does.
  void expect_untouched(const std::string& before) {
    EXPECT_EQ(read_file(archive), before);
    EXPECT_EQ(folder_entries(dir.path()), (std::set<std::string>{"src", "big.bin", "x.7z"}));
  }

  TempDir dir;
  // Built from dir, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  fs::path archive = dir / "x.7z";
};

TEST_F(ArchiveEditSafety, CancelMidRunLeavesTheOldArchive) {
  // 24 MiB that do not compress keep the packing busy long enough for the cancel to arrive in the
  // middle of it.
  write_file(dir / "big.bin", noise(24 << 20, 11));
  const std::string before = read_file(archive);
  auto job = std::make_shared<JobControl>();
  EditOutcome outcome;
  // The worker writes outcome through a reference, so the test may read it only after join.
  std::thread worker([&] { outcome = edit_archive(archive, edit::Add{{dir / "big.bin"}, "", false}, {}, job); });
  // Cancel once the new archive is being written beside the old one.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The folder starts with three names: src, big.bin and x.7z. A fourth means that the new archive
  // has been staged. The time limit ends the wait after 30 seconds if that never happens, so the
  // test fails at its checks instead of hanging.
  while (folder_entries(dir.path()).size() < 4 && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  job->request_cancel();
  worker.join();
  EXPECT_TRUE(outcome.cancelled);
  // A cancel is not reported as a failure: cancelled is set and failure stays empty.
  EXPECT_FALSE(outcome.failure) << pt_line(*outcome.error);
  expect_untouched(before);
}

TEST_F(ArchiveEditSafety, DamagedBlockFailsAndLeavesTheOldArchive) {
  write_file(dir / "big.bin", "");
  // One solid block; deleting from it means unpacking it, which meets the damage.
  std::string bytes = read_file(archive);
  ASSERT_GT(bytes.size(), 2000u);
  // Byte 600 lies beyond the 32-byte start header and far from the end, where a 7z file keeps its
  // item headers, so the archive still lists and only the packed data is damaged. These changed
  // bytes are then the reference for expect_untouched.
  bytes[600] = static_cast<char>(bytes[600] ^ 0x5A);
  write_file(archive, bytes);
  const EditOutcome outcome = edit_archive(archive, edit::Delete{{"top.txt"}}, EditOptions{});
  EXPECT_EQ(outcome.failure, EditFailure::Failed);
  EXPECT_TRUE(outcome.error);
  expect_untouched(bytes);
}

// The rest of a solid block an item leaves is unpacked and packed again by the
// engine alone, which checks each of those items against its stored CRC: here
// the data is intact but the header keeps a wrong CRC for one of them.
TEST_F(ArchiveEditSafety, RepackedItemWithAWrongCrcFailsAndLeavesTheOldArchive) {
  write_file(dir / "big.bin", "");
  // SetUp has already packed x.7z, and `7z a` would update that archive instead of making one with
  // the switches below.
  fs::remove(archive);
  // -mhc=off leaves the end header uncompressed, so the script can find an item's CRC in it as
  // plain bytes.
  fixture::seven_zip(dir / "src", archive, "docs data top.txt", "-ms=on -mhc=off");
  // rfind takes the last match, which lies in the header at the end of the file. Changing that CRC
  // breaks two checksums that are mended from the inside out. Bytes 12 to 28 hold the end header's
  // offset, counted from byte 32, and its size; its new CRC goes to byte 28. That field is itself
  // covered by the start header's CRC at byte 8, which therefore comes last. Without both, the
  // archive would fail to open before the item is ever checked.
  fixture::python(dir.path(), R"(import struct, zlib
data = bytearray(open('x.7z', 'rb').read())
wrong = data.rfind(struct.pack('<I', zlib.crc32(open('src/docs/sub/notes.txt', 'rb').read())))
assert wrong > 32
data[wrong] ^= 1
offset, size = struct.unpack('<QQ', data[12:28])
data[28:32] = struct.pack('<I', zlib.crc32(data[32 + offset:32 + offset + size]))
data[8:12] = struct.pack('<I', zlib.crc32(data[12:32]))
open('x.7z', 'wb').write(data)
)");
  const std::string before = read_file(archive);
  // The deleted file is not the one with the wrong CRC: docs/sub/notes.txt stays in the archive,
  // and it is packing it again that must fail.
  const EditOutcome outcome = edit_archive(archive, edit::Delete{{"top.txt"}}, EditOptions{});
  EXPECT_EQ(outcome.failure, EditFailure::Failed);
  EXPECT_NE(pt_line(*outcome.error).find("CRC"), std::string::npos) << pt_line(*outcome.error);
  expect_untouched(before);
}

TEST_F(ArchiveEditSafety, VanishedSourceIsAnErrorBeforeAnythingIsWritten) {
  write_file(dir / "big.bin", "");
  const std::string before = read_file(archive);
  // One source exists and the other does not. The missing one refuses the whole request, so
  // big.bin is not added either.
  const EditOutcome outcome =
      edit_archive(archive, edit::Add{{dir / "big.bin", dir / "gone.txt"}, "", false}, EditOptions{});
  EXPECT_EQ(outcome.failure, EditFailure::BadRequest);
  EXPECT_NE(pt_line(*outcome.error).find("gone.txt"), std::string::npos) << pt_line(*outcome.error);
  expect_untouched(before);
}

TEST_F(ArchiveEditSafety, KeepsModeAndEditsThroughALink) {
  write_file(dir / "big.bin", "");
  // Mode 0640 is neither the 0644 a new file gets under the common umask 022 nor the 0600 of a
  // typical temporary file, so it has to be carried over to be there afterwards.
  fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The link's target is relative to its own folder. Writing the result over the path as given
  // would put a plain file in place of link.7z and leave x.7z as it was.
  fs::create_symlink("x.7z", dir / "link.7z");
  const EditOutcome outcome = edit_archive(dir / "link.7z", edit::Delete{{"top.txt"}}, EditOptions{});
  ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
  EXPECT_TRUE(fs::is_symlink(dir / "link.7z"));
  EXPECT_EQ(fs::status(archive).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(listing(archive).count("top.txt"), 0u);
  EXPECT_TRUE(tests_ok(archive));
}

// The archive's own marks survive every edit: the download mark, other user
// attributes and the mode, for an archive rewritten in place and a tarball
// compressed anew alike.
TEST(ArchiveEditMarks, TheArchiveKeepsItsAttributesAndMode) {
  TempDir dir;
  if (!platform::supports_user_attributes(dir.path())) GTEST_SKIP() << "no user attributes here";
  write_sources(dir / "src");
  for (const char* name : {"x.7z", "x.zip", "x.tar.gz"}) {
    const fs::path archive = dir / name;
    // Only whether this is empty counts: it sends the tarball to tar, while 7z packs the other two
    // by their extension.
    const std::string type = std::string(name) == "x.tar.gz" ? "-ttar" : "";
    if (type.empty()) fixture::seven_zip(dir / "src", archive, "docs top.txt");
    else ASSERT_TRUE(run("cd " + quote((dir / "src").string()) + " && tar czf " + quote(archive.string()) + " docs top.txt"));
    ASSERT_TRUE(run("setfattr -n user.xdg.origin.url -v https://example.org/x " + quote(archive.string())));
    ASSERT_TRUE(run("setfattr -n user.note -v kept " + quote(archive.string())));
    fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_write);
    // The attributes and the mode are set once, before both edits, so the second request shows
    // that they also outlive an archive already rewritten.
    for (const EditRequest& request : {EditRequest{edit::Delete{{"top.txt"}}}, EditRequest{edit::Rename{"docs", "d"}}}) {
      const EditOutcome outcome = edit_archive(archive, request, EditOptions{});
      ASSERT_TRUE(outcome.succeeded()) << name << ": " << pt_line(*outcome.error);
      EXPECT_EQ(output_of("getfattr --only-values -n user.xdg.origin.url " + quote(archive.string())),
                "https://example.org/x") << name;
      EXPECT_EQ(output_of("getfattr --only-values -n user.note " + quote(archive.string())), "kept") << name;
      EXPECT_EQ(fs::status(archive).permissions(), fs::perms::owner_read | fs::perms::owner_write) << name;
    }
  }
}

TEST_F(ArchiveEditSafety, ArchiveIsNeverAddedIntoItself) {
  write_file(dir / "big.bin", "");
  // The folder being added holds x.7z itself. The archive is left out with a single warning, and
  // the rest goes in under copy/ and the temporary folder's own name.
  const EditOutcome outcome = edit_archive(archive, edit::Add{{dir.path()}, "copy", false}, EditOptions{});
  ASSERT_TRUE(outcome.succeeded()) << pt_line(*outcome.error);
  ASSERT_EQ(outcome.warnings.size(), 1u);
  EXPECT_NE(pt_lines(outcome.warnings)[0].find("x.7z"), std::string::npos);
  const auto items = listing(archive);
  EXPECT_EQ(items.count("copy/" + dir.path().filename().string() + "/src/top.txt"), 1u);
  EXPECT_EQ(items.count("copy/" + dir.path().filename().string() + "/x.7z"), 0u);
}

TEST_F(ArchiveEditSafety, JobSendsItsOutcomeAndPhase) {
  write_file(dir / "big.bin", "");
  auto channel = std::make_shared<JobChannel>();
  auto phase = std::make_shared<JobPhase>("editing");
  start_edit_job(channel, archive, edit::Rename{"top.txt", "docs/top.txt"}, EditOptions{},
                 std::make_shared<JobControl>(), phase);
  std::optional<JobEvent> event;
  // Waits at most 30 seconds, 3000 tries of 10 ms. The first event to arrive ends the loop, and it
  // must be the Edited one.
  for (int i = 0; i < 3000 && !event; ++i) {
    event = channel->try_receive();
    if (!event) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(event.has_value());
  const auto* edited = std::get_if<job_event::Edited>(&*event);
  ASSERT_NE(edited, nullptr);
  EXPECT_TRUE(edited->outcome.succeeded()) << edited->outcome.error;
  EXPECT_EQ(edited->archive, archive);
  // The phase object is shared with the job. It began as "editing", and "verifying" must be the
  // last step set before the outcome is sent.
  EXPECT_EQ(phase->key(), "verifying");
  EXPECT_EQ(listing(archive).count("docs/top.txt"), 1u);
}

}  // namespace
