// The start screen: three action cards and the recently opened archives.
#include <imgui.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "settings/settings.h"
#include "app/fonts.h"
#include "app/tab_order.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/home_layout.h"
#include "app/views/views.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

struct CardSpec {
  std::string_view title;
  std::string_view subtitle;
  ImU32 accent;
  Icon icon;
};

constexpr std::array<CardSpec, 3> kCards{{
    {"compress", "compress_sub", accent::blue, Icon::Compress},
    {"extract", "extract_sub", accent::teal, Icon::Extract},
    {"open", "open_sub", accent::violet, Icon::Open},
}};

enum class CardAction { Compress = 0, Extract = 1, Open = 2 };

// Draws one card; true when it was clicked.
bool draw_card(const CardSpec& card, int id, ImVec2 min, float width, Lang lang,
               const Palette& colours) {
  ImGui::SetCursorScreenPos(min);
  ImGui::PushID(id);
  const bool clicked = ImGui::InvisibleButton("card", ImVec2(width, kCardHeight));
  ImGui::PopID();
  // The screen opens with the keyboard on its first card.
  if (id == 0 && window_focused_without_control()) focus_last_item();
  const bool focused = last_item_shows_focus();
  // The toolkit reports the focused control as hovered: the ring shows it.
  const bool hovered = ImGui::IsItemHovered() && !focused;
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  if (hovered && id != 1) ImGui::SetTooltip("%s", std::string(tr(lang, id == 0 ? "shortcut_compress" : "shortcut_open")).c_str());

  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 max(min.x + width, min.y + kCardHeight);
  list->AddRectFilled(min, max, hovered ? colours.card_hover : colours.card, 18.0f);
  list->AddRect(min, max, hovered ? card.accent : colours.border, 18.0f, 0, hovered ? 2.0f : 1.0f);
  if (focused) draw_focus_ring(min, max, 18.0f);

  const float centre_x = min.x + width * 0.5f;
  const ImVec2 disc(centre_x, min.y + 62.0f);
  list->AddCircleFilled(disc, 42.0f, (card.accent & ~IM_COL32_A_MASK) | IM_COL32(0, 0, 0, 41));
  draw_icon(list, card.icon, ImVec2(disc.x - 26.0f, disc.y - 26.0f), 52.0f, card.accent);
  draw_text_centred(list, bold(22.0f), 22.0f, centre_x, min.y + 128.0f, colours.text,
                    tr(lang, card.title));
  // A subtitle wider than the card (Spanish at the smallest window) takes two
  // centred lines, broken at the blank nearest its middle.
  const std::string_view subtitle = tr(lang, card.subtitle);
  constexpr float kInset = 14.0f;
  if (text_size(regular(13.5f), 13.5f, subtitle).x <= width - 2.0f * kInset) {
    draw_text_centred(list, regular(13.5f), 13.5f, centre_x, min.y + 158.0f, colours.muted, subtitle);
  } else {
    std::size_t cut = subtitle.size() / 2;
    const std::size_t before = subtitle.rfind(' ', cut);
    const std::size_t after = subtitle.find(' ', cut);
    if (before == std::string_view::npos) cut = after;
    else if (after == std::string_view::npos) cut = before;
    else cut = cut - before <= after - cut ? before : after;
    if (cut == std::string_view::npos) cut = subtitle.size();
    draw_text_centred(list, regular(13.5f), 13.5f, centre_x, min.y + 150.0f, colours.muted, subtitle.substr(0, cut));
    if (cut < subtitle.size())
      draw_text_centred(list, regular(13.5f), 13.5f, centre_x, min.y + 168.0f, colours.muted,
                        subtitle.substr(cut + 1));
  }
  return clicked;
}

std::optional<CardAction> draw_card_row(const CardRowLayout& layout, Lang lang,
                                        const Palette& colours) {
  const ImVec2 start = ImGui::GetCursorScreenPos();
  std::optional<CardAction> clicked;
  for (int i = 0; i < 3; ++i) {
    const ImVec2 min(start.x + layout.leading + static_cast<float>(i) * (layout.card_width + kCardGap),
                     start.y);
    if (draw_card(kCards[static_cast<std::size_t>(i)], i, min, layout.card_width, lang, colours)) {
      clicked = static_cast<CardAction>(i);
    }
  }
  ImGui::SetCursorScreenPos(start);
  ImGui::Dummy(ImVec2(layout.row_width, kCardHeight));
  return clicked;
}

bool path_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(platform::path_from_utf8(path), error);
}

struct RecentChoice {
  bool clear = false;
  std::optional<std::string> open;
};

RecentChoice draw_recent_card(const Settings& settings, const CardRowLayout& layout, float available,
                              const Palette& colours) {
  const Lang lang = settings.lang;
  RecentChoice choice;
  const float width = std::min(layout.row_width, available);
  const float leading = std::max((available - width) * 0.5f, 0.0f);
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + leading);
  const float content = std::max(width - 34.0f, 100.0f);
  begin_card(width, content, {colours.card, colours.border, 16.0f, 14.0f});

  const ImVec2 line_start = ImGui::GetCursorScreenPos();
  text_bold(tr(lang, "recent"), 16.0f, colours.text);
  const auto& history = settings.history;
  if (!history.empty()) {
    const std::string clear(tr(lang, "clear_history"));
    ImGui::SameLine();
    ImGui::SetCursorScreenPos(ImVec2(line_start.x + content - button_width(clear), line_start.y));
    if (ImGui::Button(clear.c_str())) choice.clear = true;
  }
  if (history.empty()) {
    text_coloured(tr(lang, "recent_empty"), colours.muted);
  } else {
    const float row_height = std::max(ImGui::GetFrameHeight(), 20.0f) + ImGui::GetStyle().ItemSpacing.y;
    const float most = std::max(ImGui::GetContentRegionAvail().y - 8.0f - 14.0f, 90.0f);
    const float wanted = row_height * static_cast<float>(history.size());
    // Flattened: Tab goes through its rows as through the screen's.
    ImGui::BeginChild("recent_list", ImVec2(content, std::min(wanted, most)), false,
                      ImGuiWindowFlags_NavFlattened);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colours.card_hover);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colours.card_hover);
    for (std::size_t i = 0; i < history.size(); ++i) {
      const std::string& entry = history[i];
      const std::filesystem::path path = platform::path_from_utf8(entry);
      const bool exists = path_exists(entry);
      ImGui::PushID(static_cast<int>(i));
      const ImVec2 icon_at = ImGui::GetCursorScreenPos();
      const float frame = ImGui::GetFrameHeight();
      ImGui::Dummy(ImVec2(20.0f, frame));
      draw_icon(ImGui::GetWindowDrawList(), Icon::Compress,
                ImVec2(icon_at.x, icon_at.y + (frame - 20.0f) * 0.5f), 20.0f,
                exists ? accent::blue : colours.muted);
      ImGui::SameLine();
      const std::string name = path.has_filename() ? platform::path_to_utf8(path.filename()) : entry;
      ImGui::BeginDisabled(!exists);
      if (ImGui::Button(name.c_str()) && exists) choice.open = entry;
      ImGui::EndDisabled();
      ImGui::SameLine();
      ImGui::AlignTextToFramePadding();
      text_coloured(platform::path_to_utf8(path.parent_path()), colours.muted);
      ImGui::PopID();
    }
    ImGui::PopStyleColor(3);
    ImGui::EndChild();
  }
  end_card();
  return choice;
}

}  // namespace

HomeChoice draw_home_view(const Settings& settings) {
  const Lang lang = settings.lang;
  const Palette colours = palette(settings.dark);
  space(10.0f);
  text_bold(tr(lang, "home_title"), 20.0f, colours.text);
  text_coloured(tr(lang, "home_sub"), colours.muted);
  space(20.0f);

  const float available = ImGui::GetContentRegionAvail().x;
  const CardRowLayout layout = card_row_layout(available);
  const auto card = draw_card_row(layout, lang, colours);
  space(22.0f);
  RecentChoice recent = draw_recent_card(settings, layout, available, colours);

  HomeChoice choice;
  if (card == CardAction::Compress) choice.card = HomeChoice::Card::Compress;
  if (card == CardAction::Extract) choice.card = HomeChoice::Card::Extract;
  if (card == CardAction::Open) choice.card = HomeChoice::Card::Open;
  choice.clear_history = recent.clear;
  choice.open_recent = std::move(recent.open);
  return choice;
}
