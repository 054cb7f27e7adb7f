// The archive browser: the archive's name and totals, the actions, the path
// bar, the filter, and the table of the folder in view. Only the rows in view
// are laid out.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "app/browser/item_type.h"
#include "app/fonts.h"
#include "app/tab_order.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/browser_layout.h"
#include "app/views/damage_banner.h"
#include "app/views/path_cut.h"
#include "app/views/views.h"
#include "i18n/format.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

// Draws the archive browser for one frame and hands back what the user did, leaving the caller to
// carry it out. draw_browser_view lays out the screen from top to bottom. The table's parts write
// into one TableInput, which is then copied into the BrowserChoice. A few things go straight to
// BrowserState instead: the filter text, the flat-list switch and the number of rows on a page.
// Order matters in the table: edges come before titles, and both come before the rows, which use
// widths dragged in the same frame. draw_row_menu is a separate popup that works on the cursor
// entry.
constexpr float kSmallText = 13.5f;
constexpr float kCardMargin = 12.0f;

using Action = BrowserChoice::Action;

// What the user did in the table this frame.
struct TableInput {
  // Set by a press on an unselected row, or by the release on a selected one that was not dragged.
  std::optional<BrowserEntry> clicked;
  std::optional<BrowserEntry> opened;  // double click
  std::optional<BrowserEntry> menu;    // right click
  std::optional<SortColumn> sort;
  // Holds the whole set of widths, not just the changed one; empty when no edge was touched.
  std::optional<BrowserColumnWidths> columns;  // an edge dragged this frame
  // Also set by the double click that resets a column. Whenever it is true, `columns` holds a
  // value.
  bool columns_settled = false;                // and let go
  // Stays true in each frame of the drag, not only the first.
  bool drag = false;                           // selected rows dragged beyond the threshold
};

// The copy gives ImGui the null-terminated text that a string_view does not promise. In
// `label(...).c_str()` the temporary lives until the end of the full expression, so use it inside
// the call and don't keep the pointer.
std::string label(Lang lang, std::string_view key) { return std::string(tr(lang, key)); }

void header_row(const OpenArchive& open, Lang lang, const Palette& colours) {
  const ImVec2 icon_min = ImGui::GetCursorScreenPos();
  // Drawing on the draw list does not move the layout cursor, so the Dummy reserves the icon's
  // square.
  ImGui::Dummy(ImVec2(40.0f, 40.0f));
  draw_icon(ImGui::GetWindowDrawList(), Icon::Compress, icon_min, 40.0f, accent::blue);
  ImGui::SameLine();
  // The group makes both text lines one item beside the icon; without it the second line would
  // start back at the left margin.
  ImGui::BeginGroup();
  text_bold(platform::path_to_utf8(open.path.filename()), 20.0f, colours.text);
  const BrowserState& browser = open.browser;
  // An archive packed as one stream shows its single packed size; otherwise the items' packed
  // sizes are summed.
  std::string info = open.format + " · " + tr_n(lang, "items_n", browser.items().size()) + " · " +
                     format_size(browser.total_size(), lang) + " → " +
                     format_size(open.packed_as_one.value_or(browser.total_packed()), lang);
  if (open.any_encrypted) info += " · " + label(lang, "encrypted_items");
  text_coloured(info, colours.muted);
  ImGui::EndGroup();
}

// `read_only_why`: the message key of why the archive cannot change, if so.
Action action_row(BrowserState& browser, Lang lang, bool editable, std::string_view read_only_why,
                  const Palette& colours) {
  // Holds one action per frame; a later button's click would replace an earlier one.
  Action action = Action::None;
  if (primary_button(label(lang, "extract_all").c_str())) action = Action::ExtractAll;
  ImGui::SameLine();
  // ImGui takes the ID only from the part after "###", so the button stays the same widget while
  // the count in its label changes.
  const std::string selected =
      label(lang, "extract_sel") + " (" + format_count(browser.selected_count()) + ")###extract_sel";
  ImGui::BeginDisabled(browser.selected_count() == 0);
  if (ImGui::Button(selected.c_str())) action = Action::ExtractSelected;
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button(label(lang, "test").c_str())) action = Action::Test;
  ImGui::SameLine();
  if (ImGui::Button(label(lang, "close").c_str())) action = Action::Close;
  if (editable) {
    ImGui::SameLine(0.0f, 16.0f);
    // The desktop's choosers pick files or folders, never both at once.
    if (ImGui::Button(label(lang, "add_dots").c_str())) ImGui::OpenPopup("add_menu");
    // BeginPopup runs in each frame, not just after the click, because a popup closes once it is
    // no longer submitted. It must stay at the same ID level as the OpenPopup above, and EndPopup
    // belongs only inside the true branch.
    if (ImGui::BeginPopup("add_menu")) {
      if (ImGui::MenuItem(label(lang, "add_files_dots").c_str())) action = Action::AddFiles;
      if (ImGui::MenuItem(label(lang, "add_folder_dots").c_str())) action = Action::AddFolder;
      ImGui::EndPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button(label(lang, "new_folder").c_str())) action = Action::NewFolder;
  } else if (!read_only_why.empty()) {
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::AlignTextToFramePadding();
    text_coloured(label(lang, "read_only"), colours.muted);
    // Passing the text through "%s" keeps a percent sign in a translation from being read as a
    // format.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", label(lang, read_only_why).c_str());
  }
  align_right(200.0f);
  ImGui::SetNextItemWidth(200.0f);
  // This focuses the next widget submitted, so it must stay directly before the input.
  if (browser.take_filter_focus()) ImGui::SetKeyboardFocusHere();
  // The input edits a copy, so set_filter runs only in a frame where the text really changed.
  std::string filter = browser.filter();
  if (ImGui::InputTextWithHint("##filter", label(lang, "filter").c_str(), &filter)) {
    browser.set_filter(std::move(filter));
  }
  return action;
}

// A part of the path bar that looks like text and acts like a button.
bool path_part(const std::string& text, int id, bool current, ImU32 colour) {
  // Parts can share a name, as in docs › docs, so the number rather than the text tells the
  // buttons apart.
  ImGui::PushID(id);
  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colour));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  // Only the side padding shrinks; keeping the style's vertical padding leaves the parts as tall
  // as the other buttons on the line.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, ImGui::GetStyle().FramePadding.y));
  if (current) ImGui::PushFont(bold(kBodySize));
  // Button comes first in the condition so that it is drawn for the current part too, whose click
  // is then ignored.
  const bool clicked = ImGui::Button(text.c_str()) && !current;
  if (current) ImGui::PopFont();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  ImGui::PopID();
  return clicked;
}

using PathBarClick = BrowserChoice::PathClick;

// "outer.zip › docs › inner.zip › guide", each part opening its folder; the
// flat-list switch and, while filtering, the number of matches on the right.
std::optional<PathBarClick> path_bar(std::span<const OpenArchive> outer, const OpenArchive& open, BrowserState& browser, Lang lang,
                                     const Palette& colours) {
  std::optional<PathBarClick> click;
  const bool at_top = browser.current_folder() == FolderTree::kRoot;
  // At the root of a nested archive the button stays enabled, since there is still an outer
  // archive to go up to. The flat list turns it off at any depth.
  ImGui::BeginDisabled((at_top && outer.empty()) || browser.flat());
  // `up` marks this click; `folder` is only filled with the root here and is not the parent
  // folder.
  if (ImGui::Button("↑##up")) click = PathBarClick{.outer_level = std::nullopt, .folder = FolderTree::kRoot, .up = true};
  ImGui::EndDisabled();
  if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", label(lang, "go_up").c_str());

  // Counts on across the archive levels, so the IDs stay unique along the whole bar; zero also
  // means no separator comes first.
  int id = 0;
  // Adds one archive's folders, from its root to the folder in view. With outer.zip at docs and
  // inner.zip at guide, IDs 0 and 1 report outer level 0, IDs 2 and 3 report no outer level, and
  // only ID 3 can be current.
  const auto parts = [&](const OpenArchive& level, std::optional<std::size_t> outer_level, bool last_level) {
    const FolderTree& tree = level.browser.tree();
    const std::vector<std::uint32_t> chain = tree.chain(level.browser.current_folder());
    for (std::size_t i = 0; i < chain.size(); ++i) {
      ImGui::SameLine(0.0f, 2.0f);
      if (id > 0) {
        ImGui::AlignTextToFramePadding();
        text_coloured("›", colours.muted);
        ImGui::SameLine(0.0f, 2.0f);
      }
      // In the flat list no part is current, so the last folder can be clicked as well.
      const bool current = last_level && i + 1 == chain.size() && !browser.flat();
      // The first link of the chain is the root folder, which shows the archive's file name.
      const std::string name = i == 0 ? platform::path_to_utf8(level.path.filename()) : std::string(tree.folder(chain[i]).name);
      if (path_part(name, id++, current, current ? colours.text : colours.muted))
        click = PathBarClick{.outer_level = outer_level, .folder = chain[i], .up = false};
    }
  };
  for (std::size_t level = 0; level < outer.size(); ++level) parts(outer[level], level, false);
  parts(open, std::nullopt, true);

  const std::string flat_label = label(lang, "flat_list");
  std::string matches;
  if (browser.filtering()) matches = tr_n(lang, "matches_n", browser.rows().size());
  // The width has to be known before anything is drawn, so the checkbox is measured by its parts:
  // a square as high as a frame, the inner spacing and the label.
  const float flat_width = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                           ImGui::CalcTextSize(flat_label.c_str()).x;
  // The extra 16 is the gap that the SameLine after the count puts in; change both together.
  const float matches_width = matches.empty() ? 0.0f : ImGui::CalcTextSize(matches.c_str()).x + 16.0f;
  align_right(flat_width + matches_width);
  if (!matches.empty()) {
    ImGui::AlignTextToFramePadding();
    text_coloured(matches, colours.muted);
    ImGui::SameLine(0.0f, 16.0f);
  }
  bool flat = browser.flat();
  if (ImGui::Checkbox(flat_label.c_str(), &flat)) browser.set_flat(flat);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", label(lang, "flat_list_tip").c_str());
  return click;
}

void text_at(ImDrawList* list, ImFont* font, float size, ImVec2 at, ImU32 colour, std::string_view text,
             const ImVec4* clip = nullptr) {
  // Passing both ends lets the text be a view without a terminating null; a wrap width of 0 means
  // no wrapping.
  list->AddText(font, size, at, colour, text.data(), text.data() + text.size(), 0.0f, clip);
}

void text_right(ImDrawList* list, ImFont* font, float size, float right, float top, ImU32 colour,
                std::string_view text) {
  // Text 42 wide with its right edge at 500 starts at 458.
  text_at(list, font, size, ImVec2(right - text_size(font, size, text).x, top), colour, text);
}

// The edges between the column titles: dragged, they resize the columns;
// a double click gives the column after the edge its default width back.
// Laid out before the titles' click areas, so an edge wins over a sort.
void column_edges(const BrowserColumns& columns, const BrowserColumnWidths& widths, ImVec2 min, float width,
                  const Palette& colours, TableInput& input) {
  constexpr float kGrip = 8.0f;
  for (std::size_t edge = 0; edge < columns.edges.size(); ++edge) {
    const float x = columns.edges[edge];
    // The grip is centred on the edge, reaching 4 to each side.
    ImGui::SetCursorScreenPos(ImVec2(x - kGrip * 0.5f, min.y));
    ImGui::PushID(static_cast<int>(edge));
    ImGui::InvisibleButton("##edge", ImVec2(kGrip, kBrowserHeaderHeight));
    ImGui::PopID();
    const bool active = ImGui::IsItemActive();
    // While an edge is held the pointer can leave the narrow grip, so `active` keeps the line and
    // the cursor shape during the drag.
    if (ImGui::IsItemHovered() || active) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
      ImGui::GetWindowDrawList()->AddLine(ImVec2(x, min.y + 3.0f), ImVec2(x, min.y + kBrowserHeaderHeight - 3.0f),
                                          active ? accent::blue : colours.muted, 2.0f);
    }
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
      BrowserColumnWidths reset = widths;
      // The default comes from the struct's own initialisers, so the size column goes back to 110.
      // The other widths stay as they are.
      reset.*kColumnAfterEdge[edge] = BrowserColumnWidths{}.*kColumnAfterEdge[edge];
      input.columns = reset;
      input.columns_settled = true;
    } else if (active && ImGui::GetIO().MouseDelta.x != 0.0f) {
      // The delta covers one frame only, so a drag adds up only if the caller passes the returned
      // widths back in for the next frame. In a table 900 wide with default widths the name column
      // has 340; moving edge 1 by -5 makes the size column 115 and the name column 335.
      input.columns = drag_browser_column_edge(widths, edge, ImGui::GetIO().MouseDelta.x, width);
    }
    if (ImGui::IsItemDeactivated()) {
      // The pointer may not have moved in the frame of the release, so the current widths stand in
      // and a settled report is never without them.
      input.columns = input.columns.value_or(widths);
      input.columns_settled = true;
    }
  }
}

// The column titles; a click sorts by that column (again: the other way).
std::optional<SortColumn> table_header(ImDrawList* list, const BrowserColumns& columns, const BrowserState& browser,
                                       ImVec2 min, float width, Lang lang, const Palette& colours) {
  ImFont* font = bold(kSmallText);
  const float top = min.y + (kBrowserHeaderHeight - kSmallText) * 0.5f;
  const std::string arrow = browser.sort_ascending() ? " ↑" : " ↓";
  // Only the column sorted by gets the arrow.
  const auto title = [&](SortColumn column, std::string_view key) {
    std::string text = label(lang, key);
    if (browser.sort_column() == column) text += arrow;
    return text;
  };
  const std::string name = title(SortColumn::Name, "name"), type = title(SortColumn::Type, "type"),
                    size = title(SortColumn::Size, "size"), packed = title(SortColumn::Packed, "packed"),
                    modified = title(SortColumn::Modified, "modified");
  const ImU32 sorted = colours.text;
  const auto colour_of = [&](SortColumn column) { return browser.sort_column() == column ? sorted : colours.muted; };
  text_at(list, font, kSmallText, ImVec2(columns.text_left, top), colour_of(SortColumn::Name), name);
  text_at(list, font, kSmallText, ImVec2(columns.type_left, top), colour_of(SortColumn::Type), type);
  // The number columns are aligned by their right edges, the same ones the rows use, so the titles
  // end where the numbers end.
  text_right(list, font, kSmallText, columns.size_right, top, colour_of(SortColumn::Size), size);
  text_right(list, font, kSmallText, columns.packed_right, top, colour_of(SortColumn::Packed), packed);
  text_at(list, font, kSmallText, ImVec2(columns.modified_left, top), colour_of(SortColumn::Modified), modified);
  const float line = min.y + kBrowserHeaderHeight + 0.5f;
  list->AddLine(ImVec2(min.x, line), ImVec2(min.x + width, line), colours.border);

  // Click areas, each the span of its column.
  const struct {
    SortColumn column;
    float from, to;
  } areas[] = {
      {SortColumn::Name, min.x, columns.edges[0]},
      {SortColumn::Type, columns.edges[0], columns.edges[1]},
      {SortColumn::Size, columns.edges[1], columns.edges[2]},
      {SortColumn::Packed, columns.edges[2], columns.edges[3]},
      {SortColumn::Modified, columns.edges[3], std::min(columns.lock_centre - 12.0f, min.x + width)},
  };
  std::optional<SortColumn> clicked;
  for (const auto& area : areas) {
    // On a narrow card the last area can end before it starts. With the content at 0 and a width
    // of 400, the Modified column starts at 516 but its area is capped at 400, so it is skipped; a
    // button needs a real width.
    if (area.to <= area.from) continue;
    ImGui::SetCursorScreenPos(ImVec2(area.from, min.y));
    // The buttons all share the label "##sort", so the column number keeps their IDs apart.
    ImGui::PushID(static_cast<int>(area.column));
    if (ImGui::InvisibleButton("##sort", ImVec2(area.to - area.from, kBrowserHeaderHeight))) clicked = area.column;
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    if (last_item_shows_focus()) draw_focus_ring(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), 4.0f);
    ImGui::PopID();
  }
  return clicked;
}

// A link: the document with a small arrow in its lower corner.
void draw_link_icon(ImDrawList* list, ImVec2 min, float side, ImU32 colour) {
  draw_icon(list, Icon::Document, min, side, colour);
  // The arrow's square is sized from the icon, about 7.6 for a side of 18, and sits in the lower
  // left corner.
  const float s = side * 0.42f;
  const ImVec2 corner(min.x + side * 0.05f, min.y + side - s - side * 0.02f);
  list->AddRectFilled(corner, ImVec2(corner.x + s, corner.y + s), accent::blue, 2.0f);
  const float pad = s * 0.25f;
  const ImVec2 from(corner.x + pad, corner.y + s - pad), to(corner.x + s - pad, corner.y + pad);
  list->AddLine(from, to, accent::white, 1.5f);
  // The head of the arrow is two short strokes from its tip, one to the left and one down.
  list->AddLine(to, ImVec2(to.x - s * 0.35f, to.y), accent::white, 1.5f);
  list->AddLine(to, ImVec2(to.x, to.y + s * 0.35f), accent::white, 1.5f);
}

// One row; reports clicks and double clicks. `packed_per_item`: false for
// an archive packed as one stream, whose items have no packed size.
// `tab_stop`: the list's one stop for Tab.
void item_row(const BrowserState& browser, BrowserEntry entry, const BrowserColumns& columns, float width,
              bool packed_per_item, Lang lang, const Palette& colours, bool tab_stop, TableInput& input) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  // The ID comes from the entry, not the row number, so a row's press state follows its entry when
  // the sorting or the filter moves it.
  ImGui::PushID(static_cast<int>(entry));
  push_tab_stop(tab_stop);
  // An InvisibleButton answers only to the left button unless told otherwise, so both are named.
  ImGui::InvisibleButton("##row", ImVec2(width, kBrowserRowHeight),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  pop_tab_stop();
  const bool hovered = ImGui::IsItemHovered();
  // A press on a selected row may start a drag of the whole selection, so
  // it selects only on release, and only when it was not dragged.
  ImGuiStorage* pressed = ImGui::GetStateStorage();
  // Taken inside the PushID, so each entry has its own flag. The flag has to outlive the frame, as
  // press and release come in different ones.
  const ImGuiID id = ImGui::GetID("##row");
  if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) {
    const bool twice = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    // Set on every press: a press whose release a window took is forgotten.
    pressed->SetBool(id, !twice && browser.is_selected(entry));
    // A press has three outcomes: a double click opens, a press on an unselected row selects at
    // once, and one on a selected row waits for the release below. Selecting at once there would
    // drop the rest of the selection before it could be dragged.
    if (twice)
      input.opened = entry;
    else if (!browser.is_selected(entry))
      input.clicked = entry;
  }
  const ImGuiIO& io = ImGui::GetIO();
  // ImGui keeps the squared distance, so the threshold is squared too: 6 pixels compare as 36. It
  // is the furthest distance since the press, so moving back to the start still counts as a drag.
  const bool dragged = io.MouseDragMaxDistanceSqr[0] >= io.MouseDragThreshold * io.MouseDragThreshold;
  if (ImGui::IsItemDeactivated() && pressed->GetBool(id)) {
    pressed->SetBool(id, false);
    if (!dragged) input.clicked = entry;
  }
  // `dragged` describes the mouse and not this row; IsItemActive ties it to the row being held.
  if (ImGui::IsItemActive() && dragged && browser.is_selected(entry)) input.drag = true;
  if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) input.menu = entry;
  ImGui::PopID();

  // The button above is invisible and has already taken the input and the room. What follows is
  // painted over its rectangle and does not move the layout.
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 max(min.x + width, min.y + kBrowserRowHeight);
  // Selection wins over hover; the cursor's outline is drawn on top of either.
  if (browser.is_selected(entry)) {
    list->AddRectFilled(min, max, rgb(0x2f81f7, 0.25f), 4.0f);
  } else if (hovered) {
    list->AddRectFilled(min, max, colours.card_hover, 4.0f);
  }
  if (browser.cursor() == entry) list->AddRect(min, max, rgb(0x2f81f7, 0.8f), 4.0f, 0, 1.0f);

  // An entry may have no archive item of its own, so each use of `item` below is guarded.
  const std::optional<ArchiveItem> item = browser.entry_item(entry);
  const bool folder = browser.entry_is_folder(entry);
  const bool link = item && item->is_symlink;
  // A symbolic link is never also treated as a hard link, so just one of the two texts can follow
  // the name.
  const bool hard_link = item && !link && !item->hard_link.empty();
  const BrowserState::ItemMarks marks = item ? BrowserState::marks(*item) : BrowserState::ItemMarks{};
  const float middle = min.y + kBrowserRowHeight * 0.5f;
  constexpr float kIcon = 18.0f;
  const ImVec2 icon_min(columns.icon_centre - kIcon * 0.5f, middle - kIcon * 0.5f);
  if (folder) {
    draw_icon(list, Icon::Folder, icon_min, kIcon, accent::folder);
  } else if (link || hard_link) {
    draw_link_icon(list, icon_min, kIcon, marks.risky ? accent::amber : colours.muted);
  } else {
    draw_icon(list, Icon::Document, icon_min, kIcon, marks.risky ? accent::amber : colours.muted);
  }

  ImFont* body = regular(kBodySize);
  // Measures in the font and size the name is drawn with, so the cut matches what is seen.
  const TextWidth measure = [body](std::string_view text) { return text_size(body, kBodySize, text).x; };
  const std::string_view name = browser.entry_name(entry);
  const float name_width = columns.name_right - columns.text_left;
  // Cut in the middle: rows that start alike still differ where they differ.
  const std::string shown = cut_path_middle(name, name_width, measure);
  const float name_top = middle - kBodySize * 0.5f;
  text_at(list, body, kBodySize, ImVec2(columns.text_left, name_top), marks.escapes ? accent::red : colours.text, shown);
  bool cut = shown.size() != name.size();
  // What follows the name in the muted colour, as far as it fits: a
  // special file's kind (it is never extracted), a link's target.
  std::string after;
  const std::string_view special = item ? BrowserState::special_kind_key(*item) : std::string_view();
  // Only one text follows the name: a special kind comes before a link's target.
  if (!special.empty())
    after = " · " + std::string(tr(lang, special));
  else if (link && !item->link_target.empty())
    after = " → " + std::string(item->link_target);
  else if (hard_link)
    after = " · " + fill_placeholder(tr(lang, "hard_link_to"), "{target}", item->hard_link);
  // A shortened name already fills its column, so nothing follows it. Otherwise the text gets what
  // the name leaves: with a name column of 340 the names have 308, and a name 100 wide leaves 208.
  if (!after.empty() && !cut) {
    const float used = text_size(body, kBodySize, shown).x;
    const std::string fitted = fit_text(body, kBodySize, after, name_width - used);
    text_at(list, body, kBodySize, ImVec2(columns.text_left + used, name_top), colours.muted, fitted);
    cut = fitted.size() != after.size();
  }
  // A shortened name shows whole under the pointer.
  if (cut && hovered) ImGui::SetTooltip("%s", (std::string(name) + after).c_str());

  ImFont* small = regular(kSmallText);
  const float small_top = middle - kSmallText * 0.5f;
  // Cut 8 short of the next edge so the type does not touch the size column: 82 of the default 90.
  text_at(list, small, kSmallText, ImVec2(columns.type_left, small_top), colours.muted,
          fit_text(small, kSmallText, item_type_text(browser, entry, lang), columns.edges[1] - columns.type_left - 8.0f));
  // A folder shows the totals under it, which it is also sorted by.
  std::optional<std::uint64_t> size, packed;
  // Folder totals come from the tree, so a folder without an archive item still shows its sizes.
  if (const auto opened = browser.folder_to_open(entry)) {
    const TreeFolder& totals = browser.tree().folder(*opened);
    size = totals.size;
    packed = totals.packed;
  } else if (item && !folder) {
    // A hard link's content is its target's: it has no size of its own.
    if (!(hard_link && item->size == 0)) size = item->size;
    packed = item->packed_size;
  }
  // A size of zero is shown, as the optional tells it from an unknown one; a packed size of zero
  // is left blank.
  if (size) text_right(list, small, kSmallText, columns.size_right, small_top, colours.text, format_size(*size, lang));
  if (packed && *packed != 0 && packed_per_item) {
    text_right(list, small, kSmallText, columns.packed_right, small_top, colours.muted, format_size(*packed, lang));
  }
  // Date and lock need an archive item. The ID and the tab stop were already popped, so returning
  // here leaves nothing open.
  if (!item) return;
  // Zero stands for no date and leaves the column empty.
  if (item->modified != 0) {
    text_at(list, small, kSmallText, ImVec2(columns.modified_left, small_top), colours.muted,
            format_file_time(item->modified, lang));
  }
  if (item->encrypted) {
    constexpr float kLock = 15.0f;
    draw_icon(list, Icon::Lock, ImVec2(columns.lock_centre - kLock * 0.5f, middle - kLock * 0.5f), kLock,
              accent::amber);
  }
}

// The card with the table.
TableInput table_card(BrowserState& browser, const BrowserColumnWidths& widths, bool packed_per_item, Lang lang,
                      const Palette& colours) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->AddRectFilled(min, max, colours.card, 8.0f);
  list->AddRect(min, max, colours.border, 8.0f, 0, 1.0f);

  // Kept from going negative when the window is narrower than the two margins.
  const float width = std::max(size.x - 2.0f * kCardMargin, 0.0f);
  const ImVec2 inner(min.x + kCardMargin, min.y + kCardMargin);
  // Built from the widths passed in, as the edges have not reported this frame's drag yet.
  const BrowserColumns header_columns = browser_columns(inner.x, width, widths);
  TableInput input;
  column_edges(header_columns, widths, inner, width, colours, input);
  input.sort = table_header(list, header_columns, browser, inner, width, lang, colours);

  const float rows_top = inner.y + kBrowserHeaderHeight + 1.0f;
  const float rows_height = std::max(max.y - kCardMargin - rows_top, 1.0f);
  // Counts whole rows only: a height of 400 gives 15. It can be 0 when less than one row fits.
  browser.set_page_rows(static_cast<std::size_t>(rows_height / kBrowserRowHeight));
  ImGui::SetCursorScreenPos(ImVec2(inner.x, rows_top));
  // The rows must follow each other at exactly kBrowserRowHeight. Any spacing would put the
  // clipper and the scroll sums below out of step with what is drawn.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  // Flattened: Tab and the arrows reach the rows from the controls above.
  if (ImGui::BeginChild("items", ImVec2(width, rows_height), false,
                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NavFlattened)) {
    if (browser.take_scroll_request()) {
      // Scrolls only as far as needed to show the cursor row whole. With a height of 260 and no
      // scroll, row 12 ends at 338, so the list scrolls to 78; a row already in view moves
      // nothing.
      if (const auto row = browser.cursor_row()) {
        const float top = static_cast<float>(*row) * kBrowserRowHeight;
        const float scroll = ImGui::GetScrollY();
        if (top < scroll) ImGui::SetScrollY(top);
        if (top + kBrowserRowHeight > scroll + rows_height) ImGui::SetScrollY(top + kBrowserRowHeight - rows_height);
      }
    }
    // The widths dragged this frame already, so the rows follow the pointer.
    const BrowserColumns columns = browser_columns(ImGui::GetCursorScreenPos().x, width, input.columns.value_or(widths));
    // Only the row's rectangle is narrowed; the columns use the full width, as the header does, so
    // both line up.
    const float row_width = std::max(width - 18.0f, 1.0f);
    if (browser.rows().empty()) {
      const std::string_view why = browser.filtering() ? "no_matches" : "empty_folder";
      space(12.0f);
      text_coloured(label(lang, why), colours.muted);
    }
    // Tab stops once in the list: at the cursor row when in view, else at
    // the first row in view.
    const auto first_in_view = static_cast<std::size_t>(ImGui::GetScrollY() / kBrowserRowHeight);
    const auto last_in_view = static_cast<std::size_t>((ImGui::GetScrollY() + rows_height) / kBrowserRowHeight);
    const auto cursor = browser.cursor_row();
    const std::size_t stop = cursor && *cursor >= first_in_view && *cursor <= last_in_view ? *cursor : first_in_view;
    ImGuiListClipper clipper;
    // Giving the row height lets the clipper work out the visible range without measuring a row
    // first.
    clipper.Begin(static_cast<int>(browser.rows().size()), kBrowserRowHeight);
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        const auto at = static_cast<std::size_t>(row);
        item_row(browser, browser.rows()[at], columns, row_width, packed_per_item, lang, colours, at == stop, input);
      }
    }
    clipper.End();
  }
  // EndChild is needed even when BeginChild returned false, so it stays outside the condition.
  ImGui::EndChild();
  ImGui::PopStyleVar();
  // The list has the keyboard: a ring around it, the cursor row inside.
  if (TabOrder::control_focused() && TabOrder::focus_in_child("items"))
    draw_focus_ring(ImVec2(inner.x, rows_top), ImVec2(inner.x + width, rows_top + rows_height), 4.0f);

  // The card takes exactly the space that was left, so the screen never scrolls.
  ImGui::SetCursorScreenPos(min);
  // Moving the cursor alone reserves nothing; the Dummy claims the card's room in the layout.
  ImGui::Dummy(size);
  return input;
}

}  // namespace

BrowserChoice draw_browser_view(OpenArchive& open, const BrowserScreenShown& shown) {
  const Lang lang = shown.look.lang;
  const Palette colours = palette(shown.look.dark);
  BrowserState& browser = open.browser;

  BrowserChoice choice;
  header_row(open, lang, colours);
  // The name encoding choice appears only when the caller supplies one to show.
  if (shown.name_encoding) choice.name_encoding = draw_name_encoding_choice(*shown.name_encoding, shown.look);
  // The banner is drawn above the buttons, so its click is held here: action_row's result is
  // assigned to the same field and would overwrite it.
  const bool test_from_banner = draw_damage_banner(open, lang, colours);
  space(4.0f);
  choice.action = action_row(browser, lang, shown.editable, open.read_only_why, colours);
  if (test_from_banner) choice.action = BrowserChoice::Action::Test;
  space(2.0f);
  choice.path = path_bar(shown.outer, open, browser, lang, colours);
  space(2.0f);
  // `packed_as_one` holds a value only for an archive packed as one stream, and the packed column
  // then stays empty in the rows.
  const TableInput input = table_card(browser, shown.columns, !open.packed_as_one, lang, colours);
  choice.sort = input.sort;
  choice.columns = input.columns;
  choice.columns_settled = input.columns_settled;
  choice.clicked = input.clicked;
  if (input.clicked) {
    const ImGuiIO& io = ImGui::GetIO();
    // Shift is tested first, so Shift with Ctrl selects a range.
    choice.click_how =
        io.KeyShift ? SelectHow::Range : (io.KeyCtrl || io.KeySuper ? SelectHow::Toggle : SelectHow::Plain);
  }
  choice.opened = input.opened;
  choice.menu = input.menu;
  // The time of the left press stays the same through the whole drag, so repeated reports of one
  // drag carry the same value.
  if (input.drag) choice.drag_press = ImGui::GetIO().MouseClickedTime[0];
  return choice;
}

RowMenuChoice draw_row_menu(const BrowserState& browser, bool editable, Lang lang, bool open_now) {
  // Opens the popup under the same ID level as the BeginPopup below. The function has to be called
  // in each frame for the menu to stay open, with `open_now` set only when it should appear.
  if (open_now) ImGui::OpenPopup("row_menu");
  RowMenuChoice choice;
  if (!ImGui::BeginPopup("row_menu")) return choice;
  // The menu works on the cursor entry, not on the row under the pointer, so the cursor must
  // already be on the row that was right-clicked.
  const std::optional<BrowserEntry> entry = browser.cursor();
  std::optional<std::uint32_t> item;
  if (entry) {
    if (const auto found = browser.entry_item(*entry)) item = found->index;
  }
  // Filled in each frame the menu is open, even if nothing was picked; only `pick` sets the
  // choice's item.
  choice.entry = entry;
  const auto pick = [&choice](RowMenuChoice::Item picked) { choice.item = picked; };
  using Item = RowMenuChoice::Item;
  const bool folder = entry && browser.entry_is_folder(*entry);
  if (entry && ImGui::MenuItem(label(lang, "row_open").c_str())) pick(Item::Open);
  // The condition comes before MenuItem, so for a folder or an entry without an item the line is
  // left out, not greyed.
  if (item && !folder && ImGui::MenuItem(label(lang, "open_default_app").c_str())) {
    pick(Item::OpenWithDefaultApp);
    choice.archive_item = *item;
  }
  ImGui::Separator();
  if (ImGui::MenuItem(label(lang, "extract_dots").c_str())) pick(Item::Extract);
  if (ImGui::MenuItem(label(lang, "extract_here").c_str())) pick(Item::ExtractHere);
  if (ImGui::MenuItem(label(lang, "copy_path").c_str())) pick(Item::CopyPaths);
  if (editable) {
    ImGui::Separator();
    // The key names are only shown beside the text; ImGui does not act on them. Rename needs one
    // entry and is greyed without a cursor, while Delete stays enabled.
    if (ImGui::MenuItem(label(lang, "rename").c_str(), "F2", false, entry.has_value())) pick(Item::Rename);
    if (ImGui::MenuItem(label(lang, "delete").c_str(), "Del")) pick(Item::Delete);
  }
  ImGui::Separator();
  if (entry && ImGui::MenuItem(label(lang, "properties").c_str())) pick(Item::Properties);
  ImGui::EndPopup();
  return choice;
}
