#include "app/ui.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

#include "app/fonts.h"
#include "app/theme.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct Square {
  ImVec2 min;
  float side;
  ImVec2 at(float x, float y) const { return ImVec2(min.x + x * side, min.y + y * side); }
  float len(float v) const { return v * side; }
};

void stroke_path(ImDrawList* list, ImU32 colour, float thickness, bool closed) {
  list->PathStroke(colour, closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
}

void line(ImDrawList* list, const Square& s, float x0, float y0, float x1, float y1, ImU32 colour,
          float thickness) {
  list->AddLine(s.at(x0, y0), s.at(x1, y1), colour, thickness);
}

}  // namespace

void draw_icon(ImDrawList* list, Icon icon, ImVec2 min, float side, ImU32 colour) {
  const Square s{min, side};
  const float t = std::max(0.075f * side, 1.2f);
  switch (icon) {
    case Icon::Compress: {
      // An archive box: a lid over a body with a handle slot.
      list->AddRect(s.at(0.08f, 0.16f), s.at(0.92f, 0.34f), colour, s.len(0.05f), 0, t);
      list->AddRect(s.at(0.14f, 0.34f), s.at(0.86f, 0.86f), colour, s.len(0.05f), 0, t);
      line(list, s, 0.38f, 0.50f, 0.62f, 0.50f, colour, t);
      break;
    }
    case Icon::Extract: {
      // An open tray with an arrow leaving it.
      list->PathLineTo(s.at(0.14f, 0.56f));
      list->PathLineTo(s.at(0.14f, 0.86f));
      list->PathLineTo(s.at(0.86f, 0.86f));
      list->PathLineTo(s.at(0.86f, 0.56f));
      stroke_path(list, colour, t, false);
      line(list, s, 0.5f, 0.70f, 0.5f, 0.14f, colour, t);
      list->PathLineTo(s.at(0.31f, 0.33f));
      list->PathLineTo(s.at(0.5f, 0.14f));
      list->PathLineTo(s.at(0.69f, 0.33f));
      stroke_path(list, colour, t, false);
      break;
    }
    case Icon::Open: {
      // A magnifying glass.
      list->AddCircle(s.at(0.43f, 0.43f), s.len(0.27f), colour, 0, t);
      line(list, s, 0.63f, 0.63f, 0.86f, 0.86f, colour, t * 1.3f);
      break;
    }
    case Icon::Folder: {
      list->PathLineTo(s.at(0.10f, 0.22f));
      list->PathLineTo(s.at(0.40f, 0.22f));
      list->PathLineTo(s.at(0.49f, 0.33f));
      list->PathLineTo(s.at(0.90f, 0.33f));
      list->PathLineTo(s.at(0.90f, 0.82f));
      list->PathLineTo(s.at(0.10f, 0.82f));
      stroke_path(list, colour, t, true);
      break;
    }
    case Icon::Document: {
      list->PathLineTo(s.at(0.22f, 0.10f));
      list->PathLineTo(s.at(0.60f, 0.10f));
      list->PathLineTo(s.at(0.80f, 0.30f));
      list->PathLineTo(s.at(0.80f, 0.90f));
      list->PathLineTo(s.at(0.22f, 0.90f));
      stroke_path(list, colour, t, true);
      list->PathLineTo(s.at(0.60f, 0.10f));
      list->PathLineTo(s.at(0.60f, 0.30f));
      list->PathLineTo(s.at(0.80f, 0.30f));
      stroke_path(list, colour, t, false);
      break;
    }
    case Icon::Lock: {
      list->AddRect(s.at(0.20f, 0.46f), s.at(0.80f, 0.90f), colour, s.len(0.08f), 0, t);
      list->PathLineTo(s.at(0.32f, 0.46f));
      list->PathArcTo(s.at(0.5f, 0.32f), s.len(0.18f), kPi, 2.0f * kPi);
      list->PathLineTo(s.at(0.68f, 0.46f));
      stroke_path(list, colour, t, false);
      break;
    }
  }
}

void draw_logo(ImDrawList* list, ImVec2 min, float side) {
  // The window icon's drawing on a 64-unit grid.
  const float u = side / 64.0f;
  const auto at = [&](float x, float y) { return ImVec2(min.x + x * u, min.y + y * u); };
  const float radius = 15.0f * u;
  list->AddRectFilled(at(0, 0), at(64, 32), rgb(0x2f81f7), radius, ImDrawFlags_RoundCornersTop);
  list->AddRectFilled(at(0, 32), at(64, 64), rgb(0x149c8e), radius, ImDrawFlags_RoundCornersBottom);
  for (int k = 0; k < 5; ++k) {
    const float top = 8.0f + 9.0f * static_cast<float>(k);
    const float centre = k % 2 == 0 ? 46.0f : 52.0f;
    list->AddRectFilled(at(centre - 3.0f, top), at(centre + 3.0f, std::min(top + 5.0f, 54.0f)),
                        accent::white);
  }
  // The arc starts where the left bar ends; a repeated point would break the stroke.
  list->PathLineTo(at(16.5f, 13.0f));
  list->PathArcTo(at(24.0f, 40.0f), 7.5f * u, kPi, 0.0f);
  list->PathLineTo(at(31.5f, 13.0f));
  list->PathStroke(accent::white, ImDrawFlags_None, 7.0f * u);
}

void draw_badge(ImDrawList* list, BadgeGlyph glyph, ImVec2 min, float size, ImU32 colour) {
  const ImVec2 c(min.x + size * 0.5f, min.y + size * 0.5f);
  const float t = std::max(0.11f * size, 1.5f);
  list->AddCircleFilled(c, 0.48f * size, colour);
  const auto at = [&](float dx, float dy) { return ImVec2(c.x + dx * size, c.y + dy * size); };
  switch (glyph) {
    case BadgeGlyph::Check:
      list->PathLineTo(at(-0.20f, 0.01f));
      list->PathLineTo(at(-0.06f, 0.15f));
      list->PathLineTo(at(0.21f, -0.13f));
      list->PathStroke(accent::white, ImDrawFlags_None, t);
      break;
    case BadgeGlyph::Cross:
      list->AddLine(at(-0.17f, -0.17f), at(0.17f, 0.17f), accent::white, t);
      list->AddLine(at(-0.17f, 0.17f), at(0.17f, -0.17f), accent::white, t);
      break;
    case BadgeGlyph::Square:
      list->AddRectFilled(at(-0.18f, -0.18f), at(0.18f, 0.18f), accent::white);
      break;
    case BadgeGlyph::Exclamation:
      list->AddLine(at(0.0f, -0.24f), at(0.0f, 0.06f), accent::white, t);
      list->AddCircleFilled(at(0.0f, 0.21f), 0.07f * size, accent::white);
      break;
  }
}

void badge(BadgeGlyph glyph, float size, ImU32 colour) {
  const ImVec2 min = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  draw_badge(ImGui::GetWindowDrawList(), glyph, min, size, colour);
}

bool primary_button(const char* label, ImVec2 size, float bold_size) {
  ImGui::PushStyleColor(ImGuiCol_Button, rgb(0x2f81f7));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0x4b93f8));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(0x1f6fe0));
  ImGui::PushStyleColor(ImGuiCol_Text, accent::white);
  if (bold_size > 0.0f) ImGui::PushFont(bold(bold_size));
  const bool pressed = ImGui::Button(label, size);
  // The primary button is a window's default answer: where the keyboard starts.
  ImGui::SetItemDefaultFocus();
  if (bold_size > 0.0f) ImGui::PopFont();
  ImGui::PopStyleColor(4);
  return pressed;
}

void text_coloured(std::string_view text, ImU32 colour, bool wrap) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  if (wrap) ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

void text_bold(std::string_view text, float size, ImU32 colour) {
  ImGui::PushFont(bold(size));
  text_coloured(text, colour);
  ImGui::PopFont();
}

ImVec2 text_size(ImFont* font, float size, std::string_view text) {
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
}

std::string fit_text(ImFont* font, float size, std::string_view text, float width) {
  if (text_size(font, size, text).x <= width) return std::string(text);
  constexpr std::string_view kEllipsis = "…";
  const float room = width - text_size(font, size, kEllipsis).x;
  std::size_t cut = 0;
  for (std::size_t end = 1; end <= text.size(); ++end) {
    // Only before a lead byte or at the end: never inside a character.
    const bool boundary = end == text.size() || (static_cast<unsigned char>(text[end]) & 0xC0u) != 0x80u;
    if (!boundary) continue;
    if (text_size(font, size, text.substr(0, end)).x > room) break;
    cut = end;
  }
  return std::string(text.substr(0, cut)) + std::string(kEllipsis);
}

void draw_text_centred(ImDrawList* list, ImFont* font, float size, float centre_x, float top,
                       ImU32 colour, std::string_view text) {
  const ImVec2 extent = text_size(font, size, text);
  list->AddText(font, size, ImVec2(centre_x - extent.x * 0.5f, top), colour, text.data(),
                text.data() + text.size());
}

void space(float pixels) { ImGui::Dummy(ImVec2(0.0f, pixels)); }

namespace {

struct OpenCard {
  ImDrawListSplitter splitter;
  CardStyle style;
  ImVec2 min;
  float width;
};

// Pointers, so that a nested card never moves an open splitter.
std::vector<std::unique_ptr<OpenCard>>& open_cards() {
  static std::vector<std::unique_ptr<OpenCard>> cards;
  return cards;
}

}  // namespace

float begin_card(float width, float content_width, const CardStyle& style) {
  ImDrawList* list = ImGui::GetWindowDrawList();
  auto& cards = open_cards();
  cards.push_back(std::make_unique<OpenCard>(OpenCard{{}, style, ImGui::GetCursorScreenPos(), width}));
  OpenCard& card = *cards.back();
  card.splitter.Split(list, 2);
  card.splitter.SetCurrentChannel(list, 1);
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(width, style.margin - ImGui::GetStyle().ItemSpacing.y));
  ImGui::SetCursorScreenPos(ImVec2(card.min.x + style.margin, ImGui::GetCursorScreenPos().y));
  ImGui::BeginGroup();
  ImGui::PushItemWidth(content_width);
  return content_width;
}

void end_card() {
  auto& cards = open_cards();
  if (cards.empty()) return;
  ImGui::PopItemWidth();
  ImGui::EndGroup();
  OpenCard& card = *cards.back();
  ImGui::Dummy(ImVec2(0.0f, card.style.margin - ImGui::GetStyle().ItemSpacing.y));
  ImGui::EndGroup();
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 max(card.min.x + card.width, ImGui::GetItemRectMax().y);
  card.splitter.SetCurrentChannel(list, 0);
  list->AddRectFilled(card.min, max, card.style.fill, card.style.rounding);
  list->AddRect(card.min, max, card.style.border, card.style.rounding, 0, card.style.border_width);
  card.splitter.Merge(list);
  cards.pop_back();
}

void align_right(float width) {
  const float right = ImGui::GetWindowContentRegionMax().x;
  ImGui::SameLine(std::max(right - width, ImGui::GetCursorPosX()));
}

float button_width(std::string_view label) {
  const ImVec2 text = ImGui::CalcTextSize(label.data(), label.data() + label.size(), true);
  return text.x + 2.0f * ImGui::GetStyle().FramePadding.x;
}
