#pragma once
// Small drawing pieces shared by the screens and windows: icons, the logo,
// badges, primary buttons and text in a given colour or font.
#include <imgui.h>

#include <string>
#include <string_view>

enum class Icon : int { Compress = 0, Extract = 1, Open = 2, Folder = 3, Document = 4, Lock = 5 };

// A line drawing in one colour inside the square at `min` with side `side`.
void draw_icon(ImDrawList* list, Icon icon, ImVec2 min, float side, ImU32 colour);

// The program's logo (the window icon's design) inside the square at `min`.
void draw_logo(ImDrawList* list, ImVec2 min, float side);

enum class BadgeGlyph { Check, Cross, Square, Exclamation };

// A disc in `colour` with a white glyph, inside the square at `min`.
void draw_badge(ImDrawList* list, BadgeGlyph glyph, ImVec2 min, float size, ImU32 colour);

// Reserves a square of `size` in the layout and draws the badge in it.
void badge(BadgeGlyph glyph, float size, ImU32 colour);

// Blue fill and white text; `bold_size` > 0 draws the label in the bold family.
bool primary_button(const char* label, ImVec2 size = ImVec2(0, 0), float bold_size = 0.0f);

// Text in one colour (wrapped to the available width when `wrap`).
void text_coloured(std::string_view text, ImU32 colour, bool wrap = false);

// Text in a font of the bold family at `size`, in `colour`.
void text_bold(std::string_view text, float size, ImU32 colour);

// The width `text` takes in `font` at `size`.
ImVec2 text_size(ImFont* font, float size, std::string_view text);

// `text` as it fits in `width`: whole, or cut at a character and ended
// with "…", so a long name never stops in the middle of a letter.
std::string fit_text(ImFont* font, float size, std::string_view text, float width);

// Draws `text` centred on `centre_x`, its top at `top`.
void draw_text_centred(ImDrawList* list, ImFont* font, float size, float centre_x, float top,
                       ImU32 colour, std::string_view text);

// Vertical space.
void space(float pixels);

// A card: a filled, outlined, rounded frame around what is drawn between
// begin_card() and end_card(). Returns the width left for the content.
// Cards nest.
struct CardStyle {
  ImU32 fill;
  ImU32 border;
  float rounding = 16.0f;
  float margin = 14.0f;
  float border_width = 1.0f;
};
float begin_card(float width, float content_width, const CardStyle& style);
void end_card();

// Places the next widget so that something `width` wide ends at the right
// edge of the content region (on the same line).
void align_right(float width);

// The width of a button showing `label` in the current font.
float button_width(std::string_view label);
