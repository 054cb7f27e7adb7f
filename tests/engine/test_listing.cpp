// The compact listing: every field comes back as it went in, link fields set
// later and renamed copies leave the listings they came from alone.
#include "engine/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

ItemFields named(std::string path, std::uint32_t index) {
  ItemFields item;
  item.path = std::move(path);
  item.index = index;
  return item;
}

std::vector<ItemFields> sample() {
  std::vector<ItemFields> items;
  items.push_back(named("docs/", 0));
  items.back().is_dir = true;
  items.back().modified = 1;
  items.back().permissions = 0755u;

  items.push_back(named("docs/readme.txt", 1));
  ItemFields& full = items.back();
  full.method = "Deflate";
  full.crc = 0xDEADBEEFu;
  full.size = 5'000'000'000ull;
  full.packed_size = 4'000'000'000ull;
  full.modified = 133'500'000'000'000'000ull;
  full.encrypted = true;
  full.permissions = 0644u;
  full.created = 133'400'000'000'000'000ull;
  full.accessed = 133'600'000'000'000'000ull;

  items.push_back(named("docs/link", 7));
  items.back().method = "Store";
  items.back().crc = 0u;
  items.back().is_symlink = true;
  items.back().link_target = "readme.txt";

  items.push_back(named("docs/again", 3));
  items.back().method = "Deflate";
  items.back().hard_link = "docs/readme.txt";

  items.push_back(named("[4]", 4));
  items.back().unnamed = true;
  return items;
}

}  // namespace

TEST(Listing, EveryFieldComesBackAsItWentIn) {
  const std::vector<ItemFields> items = sample();
  const Listing listing(items);
  ASSERT_EQ(listing.size(), items.size());
  std::string all;
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(listing.fields(i), items[i]) << items[i].path;
    EXPECT_EQ(listing.path(i), items[i].path);
    EXPECT_EQ(listing.is_dir(i), items[i].is_dir);
    EXPECT_EQ(listing.path_offset(i), all.size());
    all += items[i].path;
  }
  EXPECT_EQ(listing.all_paths(), all);
  const ArchiveItem link = listing[2];
  EXPECT_EQ(link.link_target, "readme.txt");
  EXPECT_EQ(link.crc, 0u) << "a zero CRC is still a CRC";
  EXPECT_FALSE(listing[4].crc.has_value());
  EXPECT_EQ(std::ranges::find(listing, 7u, &ArchiveItem::index)->path, "docs/link");
}

TEST(Listing, ManyDistinctMethodsKeepTheirTexts) {
  std::vector<ItemFields> items(70'000);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].path = "f" + std::to_string(i);
    items[i].method = "LZMA:" + std::to_string(i);
  }
  const Listing listing(items);
  for (const std::size_t i : {std::size_t{0}, std::size_t{65534}, std::size_t{65535}, std::size_t{69999}}) EXPECT_EQ(listing[i].method, items[i].method);
}

TEST(Listing, ChangesLeaveTheListingsThatShareOrCameBeforeAlone) {
  const Listing original(sample());
  Listing linked = original;
  linked.set_links({{.position = 1, .link_target = std::nullopt, .hard_link = "docs/link"},
                    {.position = 2, .link_target = "elsewhere", .hard_link = std::nullopt}});
  EXPECT_EQ(linked[1].hard_link, "docs/link");
  EXPECT_EQ(linked[1].created, sample()[1].created) << "the other side fields stay";
  EXPECT_EQ(linked[2].link_target, "elsewhere");
  EXPECT_EQ(original[1].hard_link, "");
  EXPECT_EQ(original[2].link_target, "readme.txt");

  const std::vector<Listing::Names> names{{.position = 0, .path = "Docs/", .link_target = "", .hard_link = ""},
                                          {.position = 3, .path = "Docs/again", .link_target = "",
                                           .hard_link = "Docs/readme.txt"}};
  const Listing renamed = original.renamed(names);
  EXPECT_EQ(renamed.path(0), "Docs/");
  EXPECT_EQ(renamed.path(1), "docs/readme.txt");
  EXPECT_EQ(renamed[3].hard_link, "Docs/readme.txt");
  EXPECT_EQ(renamed[3].size, original[3].size);
  EXPECT_EQ(renamed[2].link_target, "readme.txt");
  EXPECT_EQ(renamed.path(4), "[4]");
  EXPECT_EQ(original.path(0), "docs/");
  EXPECT_EQ(original[3].hard_link, "docs/readme.txt");
}
