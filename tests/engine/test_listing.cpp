// The compact listing: every field comes back as it went in, link fields set
// later and renamed copies leave the listings they came from alone, and
// moves and iterators hold up.
#include "engine/listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

ItemFields named(std::string path, std::uint32_t index) {
  ItemFields item;
  item.path = std::move(path);
  item.index = index;
  return item;
}

// Five items that differ in what they set: a folder, a file with sizes, times and permissions, a
// symbolic link, a hard link and an item without a name. The tests address them by position, 0 to
// 4, so a new item belongs at the end.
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
  // 5,000,000,000 needs more than 32 bits, while the packed 4,000,000,000 still fits an unsigned
  // 32-bit value but not a signed one.
  full.size = 5'000'000'000ull;
  full.packed_size = 4'000'000'000ull;
  full.modified = 133'500'000'000'000'000ull;
  full.encrypted = true;
  full.permissions = 0644u;
  full.created = 133'400'000'000'000'000ull;
  full.accessed = 133'600'000'000'000'000ull;

  // Index 7 at position 2 breaks the run in which index and position agree, so a listing that
  // derived one from the other would fail here.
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
    // An item's offset is where its path starts in all_paths, which joins the paths without a
    // separator. "docs/" has 5 bytes, so item 1 starts at 5; "docs/readme.txt" has 15, so item 2
    // starts at 20.
    EXPECT_EQ(listing.path_offset(i), all.size());
    all += items[i].path;
  }
  EXPECT_EQ(listing.all_paths(), all);
  const ArchiveItem link = listing[2];
  EXPECT_EQ(link.link_target, "readme.txt");
  EXPECT_EQ(link.crc, 0u) << "a zero CRC is still a CRC";
  EXPECT_FALSE(listing[4].crc.has_value());
  // The search compares the index member, not the position: 7 finds the item at position 2.
  EXPECT_EQ(std::ranges::find(listing, 7u, &ArchiveItem::index)->path, "docs/link");
}

TEST(Listing, ManyDistinctMethodsKeepTheirTexts) {
  // 70,000 different methods are more than a 16-bit number can tell apart (65,536), so a listing
  // that numbered them that narrowly would mix up their texts.
  std::vector<ItemFields> items(70'000);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].path = "f" + std::to_string(i);
    items[i].method = "LZMA:" + std::to_string(i);
  }
  const Listing listing(items);
  // The first and last items, both sides of 64, and the two highest positions that fit in 16 bits,
  // 65,534 and 65,535.
  for (const std::size_t i : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{65534}, std::size_t{65535},
                              std::size_t{69999}}) {
    EXPECT_EQ(listing[i].method, items[i].method);
    EXPECT_EQ(listing.path(i), items[i].path) << "paths across the blocks of offsets";
  }
}

TEST(Listing, ChangesLeaveTheListingsThatShareOrCameBeforeAlone) {
  const Listing original(sample());
  // A view taken before stays whole: the store it points into never changes.
  const ArchiveItem seen = original[2];
  // Changes name items by position, not by index: position 2 is the link whose index is 7.
  const Listing linked = original.with_links({{.position = 1, .link_target = std::nullopt, .hard_link = "docs/link"},
                                              {.position = 2, .link_target = "elsewhere", .hard_link = std::nullopt}});
  EXPECT_EQ(seen.link_target, "readme.txt");
  EXPECT_EQ(linked.all_paths().data(), original.all_paths().data()) << "the names are shared, not copied";
  EXPECT_EQ(linked[1].hard_link, "docs/link");
  EXPECT_EQ(linked[1].created, sample()[1].created) << "the other side fields stay";
  EXPECT_EQ(linked[2].link_target, "elsewhere");
  EXPECT_EQ(original[1].hard_link, "");
  EXPECT_EQ(original[2].link_target, "readme.txt");

  // Only positions 0 and 3 get new names. Position 1 keeps "docs/readme.txt" although its folder
  // at 0 becomes "Docs/", so a caller that renames a folder has to list its contents too.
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

TEST(Listing, MovedFromIsEmptyAndIteratorsOutliveTheirListing) {
  Listing first(sample());
  // Taken before the move and read after it, so it must not depend on the object named first.
  const Listing::Iterator link = first.begin() + 2;
  Listing second = std::move(first);
  EXPECT_EQ(first.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from listing is empty
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(std::distance(first.begin(), first.end()), 0);
  EXPECT_EQ(link->path, "docs/link") << "the iterator holds the store, which moved along";

  // A separate Listing object, destroyed before last is read: an iterator that pointed back at the
  // Listing it came from would dangle here.
  std::optional<Listing> held(second);
  const Listing::Iterator last = held->end() - 1;
  held.reset();
  EXPECT_EQ((*last).path, "[4]") << "a copy keeps the store alive";

  Listing assigned;
  assigned = std::move(second);
  EXPECT_EQ(second.size(), 0u);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(assigned.size(), sample().size());
}

TEST(Listing, IteratorClaimsOnlyWhatItIs) {
  using Iterator = Listing::Iterator;
  // Items are made on the fly: random access in C++20 terms, but no
  // references, so only an input iterator to code written for references.
  static_assert(std::random_access_iterator<Iterator>);
  static_assert(std::ranges::random_access_range<Listing>);
  // Older algorithms choose their path by this tag, and a forward iterator in their terms has to
  // return a real reference, which an item built on the fly cannot give.
  EXPECT_TRUE((std::is_same_v<std::iterator_traits<Iterator>::iterator_category, std::input_iterator_tag>));
  const Listing listing(sample());
  const std::vector<ArchiveItem> copied(listing.begin(), listing.end());
  ASSERT_EQ(copied.size(), listing.size());
  EXPECT_EQ(copied[3].hard_link, "docs/readme.txt");
}

TEST(Listing, ColumnsWidenWithoutLosingEarlierValues) {
  // Each field stored as narrow as its values allow: a later, wider value
  // (or an earlier time, or an index out of step) must leave the earlier ones whole.
  struct Case {
    std::uint64_t size;
    std::uint64_t modified;
    std::uint32_t index;
    std::optional<std::uint32_t> crc;
  };
  // The sizes outgrow one byte at 300, two at 70,000 and four at 5,000,000,000, reach the 64-bit
  // maximum, then drop back to 2. The third time lies just below the first two, and the next is 0.
  // The index leaves its position at 9, and the missing CRCs stand at both ends.
  const Case cases[] = {
      {0, 133'000'000'000'000'000ull, 0, std::nullopt},
      {1, 133'000'000'000'000'000ull, 1, 0u},
      {300, 132'999'999'999'999'999ull, 2, 0xFFu},
      {70'000, 0, 9, 0x1'0000u},
      {5'000'000'000ull, 133'500'000'000'000'000ull, 4, 0xFFFF'FFFFu},
      {0xFFFF'FFFF'FFFF'FFFFull, 1, 0xFFFF'FFFFu, 7u},
      {2, 133'000'000'000'000'000ull, 3, std::nullopt},
  };
  std::vector<ItemFields> items;
  for (const Case& c : cases) {
    ItemFields item = named("f" + std::to_string(items.size()), c.index);
    item.size = c.size;
    // Halving makes the packed size outgrow a width at other items than the size does: 300 needs
    // two bytes, its half, 150, only one.
    item.packed_size = c.size / 2;
    item.modified = c.modified;
    item.crc = c.crc;
    // Odd positions have permissions and even ones have none, so a value that slipped to a
    // neighbour would show.
    item.permissions = items.size() % 2 ? std::optional(0644u) : std::nullopt;
    items.push_back(std::move(item));
  }
  const Listing listing(items);
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(listing.fields(i), items[i]) << i;
}
