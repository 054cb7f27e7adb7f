// A run with a base folder: items are written by their path below it and
// placed by the usual rules, and the warning and the overwrite question judge
// the same paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/archive_fixture.h"
#include "engine/error_lines.h"
#include "engine/existing_files.h"
#include "engine/extract.h"
#include "engine/safety.h"

namespace fs = std::filesystem;

namespace {

class BaseFolderRun : public ::testing::Test {
 protected:
  // docs/ holds a file, a link that climbs out of docs (but not out of the
  // archive), one that stays in it, and hard links to an item inside docs
  // and to one outside it.
  void SetUp() override {
    fixture::python(dir.path(), R"(
import io, tarfile
with tarfile.open("t.tar", "w") as t:
    def add(name, data=b"", kind=tarfile.REGTYPE, link=""):
        info = tarfile.TarInfo(name)
        info.type = kind
        info.linkname = link
        info.size = len(data) if kind == tarfile.REGTYPE else 0
        info.mtime = 1600000000
        t.addfile(info, io.BytesIO(data) if kind == tarfile.REGTYPE else None)
    add("top.txt", b"top")
    add("docs/", kind=tarfile.DIRTYPE)
    add("docs/readme.txt", b"readme")
    add("docs/sub/a.txt", b"a")
    add("docs/up", kind=tarfile.SYMTYPE, link="../top.txt")
    add("docs/sub/near", kind=tarfile.SYMTYPE, link="../readme.txt")
    add("docs/same", kind=tarfile.LNKTYPE, link="docs/readme.txt")
    add("docs/outer", kind=tarfile.LNKTYPE, link="top.txt")
)");
    auto opened = open_archive(dir / "t.tar", std::nullopt);
    ASSERT_TRUE(opened.has_value());
    archive.emplace(std::move(*opened));
  }

  fixture::TempDir dir;
  std::optional<OpenedArchive> archive;
};

TEST_F(BaseFolderRun, ItemsAreWrittenBelowTheDestinationByTheirPathBelowTheFolder) {
  const auto outcome = run_extract(*archive, std::nullopt, dir / "out", false, std::nullopt, Overwrite::Replace,
                                   std::make_shared<JobControl>(), false, 1, "docs");
  EXPECT_EQ(fixture::read_file(dir / "out/readme.txt"), "readme");
  EXPECT_EQ(fixture::read_file(dir / "out/sub/a.txt"), "a");
  EXPECT_FALSE(fs::exists(dir / "out/docs"));
  EXPECT_FALSE(fs::exists(dir / "out/top.txt")) << "not below the folder: not part of the run";
  // A link keeps its text; it is made only where it still leads inside.
  EXPECT_EQ(fs::read_symlink(dir / "out/sub/near"), "../readme.txt");
  EXPECT_EQ(fs::symlink_status(dir / "out/up").type(), fs::file_type::not_found);
  // A hard link finds its target by the target's whole path.
  EXPECT_EQ(fs::hard_link_count(dir / "out/same"), 2u);
  EXPECT_FALSE(fs::exists(dir / "out/outer"));
  std::vector<std::error_code> codes;
  for (const EngineError& line : outcome.errors) codes.push_back(line.code);
  std::ranges::sort(codes, [](auto a, auto b) { return a.value() < b.value(); });
  std::vector<std::error_code> expected{make_error_code(EngineErrc::link_outside),
                                        make_error_code(EngineErrc::hard_link_missing)};
  std::ranges::sort(expected, [](auto a, auto b) { return a.value() < b.value(); });
  EXPECT_EQ(codes, expected) << (outcome.errors.empty() ? "" : pt_lines(outcome.errors)[0]);
}

TEST_F(BaseFolderRun, TheWarningAndTheOverwriteQuestionJudgeThePathsBelowTheFolder) {
  const auto flagged_paths = [&](std::string_view base) {
    std::vector<std::string> paths;
    for (const SuspiciousItem& item : find_suspicious(archive->items, std::nullopt, base)) paths.push_back(item.path);
    return paths;
  };
  EXPECT_TRUE(flagged_paths("").empty()) << "docs/up stays inside the whole archive's tree";
  EXPECT_EQ(flagged_paths("docs"), std::vector<std::string>{"docs/up"});

  fixture::write_file(dir / "out/readme.txt", "mine");
  const auto existing = find_existing(archive->items, std::nullopt, dir / "out", {}, 5, "docs");
  EXPECT_EQ(existing.count, 1u);
  ASSERT_EQ(existing.first.size(), 1u);
  EXPECT_EQ(existing.first[0].item_path, "readme.txt") << "named as the folder showed it";
  EXPECT_EQ(count_existing(archive->items, std::nullopt, dir / "out", {}, "docs"), 1u);
  EXPECT_EQ(count_existing(archive->items, std::nullopt, dir / "out"), 0u) << "whole paths meet nothing there";
}

}  // namespace

namespace {

// Names that climb, start at the root or use the other separator, below the
// folder: whatever is left is written inside the destination or not at all.
TEST(BaseFolderHostile, WhatIsLeftOfAHostileNameStaysInsideTheDestination) {
  fixture::TempDir dir;
  fixture::python(dir.path(), R"(
import zipfile
with zipfile.ZipFile("h.zip", "w") as z:
    for name in ["docs/../../escape.txt", "docs/sub/../../../deep.txt", "/docs/abs.txt",
                 "docs\\..\\..\\win.txt", "./docs/./dot.txt", "docs/..", "docs//twice.txt"]:
        z.writestr(name, b"x")
    link = zipfile.ZipInfo("docs/root")
    link.external_attr = (0o120777 << 16)
    z.writestr(link, b"/etc")
    climb = zipfile.ZipInfo("docs/sub/up")
    climb.external_attr = (0o120777 << 16)
    z.writestr(climb, b"../../top.txt")
)");
  auto archive = open_archive(dir / "h.zip", std::nullopt);
  ASSERT_TRUE(archive.has_value());
  fs::create_directories(dir / "place/out");
  const auto outcome = run_extract(*archive, std::nullopt, dir / "place/out", false, std::nullopt, Overwrite::Replace,
                                   std::make_shared<JobControl>(), false, 1, "docs");
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "place")) {
    written.push_back(fs::relative(entry.path(), dir / "place").generic_string());
  }
  std::ranges::sort(written);
  // A file named ".." gets a visible name; a backslash is an ordinary character here.
  std::vector<std::string> expected{"out",     "out/abs.txt",      "out/dot.txt",   "out/escape.txt", "out/_..",
                                    "out/sub", "out/sub/deep.txt", "out/twice.txt", "out/..\\..\\win.txt"};
  std::ranges::sort(expected);
  EXPECT_EQ(written, expected);
  // The two links lead out from where they would stand: refused, with a line each.
  EXPECT_EQ(outcome.errors.size(), 2u) << (outcome.errors.empty() ? "" : pt_lines(outcome.errors)[0]);
}

}  // namespace
