// What an extraction does with what is already in the destination.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "engine/extract.h"

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A tar holding the entries in order (names may repeat), made by Python's tarfile.
void make_tar(const fs::path& folder, const std::string& name, const Entries& entries) {
  std::string script = "import tarfile, io\nwith tarfile.open('" + name + "', 'w') as t:\n";
  for (const auto& [path, content] : entries) {
    script += "    info = tarfile.TarInfo(" + fixture::quote(path) + "); info.size = " +
              std::to_string(content.size()) + "\n    t.addfile(info, io.BytesIO(" + fixture::quote(content) +
              ".encode()))\n";
  }
  fixture::python(folder, script);
}

// What sits under `root`: files with their content, folders as "<dir>",
// links as "-> target".
std::map<std::string, std::string> tree(const fs::path& root) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      found[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      found[name] = "<dir>";
    } else {
      found[name] = fixture::read_file(entry.path());
    }
  }
  return found;
}

struct RenameCase {
  const char* what;
  // Made before the run: content, "<dir>" for a folder, "-> target" for a link.
  std::map<std::string, std::string> before;
  Entries items;
  std::map<std::string, std::string> after;
};

void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.what; }

void make_entries(const fs::path& root, const std::map<std::string, std::string>& entries) {
  fs::create_directories(root);
  for (const auto& [name, content] : entries) {
    if (content == "<dir>") {
      fs::create_directories(root / name);
    } else if (content.starts_with("-> ")) {
      fs::create_symlink(content.substr(3), root / name);
    } else {
      fixture::write_file(root / name, content);
    }
  }
}

class RenamePolicy : public ::testing::TestWithParam<RenameCase> {};

TEST_P(RenamePolicy, WritesEachItemUnderAFreeNameAndTouchesNothingElse) {
  const RenameCase& c = GetParam();
  fixture::TempDir dir;
  make_tar(dir.path(), "t.tar", c.items);
  make_entries(dir / "out", c.before);
  auto archive = open_archive(dir / "t.tar", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  auto outcome = run_extract(*archive, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Rename,
                             std::make_shared<JobControl>());
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors[0];
  EXPECT_EQ(outcome.files_ok, c.items.size());
  EXPECT_EQ(tree(dir / "out"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenamePolicy,
    ::testing::Values(
        RenameCase{"numbers go on past names already taken",
                   {{"a.txt", "old"}, {"a_2.txt", "older"}},
                   {{"a.txt", "1"}, {"a.txt", "2"}, {"a.txt", "3"}},
                   {{"a.txt", "old"}, {"a_1.txt", "1"}, {"a_2.txt", "older"}, {"a_3.txt", "2"}, {"a_4.txt", "3"}}},
        RenameCase{"the same name in two folders counts separately",
                   {{"a", "old"}, {"d/a", "old"}},
                   {{"a", "1"}, {"d/a", "2"}, {"a", "3"}},
                   {{"a", "old"}, {"a_1", "1"}, {"a_2", "3"}, {"d", "<dir>"}, {"d/a", "old"}, {"d/a_1", "2"}}},
        RenameCase{"a folder or a link at a candidate takes the name",
                   {{"r.pdf", "old"}, {"r_1.pdf", "<dir>"}, {"r_2.pdf", "-> /nonexistent/r.pdf"}},
                   {{"r.pdf", "new"}},
                   {{"r.pdf", "old"}, {"r_1.pdf", "<dir>"}, {"r_2.pdf", "-> /nonexistent/r.pdf"}, {"r_3.pdf", "new"}}},
        RenameCase{"names without an extension or with only a leading dot",
                   {{"Makefile", "old"}, {".env", "old"}},
                   {{"Makefile", "m"}, {".env", "e"}},
                   {{"Makefile", "old"}, {"Makefile_1", "m"}, {".env", "old"}, {".env_1", "e"}}}));

}  // namespace
