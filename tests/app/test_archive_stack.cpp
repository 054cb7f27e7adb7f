// Archives inside archives without a window: going in, up and back out, and
// an archive read again in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/archive_stack.h"

namespace {

OpenArchive archive(const char* path, std::vector<std::string> items) {
  std::vector<ItemFields> fields;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    ItemFields item;
    item.index = i;
    item.path = items[i];
    fields.push_back(std::move(item));
  }
  OpenArchive open;
  open.path = path;
  open.browser = BrowserState(std::move(fields));
  return open;
}

std::uint32_t folder_named(const BrowserState& browser, std::string_view name) {
  for (std::uint32_t id = 0; id < browser.tree().folder_count(); ++id) {
    if (browser.tree().folder(id).name == name) return id;
  }
  ADD_FAILURE() << name;
  return FolderTree::kRoot;
}

TEST(ArchiveStack, InnerArchivesStackUpAndUpAtTheTopBacksOut) {
  std::optional<OpenArchive> current;
  ArchiveStack stack(current);
  stack.show(archive("/a/outer.7z", {"docs/inner.zip"}), false);
  stack.show(archive("/tmp/x/inner.zip", {"sub/c.txt"}), true);
  stack.show(archive("/tmp/y/deep.tar", {"d.txt"}), true);
  ASSERT_EQ(stack.outer().size(), 2u);
  EXPECT_EQ(stack.outer()[0].path, "/a/outer.7z");

  current->browser.open_folder(FolderTree::kRoot);
  stack.go_up();
  EXPECT_EQ(current->path, "/tmp/x/inner.zip") << "up at the top backs out one level";
  current->browser.open_folder(folder_named(current->browser, "sub"));
  stack.go_up();
  EXPECT_EQ(current->path, "/tmp/x/inner.zip") << "inside a folder, up is only the folder";
  EXPECT_EQ(current->browser.current_folder(), FolderTree::kRoot);

  EXPECT_TRUE(stack.close());
  EXPECT_EQ(current->path, "/a/outer.7z");
  stack.go_up();
  EXPECT_TRUE(current) << "the outermost archive stays at its top";
  EXPECT_FALSE(stack.close());
  EXPECT_FALSE(current);
}

TEST(ArchiveStack, BackRetracesTheFoldersThenBacksOutOfAnInnerArchive) {
  std::optional<OpenArchive> current;
  ArchiveStack stack(current);
  stack.show(archive("/a/outer.7z", {"docs/inner.zip", "docs/x.txt"}), false);
  current->browser.open_folder(folder_named(current->browser, "docs"));
  stack.show(archive("/tmp/x/inner.zip", {"sub/c.txt"}), true);
  current->browser.open_folder(folder_named(current->browser, "sub"));
  EXPECT_TRUE(stack.can_go_back());

  EXPECT_TRUE(stack.go_back());
  EXPECT_EQ(current->path, "/tmp/x/inner.zip");
  EXPECT_EQ(current->browser.current_folder(), FolderTree::kRoot);
  EXPECT_TRUE(stack.go_forward());
  EXPECT_EQ(current->browser.tree().path(current->browser.current_folder()), "sub");
  EXPECT_TRUE(stack.go_back());
  EXPECT_TRUE(stack.go_back()) << "before the inner archive's first folder: out to the outer one";
  EXPECT_EQ(current->path, "/a/outer.7z");
  EXPECT_EQ(current->browser.tree().path(current->browser.current_folder()), "docs") << "where it was left";
  EXPECT_TRUE(stack.go_back());
  EXPECT_EQ(current->browser.current_folder(), FolderTree::kRoot);
  EXPECT_FALSE(stack.can_go_back());
  EXPECT_FALSE(stack.go_back()) << "nothing before: the caller goes home";
  EXPECT_TRUE(current) << "the archive stays open";
}

TEST(ArchiveStack, APathBarClickReturnsToThatLevelAndFolder) {
  std::optional<OpenArchive> current;
  ArchiveStack stack(current);
  stack.show(archive("/a/outer.7z", {"docs/inner.zip", "docs/more/x.txt"}), false);
  const std::uint32_t docs = folder_named(current->browser, "docs");
  stack.show(archive("/tmp/x/inner.zip", {"c.txt"}), true);
  stack.show(archive("/tmp/y/deep.tar", {"d.txt"}), true);
  stack.return_to(5, docs);
  EXPECT_EQ(stack.outer().size(), 2u) << "a level that is not there changes nothing";
  stack.return_to(0, docs);
  EXPECT_FALSE(stack.inside());
  EXPECT_EQ(current->path, "/a/outer.7z");
  EXPECT_EQ(current->browser.current_folder(), docs);
}

TEST(ArchiveStack, TheSameArchiveReadAgainKeepsThePlaceAndTheOpenedCopies) {
  std::optional<OpenArchive> current;
  ArchiveStack stack(current);
  stack.show(archive("/a/outer.7z", {"docs/a.txt", "b.txt"}), false);
  const std::uint32_t docs = folder_named(current->browser, "docs");
  current->browser.open_folder(docs);
  current->opened_copies.push_back(OpenedCopy{"docs/a.txt", "/run/u/a.txt", {}, 1});
  stack.show(archive("/a/outer.7z", {"docs/a.txt", "docs/new.txt", "b.txt"}), false);
  EXPECT_EQ(current->browser.current_folder(), folder_named(current->browser, "docs"));
  ASSERT_EQ(current->opened_copies.size(), 1u);

  stack.show(archive("/a/other.7z", {"docs/a.txt"}), false);
  EXPECT_TRUE(current->opened_copies.empty()) << "another archive starts afresh";
  EXPECT_EQ(current->browser.current_folder(), FolderTree::kRoot);
}

}  // namespace
