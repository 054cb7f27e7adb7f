// The compress screen: the inputs on the left, the options panel, the
// validation line and the start button on the right.
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/compress/compress_form.h"
#include "app/fonts.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/card_rule.h"
#include "app/views/options_panel.h"
#include "app/views/views.h"
#include "i18n/messages.h"
#include "platform/path_text.h"

namespace {

// The error_code overload makes a path that is missing or can't be read count as "not a folder"
// instead of throwing in the middle of a frame.
bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// "dir/" shows as "dir".
std::filesystem::path shown(const std::filesystem::path& path) {
  // For "dir/" the filename is empty, so one parent_path() step yields "dir". A bare root such as
  // "/" also has no filename, but its parent is itself; the has_relative_path() test stops the
  // loop there, which would otherwise never end.
  std::filesystem::path clean = path;
  while (clean.has_relative_path() && !clean.has_filename()) clean = clean.parent_path();
  return clean;
}

// The row is placed by hand from its top-left corner: icon, two lines of text cut to fit, remove
// button. The layout only learns its size from the Dummy at the end.
void draw_input_row(const std::filesystem::path& input, std::size_t index, float width, const Palette& colours,
                    CompressChoice& choice) {
  constexpr float kIcon = 22.0f;
  const std::filesystem::path path = shown(input);
  // A root has no filename, so its whole path serves as the name.
  const std::string name = path.has_filename() ? platform::path_to_utf8(path.filename()) : platform::path_to_utf8(path);
  const std::string parent = platform::path_to_utf8(path.parent_path());
  // All rows use the same button label, so the index is what keeps their ids apart.
  ImGui::PushID(static_cast<int>(index));

  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetTextLineHeight();
  // With a 17 px text line the row is 34 high and the 22 px icon starts 6 below its top. The
  // height depends on the font alone, never on the input, which the list clipper relies on.
  const float row_height = std::max(2.0f * line, kIcon);
  const bool folder = is_folder(path);
  draw_icon(ImGui::GetWindowDrawList(), folder ? Icon::Folder : Icon::Document,
            ImVec2(top.x, top.y + (row_height - kIcon) * 0.5f), kIcon, folder ? accent::folder : colours.muted);

  const float remove_width = ImGui::GetFrameHeight();
  const float text_left = top.x + kIcon + 8.0f;
  const float text_right = top.x + width - remove_width - 6.0f;
  ImFont* font = ImGui::GetFont();
  const float font_size = ImGui::GetFontSize();
  // In a very narrow column the right edge can fall left of the text's start; fit_text then gets 0
  // rather than a negative width.
  const float room = std::max(text_right - text_left, 0.0f);
  ImGui::PushClipRect(ImVec2(text_left, top.y), ImVec2(text_right, top.y + row_height), true);
  ImGui::SetCursorScreenPos(ImVec2(text_left, top.y + (row_height - 2.0f * line) * 0.5f));
  ImGui::TextUnformatted(fit_text(font, font_size, name, room).c_str());
  // Each text item moves the cursor down by the line plus ItemSpacing.y. Taking the spacing back
  // makes the two lines touch, as row_height assumes.
  ImGui::SetCursorScreenPos(ImVec2(text_left, ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y));
  text_coloured(fit_text(font, font_size, parent, room), colours.muted);
  ImGui::PopClipRect();

  ImGui::SetCursorScreenPos(ImVec2(top.x + width - remove_width, top.y + (row_height - remove_width) * 0.5f));
  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colours.card_hover);
  // Only the index is recorded. The form's list stays as it is while the loop in draw_inputs_card
  // is still reading it.
  if (ImGui::Button("×", ImVec2(remove_width, remove_width))) choice.remove_input = index;
  ImGui::PopStyleColor(2);

  // Going back to the corner and claiming the full rectangle gives the row exactly row_height,
  // wherever the text and button left the cursor.
  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(width, row_height));
  ImGui::PopID();
}

void draw_inputs_card(const CompressForm& form, Lang lang, float column_width, const Palette& colours,
                      CompressChoice& choice) {
  // The same sum as in draw_options_column, 2 * 14 + 6 = 34, so a 400 px column leaves 366 for the
  // content in both cards.
  const float content = std::max(column_width - 34.0f, 100.0f);
  // The card ends where the options card beside it does.
  const float bottom = ImGui::GetCursorScreenPos().y + ImGui::GetContentRegionAvail().y;
  begin_card(column_width, content, {colours.card, colours.border, 16.0f, 14.0f});
  text_bold(tr(lang, "files_to_compress"), 16.0f, colours.text);
  if (ImGui::Button(("+ " + std::string(tr(lang, "add_files"))).c_str())) choice.add_files = true;
  ImGui::SameLine();
  if (ImGui::Button(("+ " + std::string(tr(lang, "add_folder"))).c_str())) choice.add_folder = true;
  card_rule(content, colours.border);
  // What is left down to `bottom`, less the card's 14 px lower margin. `bottom` has to be taken
  // before begin_card, while the cursor is still at the card's top. In a low window the floor of
  // 120 wins and the card runs past that line.
  const float most =
      std::max(bottom - ImGui::GetCursorScreenPos().y - 14.0f, 120.0f);

  ImGui::BeginChild("srcs", ImVec2(content, most), false, ImGuiWindowFlags_NavFlattened);  // Tab goes through
  const auto& inputs = form.inputs();
  if (inputs.empty()) {
    space(30.0f);
    const std::string hint(tr(lang, "nothing_selected"));
    const float hint_width = ImGui::CalcTextSize(hint.c_str()).x;
    // A 200 px hint in 366 px starts at 83. One that doesn't fit stays at the left edge, where
    // centring would give a negative offset.
    if (hint_width < content) ImGui::SetCursorPosX((content - hint_width) * 0.5f);
    text_coloured(hint, colours.muted, hint_width >= content);
  } else {
    // Room for the scroll bar is kept even when none shows, so the remove buttons don't jump
    // sideways once the list grows long enough to scroll.
    const float row_width = content - ImGui::GetStyle().ScrollbarSize;
    // Long lists cost little: the clipper submits about the rows in view, and only those query the
    // disk through is_folder. It works out positions from one row's height, so rows must stay
    // equally tall.
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(inputs.size()));
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        draw_input_row(inputs[static_cast<std::size_t>(i)], static_cast<std::size_t>(i), row_width, colours, choice);
      }
    }
  }
  ImGui::EndChild();
  end_card();
}

// The validation line, the start button and, while it is greyed, why: a
// bar under the options that never scrolls away. Returns its height.
float draw_action_bar(CompressForm& form, const CompressScreenShown& shown, float width, bool measure_only,
                      const Palette& colours, CompressChoice& choice) {
  // Called twice a frame by draw_options_column: first with measure_only to learn the height, then
  // to draw. Both calls need the same width, or the text wraps differently from what was measured.
  const Lang lang = shown.look.lang;
  const ImGuiStyle& style = ImGui::GetStyle();
  const std::string label(tr(lang, "start_compress"));
  ImGui::PushFont(bold(17.0f));
  // Measured in the bold 17 px font the button is drawn with; a long translation widens it beyond
  // 230.
  const float button = std::max(230.0f, ImGui::CalcTextSize(label.c_str()).x + 2.0f * style.FramePadding.x);
  ImGui::PopFont();
  constexpr float kButtonHeight = 44.0f;

  const std::optional<std::string_view> message = form.message();
  const auto tarball = form.proposed_tarball();
  std::string message_text;
  if (message)
    message_text = tarball ? fill_placeholder(tr(lang, *message), "{format}", *tarball) : std::string(tr(lang, *message));
  // The reason is said once: the amber line above already may.
  std::string why;
  if (!shown.can_start && shown.start_blocked_why && shown.start_blocked_why != message)
    why = tr(lang, *shown.start_blocked_why);
  // What remains beside the button: 500 wide with a 230 button and 8 spacing leaves 262 for the
  // reason to wrap in.
  const float why_width = std::max(width - button - style.ItemSpacing.x, 80.0f);

  // This sum mirrors the drawing below item by item, so a change to one needs the same change in
  // the other. With spacing 8, a one-line message of 17, no format button and no reason it is 6 +
  // 17 + 8 + 44 + 8 = 83.
  float height = 6.0f;
  if (message) {
    height += ImGui::CalcTextSize(message_text.c_str(), nullptr, false, width).y + style.ItemSpacing.y;
    if (tarball) height += ImGui::GetFrameHeight() + style.ItemSpacing.y;
  }
  const float why_height = why.empty() ? 0.0f : ImGui::CalcTextSize(why.c_str(), nullptr, false, why_width).y;
  height += std::max(kButtonHeight, why_height) + style.ItemSpacing.y;
  // Up to here nothing has been submitted to the window, so measuring leaves the cursor and the
  // layout untouched.
  if (measure_only) return height;

  space(6.0f);
  if (message) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    text_coloured(message_text, accent::amber);
    ImGui::PopTextWrapPos();
    // The form changes at once, but the message text was fetched before, so the old line stays on
    // screen until the next frame.
    if (tarball && ImGui::Button(fill_placeholder(tr(lang, "use_format"), "{format}", *tarball).c_str()))
      form.set_format(*tarball);
  }
  const bool ready = shown.can_start;
  ImGui::BeginDisabled(!ready);
  choice.start = primary_button(label.c_str(), ImVec2(button, kButtonHeight), 17.0f) && ready;
  ImGui::EndDisabled();
  // Must follow the button directly, as it asks about the last item. Disabled items don't count as
  // hovered without the flag, and this tooltip is wanted exactly then.
  if (!ready && shown.start_blocked_why && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
    ImGui::SetTooltip("%s", std::string(tr(lang, *shown.start_blocked_why)).c_str());
  if (!why.empty()) {
    ImGui::SameLine();
    const float top = ImGui::GetCursorPosY();
    // A reason 20 high starts 12 below the button's top; one taller than the button starts level
    // with it.
    ImGui::SetCursorPosY(top + std::max((kButtonHeight - why_height) * 0.5f, 0.0f));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + why_width);
    text_coloured(why, colours.muted);
    ImGui::PopTextWrapPos();
  }
  return height;
}

// The card of the right column: the options scroll, the action bar under
// them stays in view at any window size.
void draw_options_column(CompressForm& form, const CompressScreenShown& shown, float column_width,
                         const Palette& colours, CompressChoice& choice) {
  constexpr float kMargin = 14.0f;
  const ImGuiStyle& style = ImGui::GetStyle();
  const float content = std::max(column_width - 2.0f * kMargin - 6.0f, 100.0f);
  // The bar is measured first because the scrolling options get only the height it leaves over.
  const float bar = draw_action_bar(form, shown, content, true, colours, choice);
  const float chrome = 2.0f * kMargin + 2.0f * style.ItemSpacing.y + 1.0f;  // margins and the rule
  // With 600 available, a bar of 83 and spacing 8, the chrome is 28 + 16 + 1 = 45 and the options
  // get 472. Below 120 they stop shrinking.
  const float options_height = std::max(ImGui::GetContentRegionAvail().y - bar - chrome, 120.0f);
  begin_card(column_width, content, {colours.card, colours.border, 16.0f, kMargin});
  // The child reaches into the card's right margin, where its scroll bar goes.
  ImGui::BeginChild("opts", ImVec2(content + kMargin * 0.5f + 6.0f, options_height), false,
                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NavFlattened);  // Tab goes through
  // The child is 13 wider than `content` and the panel 6 wider less the scroll bar, so 7 px stay
  // free between the options and the bar.
  draw_options_panel(form, shown, content - style.ScrollbarSize + 6.0f, choice);
  ImGui::EndChild();
  card_rule(content, colours.border);
  // If the panel above changed the form in this frame, the bar may differ from the height measured
  // for it until the next frame.
  draw_action_bar(form, shown, content, false, colours, choice);
  end_card();
}

}  // namespace

CompressChoice draw_compress_view(CompressForm& form, const CompressScreenShown& shown) {
  const Lang lang = shown.look.lang;
  const Palette colours = palette(shown.look.dark);
  text_bold(tr(lang, "compress"), 20.0f, colours.text);
  space(6.0f);

  const float available = ImGui::GetContentRegionAvail().x;
  // Two fifths of the width, but at least 300 and never more than there is: 1000 gives 400, and
  // 600 gives 300. The right column takes the rest less the spacing.
  const float left = std::min(std::max(0.4f * available, 300.0f), available);
  const float right = std::max(available - left - ImGui::GetStyle().ItemSpacing.x, 0.0f);

  CompressChoice choice;
  // The group turns the whole card into one item, so SameLine puts the options column beside it,
  // level with its top.
  ImGui::BeginGroup();
  draw_inputs_card(form, lang, left, colours, choice);
  ImGui::EndGroup();
  ImGui::SameLine();
  draw_options_column(form, shown, right, colours, choice);
  return choice;
}
