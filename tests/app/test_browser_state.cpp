// The browser's listing: folders, sorting, filter, selection, the keyboard
// cursor and the marks of an item.
#include "app/browser/browser_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/browser/natural_order.h"

namespace {

struct Fixture {
  const char* path;
  std::uint64_t size = 0;
  std::uint64_t modified = 0;
};

BrowserState listing(const std::vector<Fixture>& fixtures) {
  std::vector<ItemFields> items;
  for (std::size_t i = 0; i < fixtures.size(); ++i) {
    ItemFields item;
    item.path = fixtures[i].path;
    item.is_dir = item.path.ends_with('/');
    item.index = static_cast<std::uint32_t>(i);
    item.size = fixtures[i].size;
    item.packed_size = fixtures[i].size / 2;
    item.modified = fixtures[i].modified;
    items.push_back(item);
  }
  return BrowserState(std::move(items));
}

BrowserState listing(const std::vector<std::string>& paths) {
  std::vector<Fixture> fixtures;
  for (const std::string& path : paths) fixtures.push_back({path.c_str(), 10});
  return listing(fixtures);
}

std::vector<std::string> shown(const BrowserState& browser) {
  std::vector<std::string> names;
  for (BrowserEntry entry : browser.rows()) {
    names.emplace_back(browser.entry_name(entry));
    if (browser.entry_is_folder(entry) && !browser.rows_show_paths()) names.back() += "/";
  }
  return names;
}

// The row named `name`; fails the test when there is none.
BrowserEntry row(const BrowserState& browser, std::string_view name) {
  for (BrowserEntry entry : browser.rows()) {
    if (browser.entry_name(entry) == name) return entry;
  }
  ADD_FAILURE() << "no row " << name;
  return 0;
}

void enter(BrowserState& browser, std::string_view folder) {
  const auto opened = browser.folder_to_open(row(browser, folder));
  ASSERT_TRUE(opened) << folder;
  browser.open_folder(*opened);
}

using Names = std::vector<std::string>;
using Indices = std::vector<std::uint32_t>;

TEST(BrowserState, FoldersImpliedByDeeperPathsAreFoldersWithTheirTotals) {
  BrowserState browser = listing(std::vector<Fixture>{
      {"docs/guide/intro.md", 100},
      {"top.txt", 1},
      {"docs/readme.txt", 20},
      {"src/", 0},
      {"src/main.cpp", 5},
      {"./dot/x", 3},
      {"win\\path\\a.txt", 7},
      {"zz.txt", 2},  // the top's items in two runs
  });
  EXPECT_EQ(shown(browser), (Names{"docs/", "dot/", "src/", "win/", "top.txt", "zz.txt"}));
  EXPECT_EQ(browser.total_size(), 138u);

  const TreeFolder& docs = browser.tree().folder(*browser.folder_to_open(row(browser, "docs")));
  EXPECT_EQ(docs.files, 2u);
  EXPECT_EQ(docs.folders, 1u);
  EXPECT_EQ(docs.size, 120u);
  EXPECT_EQ(docs.item, FolderTree::kNoItem) << "implied, no item of its own";
  EXPECT_NE(browser.tree().folder(*browser.folder_to_open(row(browser, "src"))).item, FolderTree::kNoItem);

  enter(browser, "docs");
  EXPECT_EQ(shown(browser), (Names{"guide/", "readme.txt"}));
  EXPECT_EQ(browser.tree().path(browser.current_folder()), "docs");
  enter(browser, "guide");
  EXPECT_EQ(shown(browser), (Names{"intro.md"}));
  EXPECT_EQ(browser.tree().path(browser.current_folder()), "docs/guide");
  EXPECT_TRUE(browser.go_up());
  EXPECT_TRUE(browser.go_up());
  EXPECT_FALSE(browser.go_up()) << "already at the top";
  enter(browser, "win");
  enter(browser, "path");
  EXPECT_EQ(shown(browser), (Names{"a.txt"}));

  browser.set_flat(true);
  EXPECT_EQ(browser.rows().size(), 8u) << "the flat list shows every item with its path";
  EXPECT_EQ(shown(browser).front(), "src/") << "folders first";
}

TEST(BrowserState, PathsThatClimbOutShowWholeAtTheTop) {
  BrowserState browser = listing(Names{"../../etc/x.sh", "/abs/readme.txt", "a/../../b.txt", "ok/a..b.txt"});
  EXPECT_EQ(shown(browser), (Names{"ok/", "../../etc/x.sh", "/abs/readme.txt", "a/../../b.txt"}));
  enter(browser, "ok");
  EXPECT_EQ(shown(browser), (Names{"a..b.txt"}));
}

TEST(BrowserState, NaturalOrderComparesNumbersAsNumbers) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"note_2", "note_10"},   {"note_9.txt", "note_10.txt"}, {"a", "B"},           {"B", "c"},
      {"file1", "file1a"},     {"x2y9", "x2y10"},             {"v1.9", "v1.10"},    {"007", "8"},
      {"page 1", "page 01"},   {"ABC", "abc"},                {"a", "a0"},          {"2019", "100000"},
      {"img_099", "img_100"},  {"Zeta", "zeta2"},              {"", "a"},            {"α", "β"},
  };
  const auto key = [](std::string_view name) {
    std::string made;
    append_natural_key(name, made);
    return made;
  };
  for (const auto& c : cases) {
    EXPECT_LT(natural_compare(c.before, c.after), 0) << c.before << " < " << c.after;
    EXPECT_GT(natural_compare(c.after, c.before), 0) << c.after << " > " << c.before;
    // Sort keys agree, leaving only case and leading zeros to the names.
    EXPECT_LE(key(c.before), key(c.after)) << c.before << " < " << c.after;
  }
  EXPECT_EQ(natural_compare("same_10", "same_10"), 0);
}

TEST(BrowserState, EveryColumnSortsBothWaysWithFoldersFirst) {
  BrowserState browser = listing(std::vector<Fixture>{
      {"note_10.txt", 5, 300},
      {"b_dir/", 0, 100},
      {"note_2.md", 50, 100},
      {"a_dir/x", 7, 0},
      {"note_1.TXT", 5, 200},
      {"z.bin", 500, 50},
  });
  const struct {
    SortColumn column;
    Names ascending;
    Names descending;
  } cases[] = {
      {SortColumn::Name, {"a_dir/", "b_dir/", "note_1.TXT", "note_2.md", "note_10.txt", "z.bin"},
       {"b_dir/", "a_dir/", "z.bin", "note_10.txt", "note_2.md", "note_1.TXT"}},
      // equal keys keep the name order both ways
      {SortColumn::Size, {"b_dir/", "a_dir/", "note_1.TXT", "note_10.txt", "note_2.md", "z.bin"},
       {"a_dir/", "b_dir/", "z.bin", "note_2.md", "note_1.TXT", "note_10.txt"}},
      {SortColumn::Type, {"a_dir/", "b_dir/", "z.bin", "note_2.md", "note_1.TXT", "note_10.txt"},
       {"a_dir/", "b_dir/", "note_1.TXT", "note_10.txt", "note_2.md", "z.bin"}},
      {SortColumn::Modified, {"a_dir/", "b_dir/", "z.bin", "note_2.md", "note_1.TXT", "note_10.txt"},
       {"b_dir/", "a_dir/", "note_10.txt", "note_1.TXT", "note_2.md", "z.bin"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.column));
    if (browser.sort_column() != c.column) browser.sort_by(c.column);
    ASSERT_TRUE(browser.sort_ascending()) << "a new column starts ascending";
    EXPECT_EQ(shown(browser), c.ascending);
    browser.sort_by(c.column);
    ASSERT_FALSE(browser.sort_ascending()) << "the same column again turns round";
    EXPECT_EQ(shown(browser), c.descending);
  }
}

TEST(BrowserState, ClicksSelectAsTheRulesSay) {
  BrowserState browser = listing(Names{"a", "b", "c", "d"});
  const BrowserEntry a = row(browser, "a"), b = row(browser, "b"), c = row(browser, "c"), d = row(browser, "d");
  const struct {
    BrowserEntry entry;
    SelectHow how;
    Indices after;
  } clicks[] = {
      {a, SelectHow::Plain, {0}},      // a plain click selects
      {b, SelectHow::Plain, {1}},      // a plain click elsewhere moves the selection
      {b, SelectHow::Plain, {}},       // a plain click on the only selected row clears it
      {a, SelectHow::Toggle, {0}},     // Ctrl adds
      {c, SelectHow::Toggle, {0, 2}},  // and adds again
      {a, SelectHow::Toggle, {2}},     // Ctrl on a selected row removes it
      {b, SelectHow::Toggle, {1, 2}},  //
      {b, SelectHow::Plain, {1}},      // a plain click on one of several keeps only it
      {d, SelectHow::Range, {1, 2, 3}},  // Shift: from the anchor
      {a, SelectHow::Range, {0, 1}},     // the anchor stays where it was
  };
  for (std::size_t i = 0; i < std::size(clicks); ++i) {
    browser.click(clicks[i].entry, clicks[i].how);
    EXPECT_EQ(browser.selected_items(), clicks[i].after) << "click " << i;
    EXPECT_EQ(browser.selected_count(), clicks[i].after.size());
  }
}

// What the count says is what is highlighted: a move that hides rows takes
// them out of the selection, so nothing unseen is extracted.
TEST(BrowserState, TheSelectionHoldsOnlyRowsInView) {
  BrowserState browser = listing(Names{"big/1.txt", "big/2.txt", "big/sub/3.txt", "keep/a.txt", "keep/b.txt",
                                       "top.txt", "other.md"});
  const auto keep = *browser.folder_to_open(row(browser, "keep"));
  const struct {
    const char* move;
    std::function<void(BrowserState&)> act;
    Indices selected;
  } moves[] = {
      {"click a folder", [](BrowserState& b) { b.click(row(b, "big"), SelectHow::Plain); }, {0, 1, 2}},
      {"enter it (a double click's end)", [](BrowserState& b) { enter(b, "big"); }, {}},
      {"click a file inside", [](BrowserState& b) { b.click(row(b, "1.txt"), SelectHow::Plain); }, {0}},
      {"up: the folder left is the selection", [](BrowserState& b) { b.go_up(); }, {0, 1, 2}},
      {"two files at the top",
       [](BrowserState& b) {
         b.click(row(b, "top.txt"), SelectHow::Plain);
         b.click(row(b, "other.md"), SelectHow::Toggle);
       },
       {5, 6}},
      {"sorting keeps it", [](BrowserState& b) { b.sort_by(SortColumn::Size); }, {5, 6}},
      {"a filter hiding one", [](BrowserState& b) { b.set_filter("TOP"); }, {5}},
      {"the filter cleared", [](BrowserState& b) { b.set_filter(""); }, {5}},
      {"the flat list keeps what it shows", [](BrowserState& b) { b.set_flat(true); }, {5}},
      {"a deep file added", [](BrowserState& b) { b.click(row(b, "keep/a.txt"), SelectHow::Toggle); }, {3, 5}},
      {"a filter showing only it", [](BrowserState& b) { b.set_filter("keep/"); }, {3}},
      {"back to the top folder", [](BrowserState& b) { b.set_filter(""); b.set_flat(false); }, {}},
      {"everything at the top", [](BrowserState& b) { b.select_all(); }, {0, 1, 2, 3, 4, 5, 6}},
      {"a path bar click", [keep](BrowserState& b) { b.open_folder(keep); }, {}},
      {"a file there", [](BrowserState& b) { b.click(row(b, "b.txt"), SelectHow::Plain); }, {4}},
      {"back: on the folder left", [](BrowserState& b) { b.go_back(); }, {3, 4}},
      {"forward", [](BrowserState& b) { b.go_forward(); }, {}},
      {"the folder on screen clicked again", [keep](BrowserState& b) {
         b.click(row(b, "a.txt"), SelectHow::Plain);
         b.open_folder(keep);
       }, {3}},
  };
  for (const auto& move : moves) {
    move.act(browser);
    EXPECT_EQ(browser.selected_items(), move.selected) << move.move;
    std::size_t highlighted = 0;
    for (BrowserEntry entry : browser.rows()) highlighted += browser.is_selected(entry) ? 1 : 0;
    EXPECT_EQ(browser.selected_count(), highlighted) << move.move << ": the count is what is highlighted";
  }
}

TEST(BrowserState, ASelectedFolderStandsForEverythingUnderIt) {
  BrowserState browser = listing(Names{"docs/", "docs/a.txt", "docs/sub/b.txt", "implied/x/y.txt",
                                       "implied/z.txt", "docs2/c.txt", "top.txt"});
  browser.click(row(browser, "docs"), SelectHow::Plain);
  EXPECT_EQ(browser.selected_items(), (Indices{0, 1, 2})) << "not docs2, whose name only starts the same";
  browser.click(row(browser, "implied"), SelectHow::Plain);
  EXPECT_EQ(browser.selected_items(), (Indices{3, 4}));
  browser.click(row(browser, "docs"), SelectHow::Plain);
  browser.set_filter("docs/");
  browser.click(row(browser, "docs/a.txt"), SelectHow::Toggle);
  EXPECT_EQ(browser.selected_items(), (Indices{0, 1, 2})) << "an item inside a selected folder adds nothing twice";
  browser.set_filter("");

  // The folder's own item and the folder are one selection in both views.
  browser.clear_selection();
  browser.set_flat(true);
  browser.click(row(browser, "docs/"), SelectHow::Plain);
  browser.set_flat(false);
  browser.go_up();
  browser.open_folder(FolderTree::kRoot);
  EXPECT_TRUE(browser.is_selected(row(browser, "docs")));
  EXPECT_EQ(browser.selected_items(), (Indices{0, 1, 2}));
}

TEST(BrowserState, TheFilterSearchesTheWholeArchiveAndClearingItReturnsToTheFolder) {
  BrowserState browser = listing(Names{"docs/readme.txt", "docs/Guide.PDF", "Árvore/ÍNDICE.md", "src/main.cpp"});
  enter(browser, "src");
  const struct {
    const char* filter;
    Names expected;
  } cases[] = {
      {"TXT", {"docs/readme.txt"}},
      {"docs/", {"docs/Guide.PDF", "docs/readme.txt"}},
      {"árvore/índice", {"Árvore/ÍNDICE.md"}},
      {"ÁRVORE", {"Árvore/ÍNDICE.md"}},
      {"nothing like it", {}},
      {"txtdocs", {}},  // the end of one path and the start of the next
      {"CPP", {"src/main.cpp"}},  // at the very end of the listing's text
      {"main.cppx", {}},
      {"", {"main.cpp"}},
  };
  for (const auto& c : cases) {
    browser.set_filter(c.filter);
    EXPECT_EQ(browser.filter(), c.filter) << "the field keeps what was typed";
    EXPECT_EQ(shown(browser), c.expected) << "filter \"" << c.filter << "\"";
  }
  EXPECT_EQ(browser.tree().path(browser.current_folder()), "src");
}

TEST(BrowserState, TheCursorMovesSelectsAndExtendsLikeAFileManager) {
  BrowserState browser = listing(Names{"r0", "r1", "r2", "r3", "r4", "r5", "r6"});
  browser.set_page_rows(3);
  const struct {
    CursorMove move;
    SelectHow how;
    const char* cursor;
    Indices selected;
  } steps[] = {
      {CursorMove::Down, SelectHow::Plain, "r0", {0}},  // the first key lands on the first row
      {CursorMove::Down, SelectHow::Plain, "r1", {1}},
      {CursorMove::Down, SelectHow::Range, "r2", {1, 2}},
      {CursorMove::PageDown, SelectHow::Range, "r5", {1, 2, 3, 4, 5}},
      {CursorMove::Up, SelectHow::Toggle, "r4", {1, 2, 3, 4, 5}},  // Ctrl moves the cursor alone
      {CursorMove::End, SelectHow::Plain, "r6", {6}},
      {CursorMove::Down, SelectHow::Plain, "r6", {6}},  // stays on the last row
      {CursorMove::PageUp, SelectHow::Plain, "r3", {3}},
      {CursorMove::Home, SelectHow::Range, "r0", {0, 1, 2, 3}},
      {CursorMove::Up, SelectHow::Plain, "r0", {0}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    browser.move_cursor(steps[i].move, steps[i].how);
    ASSERT_TRUE(browser.cursor());
    EXPECT_EQ(browser.entry_name(*browser.cursor()), steps[i].cursor) << "step " << i;
    EXPECT_EQ(browser.selected_items(), steps[i].selected) << "step " << i;
  }
  EXPECT_TRUE(browser.take_scroll_request());
  EXPECT_FALSE(browser.take_scroll_request()) << "once per move";

  browser.move_cursor(CursorMove::Down, SelectHow::Toggle);
  browser.toggle_at_cursor();
  EXPECT_EQ(browser.selected_items(), (Indices{0, 1}));
  browser.select_all();
  EXPECT_EQ(browser.selected_count(), 7u);

  // Escape: the filter first, then the selection.
  browser.set_filter("r1");
  EXPECT_TRUE(browser.clear_filter_or_selection());
  EXPECT_EQ(browser.filter(), "");
  EXPECT_EQ(browser.selected_count(), 1u) << "the rows the filter hid left the selection";
  EXPECT_TRUE(browser.clear_filter_or_selection());
  EXPECT_EQ(browser.selected_count(), 0u);
  EXPECT_FALSE(browser.clear_filter_or_selection());
}

TEST(BrowserState, GoingUpPutsTheCursorOnTheFolderJustLeft) {
  BrowserState browser = listing(Names{"a/1", "b/2", "c/3"});
  enter(browser, "b");
  browser.go_up();
  ASSERT_TRUE(browser.cursor());
  EXPECT_EQ(browser.entry_name(*browser.cursor()), "b");
  browser.move_cursor(CursorMove::Down, SelectHow::Plain);
  EXPECT_EQ(browser.entry_name(*browser.cursor()), "c");
}

TEST(BrowserState, BackAndForwardRetraceTheFoldersVisited) {
  BrowserState browser = listing(Names{"a/b/c/1.txt", "a/2.txt", "d/3.txt"});
  const auto folder_of = [&](const char* path) { return *browser.tree().find(path); };
  const std::uint32_t d = folder_of("d");
  const struct {
    const char* move;
    std::function<bool(BrowserState&)> act;
    bool moved;
    const char* folder;
    const char* cursor;  // "" for none
    bool can_back, can_forward;
  } moves[] = {
      {"nothing to go back to", [](BrowserState& b) { return b.go_back(); }, false, "", "", false, false},
      {"enter a", [](BrowserState& b) { enter(b, "a"); return true; }, true, "a", "", true, false},
      {"enter b", [](BrowserState& b) { enter(b, "b"); return true; }, true, "a/b", "", true, false},
      {"up counts as a step", [](BrowserState& b) { return b.go_up(); }, true, "a", "b", true, false},
      {"back into b", [](BrowserState& b) { return b.go_back(); }, true, "a/b", "", true, true},
      {"back to a, on the folder left", [](BrowserState& b) { return b.go_back(); }, true, "a", "b", true, true},
      {"back to the top", [](BrowserState& b) { return b.go_back(); }, true, "", "a", false, true},
      {"at the start", [](BrowserState& b) { return b.go_back(); }, false, "", "a", false, true},
      {"forward to a", [](BrowserState& b) { return b.go_forward(); }, true, "a", "", true, true},
      {"a path bar click forgets what was ahead", [d](BrowserState& b) { b.open_folder(d); return true; }, true,
       "d", "", true, false},
      {"nothing ahead", [](BrowserState& b) { return b.go_forward(); }, false, "d", "", true, false},
      {"the folder on screen again is no step", [d](BrowserState& b) { b.open_folder(d); return b.go_back(); }, true,
       "a", "", true, true},
      {"back to the top, on the folder left", [](BrowserState& b) { return b.go_back(); }, true, "", "a", false, true},
  };
  for (const auto& move : moves) {
    EXPECT_EQ(move.act(browser), move.moved) << move.move;
    EXPECT_EQ(browser.tree().path(browser.current_folder()), move.folder) << move.move;
    const std::string cursor = browser.cursor() ? std::string(browser.entry_name(*browser.cursor())) : "";
    EXPECT_EQ(cursor, move.cursor) << move.move;
    EXPECT_EQ(browser.can_go_back(), move.can_back) << move.move;
    EXPECT_EQ(browser.can_go_forward(), move.can_forward) << move.move;
  }

  // Read again after a change (an edit), the history keeps the folders still
  // there and drops the rest.
  BrowserState visited = listing(Names{"a/b/c/1.txt", "a/2.txt", "d/3.txt"});
  enter(visited, "d");
  visited.go_up();
  enter(visited, "a");
  enter(visited, "b");
  BrowserState changed = listing(Names{"a/b/c/1.txt", "a/2.txt"});
  changed.keep_place_of(visited);
  EXPECT_EQ(changed.tree().path(changed.current_folder()), "a/b");
  ASSERT_TRUE(changed.go_back());
  EXPECT_EQ(changed.tree().path(changed.current_folder()), "a");
  ASSERT_TRUE(changed.go_back());
  EXPECT_EQ(changed.tree().path(changed.current_folder()), "") << "d is gone: its step with it";
  EXPECT_FALSE(changed.go_back());
}

TEST(BrowserState, TypingANameGoesToTheNextRowThatStartsSo) {
  BrowserState browser = listing(Names{"alpha", "Beta", "beta2", "Bravo", "charlie", "Ábaco", "ábside", "zeta/x"});
  using Ms = std::chrono::milliseconds;
  const TypeAhead::Clock::time_point t0{};
  const struct {
    const char* typed;
    int at_ms;
    const char* cursor;
  } steps[] = {
      {"b", 0, "Beta"},        // case folded, from the top without a cursor
      {"b", 200, "beta2"},     // the same letter again: the next one
      {"b", 400, "Bravo"},
      {"b", 600, "Beta"},      // and round
      {"c", 2000, "charlie"},  // after a pause: a new start
      {"b", 3500, "Beta"},     // round past the end
      {"r", 3700, "Bravo"},    // "br": the first row from the cursor on
      {"x", 5000, "Bravo"},    // no name starts so: the cursor stays
      {"á", 7000, "Ábaco"},
      {"BS", 7100, "ábside"},  // several letters in one frame
      {"Z", 9000, "zeta"},     // folders too
      {" ", 11000, "zeta"},    // a space starts no name
  };
  for (const auto& step : steps) {
    browser.type_ahead(step.typed, t0 + Ms(step.at_ms));
    ASSERT_TRUE(browser.cursor()) << step.typed;
    EXPECT_EQ(browser.entry_name(*browser.cursor()), step.cursor) << "typed " << step.typed << " at " << step.at_ms;
    EXPECT_TRUE(browser.is_selected(*browser.cursor())) << "the row found is the selection";
    EXPECT_EQ(browser.selected_count(), 1u);
  }
}

TEST(BrowserState, MarksProgramsAndPathsThatLeaveTheDestination) {
  const struct {
    const char* path;
    bool is_dir;
    bool risky;
    bool escapes;
  } cases[] = {
      {"tools/setup.EXE", false, true, false},
      {"tools.exe", true, false, false},  // a folder never runs
      {"../../etc/x.sh", false, true, true},
      {"../x.bat", false, true, true},
      {"/abs/readme.txt", false, false, true},
      {"a/..b/c.txt", false, false, false},
  };
  for (const auto& c : cases) {
    ItemFields item;
    item.path = c.path;
    item.is_dir = c.is_dir;
    const Listing listing{item};
    const BrowserState::ItemMarks marks = BrowserState::marks(listing[0]);
    EXPECT_EQ(marks.risky, c.risky) << c.path;
    EXPECT_EQ(marks.escapes, c.escapes) << c.path;
  }
}

}  // namespace
