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

bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// "dir/" shows as "dir".
std::filesystem::path shown(const std::filesystem::path& path) {
  std::filesystem::path clean = path;
  while (clean.has_relative_path() && !clean.has_filename()) clean = clean.parent_path();
  return clean;
}

void draw_input_row(const std::filesystem::path& input, std::size_t index, float width, const Palette& colours,
                    CompressChoice& choice) {
  constexpr float kIcon = 22.0f;
  const std::filesystem::path path = shown(input);
  const std::string name = path.has_filename() ? platform::path_to_utf8(path.filename()) : platform::path_to_utf8(path);
  const std::string parent = platform::path_to_utf8(path.parent_path());
  ImGui::PushID(static_cast<int>(index));

  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetTextLineHeight();
  const float row_height = std::max(2.0f * line, kIcon);
  const bool folder = is_folder(path);
  draw_icon(ImGui::GetWindowDrawList(), folder ? Icon::Folder : Icon::Document,
            ImVec2(top.x, top.y + (row_height - kIcon) * 0.5f), kIcon, folder ? accent::folder : colours.muted);

  const float remove_width = ImGui::GetFrameHeight();
  const float text_left = top.x + kIcon + 8.0f;
  const float text_right = top.x + width - remove_width - 6.0f;
  ImFont* font = ImGui::GetFont();
  const float font_size = ImGui::GetFontSize();
  const float room = std::max(text_right - text_left, 0.0f);
  ImGui::PushClipRect(ImVec2(text_left, top.y), ImVec2(text_right, top.y + row_height), true);
  ImGui::SetCursorScreenPos(ImVec2(text_left, top.y + (row_height - 2.0f * line) * 0.5f));
  ImGui::TextUnformatted(fit_text(font, font_size, name, room).c_str());
  ImGui::SetCursorScreenPos(ImVec2(text_left, ImGui::GetCursorScreenPos().y - ImGui::GetStyle().ItemSpacing.y));
  text_coloured(fit_text(font, font_size, parent, room), colours.muted);
  ImGui::PopClipRect();

  ImGui::SetCursorScreenPos(ImVec2(top.x + width - remove_width, top.y + (row_height - remove_width) * 0.5f));
  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colours.card_hover);
  if (ImGui::Button("×", ImVec2(remove_width, remove_width))) choice.remove_input = index;
  ImGui::PopStyleColor(2);

  ImGui::SetCursorScreenPos(top);
  ImGui::Dummy(ImVec2(width, row_height));
  ImGui::PopID();
}

void draw_inputs_card(const CompressForm& form, Lang lang, float column_width, const Palette& colours,
                      CompressChoice& choice) {
  const float content = std::max(column_width - 34.0f, 100.0f);
  const float most = std::max(ImGui::GetContentRegionAvail().y - 110.0f, 120.0f);
  begin_card(column_width, content, {colours.card, colours.border, 16.0f, 14.0f});
  text_bold(tr(lang, "files_to_compress"), 16.0f, colours.text);
  if (ImGui::Button(("+ " + std::string(tr(lang, "add_files"))).c_str())) choice.add_files = true;
  ImGui::SameLine();
  if (ImGui::Button(("+ " + std::string(tr(lang, "add_folder"))).c_str())) choice.add_folder = true;
  card_rule(content, colours.border);

  ImGui::BeginChild("srcs", ImVec2(content, most), false, ImGuiWindowFlags_NavFlattened);  // Tab goes through
  const auto& inputs = form.inputs();
  if (inputs.empty()) {
    space(30.0f);
    const std::string hint(tr(lang, "nothing_selected"));
    const float hint_width = ImGui::CalcTextSize(hint.c_str()).x;
    if (hint_width < content) ImGui::SetCursorPosX((content - hint_width) * 0.5f);
    text_coloured(hint, colours.muted, hint_width >= content);
  } else {
    const float row_width = content - ImGui::GetStyle().ScrollbarSize;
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

// The options, the validation line and the start button.
void draw_options_card(CompressForm& form, const CompressScreenShown& shown, float column_width,
                       const Palette& colours, CompressChoice& choice) {
  const Lang lang = shown.look.lang;
  ImGui::BeginChild("opts", ImVec2(column_width, 0.0f), false, ImGuiWindowFlags_NavFlattened);  // Tab goes through
  const float content = std::max(column_width - 14.0f - 34.0f, 100.0f);
  begin_card(column_width - 14.0f, content, {colours.card, colours.border, 16.0f, 14.0f});
  draw_options_panel(form, shown, content, choice);
  space(6.0f);
  if (const auto message = form.message()) {
    const auto tarball = form.proposed_tarball();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + content);
    text_coloured(tarball ? fill_placeholder(tr(lang, *message), "{format}", *tarball) : std::string(tr(lang, *message)),
                  accent::amber);
    ImGui::PopTextWrapPos();
    if (tarball && ImGui::Button(fill_placeholder(tr(lang, "use_format"), "{format}", *tarball).c_str()))
      form.set_format(*tarball);
  }
  const bool ready = shown.can_start;
  ImGui::BeginDisabled(!ready);
  const std::string label(tr(lang, "start_compress"));
  ImGui::PushFont(bold(17.0f));
  const float width = std::max(230.0f, ImGui::CalcTextSize(label.c_str()).x + 2.0f * ImGui::GetStyle().FramePadding.x);
  ImGui::PopFont();
  choice.start = primary_button(label.c_str(), ImVec2(width, 44.0f), 17.0f) && ready;
  ImGui::EndDisabled();
  end_card();
  ImGui::EndChild();
}

}  // namespace

CompressChoice draw_compress_view(CompressForm& form, const CompressScreenShown& shown) {
  const Lang lang = shown.look.lang;
  const Palette colours = palette(shown.look.dark);
  text_bold(tr(lang, "compress"), 20.0f, colours.text);
  space(6.0f);

  const float available = ImGui::GetContentRegionAvail().x;
  const float left = std::min(std::max(0.4f * available, 300.0f), available);
  const float right = std::max(available - left - ImGui::GetStyle().ItemSpacing.x, 0.0f);

  CompressChoice choice;
  ImGui::BeginGroup();
  draw_inputs_card(form, lang, left, colours, choice);
  ImGui::EndGroup();
  ImGui::SameLine();
  draw_options_card(form, shown, right, colours, choice);
  return choice;
}
