// What the browser's rows say besides the listing itself: the type text the
// table and Properties share, the totals of a selection, and the column
// widths the user drags and the settings keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/browser/item_type.h"
#include "app/column_widths.h"
#include "app/views/browser_layout.h"
#include "app/windows/properties_window.h"

namespace {

ItemFields file(std::string path, std::uint64_t size, std::uint64_t packed = 0) {
  ItemFields item;
  item.path = std::move(path);
  item.is_dir = item.path.ends_with('/');
  item.size = size;
  item.packed_size = packed;
  return item;
}

BrowserState listing(std::vector<ItemFields> items) {
  for (std::size_t i = 0; i < items.size(); ++i) items[i].index = static_cast<std::uint32_t>(i);
  return BrowserState(Listing(items));
}

BrowserEntry row(const BrowserState& browser, std::string_view name) {
  for (BrowserEntry entry : browser.rows())
    if (browser.entry_name(entry) == name) return entry;
  ADD_FAILURE() << "no row " << name;
  return 0;
}

TEST(ItemType, OneTextForEveryKindInCapitalsForExtensions) {
  ItemFields link = file("link", 0);
  link.is_symlink = true;
  link.link_target = "notes.txt";
  ItemFields hard = file("copy.txt", 0);
  hard.hard_link = "notes.txt";
  ItemFields fifo = file("pipe", 0);
  fifo.special = SpecialKind::Fifo;
  const BrowserState browser =
      listing({file("docs/", 0), file("notes.txt", 5), file("Photo.JpEg", 5), file(".profile", 5), link, hard, fifo});
  const struct {
    std::string_view row;
    std::string type;
  } cases[] = {{"docs", "Folder"}, {"notes.txt", "TXT"},     {"Photo.JpEg", "JPEG"}, {".profile", ""},
               {"link", "Link"},   {"copy.txt", "Hard link"}, {"pipe", std::string(tr(Lang::En, "kind_fifo"))}};
  for (const auto& c : cases) EXPECT_EQ(item_type_text(browser, row(browser, c.row), Lang::En), c.type) << c.row;
  EXPECT_EQ(item_type_text(browser, row(browser, "copy.txt"), Lang::Pt), "Link físico");
}

TEST(SelectionTotals, EachItemCountsOnceHoweverItWasChosen) {
  BrowserState browser = listing({file("docs/", 0), file("docs/a.txt", 100, 40), file("docs/deep/b.txt", 50, 20),
                                  file("c.txt", 7, 3)});
  EXPECT_EQ(selection_totals(browser, std::vector{row(browser, "c.txt")}), (SelectionTotals{1, 0, 7, 3}));
  // The folder with what it holds, its implied subfolder included.
  EXPECT_EQ(selection_totals(browser, std::vector{row(browser, "docs"), row(browser, "c.txt")}),
            (SelectionTotals{3, 2, 157, 63}));
  // In the flat list a folder and a file inside it can both be chosen.
  browser.set_flat(true);
  EXPECT_EQ(selection_totals(browser, std::vector{row(browser, "docs/"), row(browser, "docs/a.txt")}),
            (SelectionTotals{2, 2, 150, 60}));
}

TEST(ColumnWidths, AnEdgeFollowsThePointerWithinTheColumnsLimits) {
  constexpr float kCard = 1000.0f;  // the name column is 440 wide at the defaults
  const BrowserColumnWidths defaults;
  const struct {
    std::size_t edge;
    float dx;
    BrowserColumnWidths expected;
  } cases[] = {
      // Left widens the column after the edge, right narrows it.
      {0, -30.0f, {120.0f, 110.0f, 110.0f, 150.0f}},
      {1, 20.0f, {90.0f, 90.0f, 110.0f, 150.0f}},
      {3, -50.0f, {90.0f, 110.0f, 110.0f, 200.0f}},
      // Never narrower than the column's least width...
      {2, 500.0f, {90.0f, 110.0f, kBrowserColumnsLeast.packed, 150.0f}},
      // ...nor wider than the name column can give (440 - 200).
      {0, -1000.0f, {330.0f, 110.0f, 110.0f, 150.0f}},
      // No such edge.
      {4, 10.0f, defaults},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drag_browser_column_edge(defaults, c.edge, c.dx, kCard), c.expected) << c.edge << " " << c.dx;

  // The dragged edge stays under the pointer: the columns after it keep their places.
  const BrowserColumns before = browser_columns(0.0f, kCard);
  const BrowserColumns after = browser_columns(0.0f, kCard, drag_browser_column_edge(defaults, 1, -25.0f, kCard));
  EXPECT_FLOAT_EQ(after.edges[1], before.edges[1] - 25.0f);
  EXPECT_FLOAT_EQ(after.edges[2], before.edges[2]);
  EXPECT_FLOAT_EQ(after.modified_left, before.modified_left);
}

TEST(ColumnWidths, TheSettingsKeepOnlyChangedColumnsAndOddValuesAreBroughtIntoReason) {
  BrowserColumnWidths dragged;
  dragged.size = 141.4f;
  const auto stored = stored_column_widths(dragged);
  EXPECT_EQ(stored, (std::map<std::string, std::uint32_t>{{"size", 141}}));
  EXPECT_FLOAT_EQ(column_widths_from(stored).size, 141.0f);
  EXPECT_EQ(column_widths_from({}), BrowserColumnWidths{});
  const BrowserColumnWidths odd = column_widths_from({{"type", 0}, {"modified", 4000000000u}, {"zoom", 3}});
  EXPECT_FLOAT_EQ(odd.type, kBrowserColumnsLeast.type);
  EXPECT_FLOAT_EQ(odd.modified, kBrowserColumnMost);
  EXPECT_FLOAT_EQ(odd.size, BrowserColumnWidths{}.size);
}

}  // namespace
