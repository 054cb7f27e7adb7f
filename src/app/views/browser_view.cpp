// The archive browser: the archive's name and totals, the actions, the
// filter, and the table of items. Only the rows in view are laid out.
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/fonts.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/browser_layout.h"
#include "app/views/views.h"
#include "i18n/format.h"
#include "i18n/messages.h"

namespace {

constexpr float kSmallText = 13.5f;
constexpr float kCardMargin = 12.0f;

enum class Action { None, All, Selected, Test, Close };

void header_row(const OpenArchive& open, Lang lang, const Palette& colours) {
  const ImVec2 icon_min = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(40.0f, 40.0f));
  draw_icon(ImGui::GetWindowDrawList(), Icon::Compress, icon_min, 40.0f, accent::blue);
  ImGui::SameLine();
  ImGui::BeginGroup();
  text_bold(open.path.filename().string(), 20.0f, colours.text);
  const BrowserState& browser = open.browser;
  std::string info = open.format + " · " + tr_n(lang, "items_n", browser.items().size()) + " · " +
                     format_size(browser.total_size(), lang) + " → " + format_size(browser.total_packed(), lang);
  if (open.any_encrypted) info += " · " + std::string(tr(lang, "encrypted_items"));
  text_coloured(info, colours.muted);
  ImGui::EndGroup();
}

Action action_row(BrowserState& browser, Lang lang) {
  Action action = Action::None;
  if (primary_button(std::string(tr(lang, "extract_all")).c_str())) action = Action::All;
  ImGui::SameLine();
  const std::string selected = std::string(tr(lang, "extract_sel")) + " (" + format_count(browser.selection().size()) +
                               ")###extract_sel";
  ImGui::BeginDisabled(browser.selection().empty());
  if (ImGui::Button(selected.c_str())) action = Action::Selected;
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "test")).c_str())) action = Action::Test;
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "close")).c_str())) action = Action::Close;
  align_right(200.0f);
  ImGui::SetNextItemWidth(200.0f);
  std::string filter = browser.filter();
  if (ImGui::InputTextWithHint("##filter", std::string(tr(lang, "filter")).c_str(), &filter)) {
    browser.set_filter(std::move(filter));
  }
  return action;
}

void text_at(ImDrawList* list, ImFont* font, float size, ImVec2 at, ImU32 colour, std::string_view text,
             const ImVec4* clip = nullptr) {
  list->AddText(font, size, at, colour, text.data(), text.data() + text.size(), 0.0f, clip);
}

void text_right(ImDrawList* list, ImFont* font, float size, float right, float top, ImU32 colour,
                std::string_view text) {
  text_at(list, font, size, ImVec2(right - text_size(font, size, text).x, top), colour, text);
}

void table_header(ImDrawList* list, const BrowserColumns& columns, ImVec2 min, float width, Lang lang,
                  const Palette& colours) {
  ImFont* font = bold(kSmallText);
  const float top = min.y + (kBrowserHeaderHeight - kSmallText) * 0.5f;
  text_at(list, font, kSmallText, ImVec2(columns.text_left, top), colours.muted, tr(lang, "name"));
  text_right(list, font, kSmallText, columns.size_right, top, colours.muted, tr(lang, "size"));
  text_right(list, font, kSmallText, columns.packed_right, top, colours.muted, tr(lang, "packed"));
  text_at(list, font, kSmallText, ImVec2(columns.modified_left, top), colours.muted, tr(lang, "modified"));
  const float line = min.y + kBrowserHeaderHeight + 0.5f;
  list->AddLine(ImVec2(min.x, line), ImVec2(min.x + width, line), colours.border);
}

// One row; true when it was clicked.
bool item_row(const ArchiveItem& item, bool selected, const BrowserColumns& columns, float width, Lang lang,
              const Palette& colours) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  ImGui::PushID(static_cast<int>(item.index));
  const bool clicked = ImGui::InvisibleButton("##row", ImVec2(width, kBrowserRowHeight));
  ImGui::PopID();
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 max(min.x + width, min.y + kBrowserRowHeight);
  if (selected) {
    list->AddRectFilled(min, max, rgb(0x2f81f7, 0.25f), 4.0f);
  } else if (ImGui::IsItemHovered()) {
    list->AddRectFilled(min, max, colours.card_hover, 4.0f);
  }

  const BrowserState::ItemMarks marks = BrowserState::marks(item);
  const float middle = min.y + kBrowserRowHeight * 0.5f;
  constexpr float kIcon = 18.0f;
  const ImVec2 icon_min(columns.icon_centre - kIcon * 0.5f, middle - kIcon * 0.5f);
  if (item.is_dir) {
    draw_icon(list, Icon::Folder, icon_min, kIcon, accent::folder);
  } else {
    draw_icon(list, Icon::Document, icon_min, kIcon, marks.risky ? accent::amber : colours.muted);
  }

  ImFont* body = regular(kBodySize);
  const std::string name = fit_text(body, kBodySize, item.path, columns.name_right - columns.text_left);
  text_at(list, body, kBodySize, ImVec2(columns.text_left, middle - kBodySize * 0.5f),
          marks.escapes ? accent::red : colours.text, name);
  // A shortened name shows whole under the pointer.
  if (name.size() != item.path.size() && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", item.path.c_str());

  ImFont* small = regular(kSmallText);
  const float small_top = middle - kSmallText * 0.5f;
  if (!item.is_dir) {
    text_right(list, small, kSmallText, columns.size_right, small_top, colours.text, format_size(item.size, lang));
  }
  if (item.packed_size != 0) {
    text_right(list, small, kSmallText, columns.packed_right, small_top, colours.muted,
               format_size(item.packed_size, lang));
  }
  text_at(list, small, kSmallText, ImVec2(columns.modified_left, small_top), colours.muted,
          format_file_time(item.modified, lang));
  if (item.encrypted) {
    constexpr float kLock = 15.0f;
    draw_icon(list, Icon::Lock, ImVec2(columns.lock_centre - kLock * 0.5f, middle - kLock * 0.5f), kLock,
              accent::amber);
  }
  return clicked;
}

// The card with the table; the item clicked this frame, if any.
std::optional<std::uint32_t> table_card(const BrowserState& browser, Lang lang, const Palette& colours, bool take_keys) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  const ImVec2 size = ImGui::GetContentRegionAvail();
  const ImVec2 max(min.x + size.x, min.y + size.y);
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->AddRectFilled(min, max, colours.card, 8.0f);
  list->AddRect(min, max, colours.border, 8.0f, 0, 1.0f);

  const float width = std::max(size.x - 2.0f * kCardMargin, 0.0f);
  const ImVec2 inner(min.x + kCardMargin, min.y + kCardMargin);
  const BrowserColumns header_columns = browser_columns(inner.x, width);
  table_header(list, header_columns, inner, width, lang, colours);

  std::optional<std::uint32_t> clicked;
  const float rows_top = inner.y + kBrowserHeaderHeight + 1.0f;
  const float rows_height = std::max(max.y - kCardMargin - rows_top, 1.0f);
  ImGui::SetCursorScreenPos(ImVec2(inner.x, rows_top));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
  if (ImGui::BeginChild("items", ImVec2(width, rows_height), false, ImGuiWindowFlags_NoBackground)) {
    const BrowserColumns columns = browser_columns(ImGui::GetCursorScreenPos().x, width);
    const float row_width = std::max(width - 18.0f, 1.0f);
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(browser.rows().size()), kBrowserRowHeight);
    while (clipper.Step()) {
      for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
        const ArchiveItem& item = browser.items()[browser.rows()[static_cast<std::size_t>(row)]];
        if (item_row(item, browser.is_selected(item.index), columns, row_width, lang, colours)) {
          clicked = item.index;
        }
      }
    }
    clipper.End();
    // Page Up/Down, Home and End scroll the list unless a field is typing.
    if (take_keys && !ImGui::GetIO().WantTextInput) {
      const float page = std::max(rows_height - kBrowserRowHeight, kBrowserRowHeight);
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_PageDown))) ImGui::SetScrollY(ImGui::GetScrollY() + page);
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_PageUp))) ImGui::SetScrollY(ImGui::GetScrollY() - page);
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Home))) ImGui::SetScrollY(0.0f);
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_End))) ImGui::SetScrollY(ImGui::GetScrollMaxY());
    }
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();

  // The card takes exactly the space that was left, so the screen never scrolls.
  ImGui::SetCursorScreenPos(min);
  ImGui::Dummy(size);
  return clicked;
}

}  // namespace

void draw_browser_view(App& app) {
  if (!app.archive) return;
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  OpenArchive& open = *app.archive;

  header_row(open, lang, colours);
  draw_name_encoding_choice(app);
  space(4.0f);
  const Action action = action_row(open.browser, lang);
  space(4.0f);
  const std::optional<std::uint32_t> clicked = table_card(open.browser, lang, colours, !app.busy());

  if (app.busy()) return;
  if (clicked) {
    const ImGuiIO& io = ImGui::GetIO();
    open.browser.click(*clicked, io.KeyCtrl || io.KeySuper);
  }
  switch (action) {
    case Action::All:
      app.open_extract_options(std::nullopt);
      break;
    case Action::Selected:
      app.extract_selected();
      break;
    case Action::Test:
      app.start_test();
      break;
    case Action::Close:
      app.close_archive();
      break;
    case Action::None:
      break;
  }
}
