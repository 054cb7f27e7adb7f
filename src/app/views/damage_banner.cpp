/*
 * Turns the engine's problems with an open archive into a title and readable lines, and shows them
 * in a framed box with a test button. The text is built anew on each draw, and without a shared
 * archive or any line nothing is drawn and the result is false. One flag in the text, whether
 * there is real damage or just a note, picks the title, the frame's colour and whether a hint
 * follows the lines.
 */
#include "app/views/damage_banner.h"

#include <imgui.h>

#include <algorithm>

#include "app/fonts.h"
#include "app/ui.h"
#include "engine/archive_problems.h"
#include "engine/error_text.h"
#include "i18n/format.h"
#include "i18n/plural.h"
#include "platform/path_text.h"

namespace {

// The engine's lines start in lower case after "<path>: "; on a line of
// their own they start with a capital.
std::string as_sentence(std::string text) {
  // Only ASCII letters are raised. A line that starts with a multi-byte UTF-8 character is left
  // alone, since changing one byte would corrupt it.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

}  // namespace

DamageText damage_text(const std::vector<EngineError>& problems, const std::filesystem::path& archive,
                       std::uint64_t items_read, Lang lang) {
  DamageText text;
  if (problems.empty()) return text;
  // A single problem that is not a mere warning makes the whole banner report damage.
  text.damaged = std::any_of(problems.begin(), problems.end(),
                             [](const EngineError& problem) { return !is_warning_problem(problem); });
  text.title = std::string(tr(lang, text.damaged ? "damaged_title" : "damaged_note_title"));
  const std::string archive_name = platform::path_to_utf8(archive);
  for (const EngineError& problem : problems) {
    // Both codes mean the data stopped early, so they share one sentence with the number of items
    // read; exactly 1 takes the singular wording.
    if (problem.code == EngineErrc::archive_cut || problem.code == EngineErrc::unexpected_end) {
      text.lines.push_back(
          fill_placeholder(tr_for_count(lang, "damaged_cut", items_read == 1), "{n}", format_count(items_read)));
      continue;
    }
    // A line about the archive itself needs no name; one about a part does.
    const bool about_archive = problem.path.empty() || problem.path == archive_name;
    std::string line = as_sentence(about_archive ? describe_message(problem, lang) : describe(problem, lang));
    // Different problems can come out as the same words; a repeated line is dropped and the order
    // of the first ones is kept.
    if (std::find(text.lines.begin(), text.lines.end(), line) == text.lines.end()) text.lines.push_back(line);
  }
  return text;
}

bool draw_damage_banner(const OpenArchive& open, Lang lang, const Palette& colours) {
  if (!open.shared) return false;
  // Found when the archive was opened; no job changes them.
  const DamageText text = damage_text(open.shared->archive.problems, open.path, open.items().size(), lang);
  if (text.lines.empty()) return false;

  constexpr float kPadding = 10.0f;
  constexpr float kBadge = 20.0f;
  const ImU32 colour = text.damaged ? accent::amber : colours.muted;
  ImDrawList* list = ImGui::GetWindowDrawList();
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  const std::string test(tr(lang, "test"));
  const float button = button_width(test);

  // The frame goes behind the text once its height is known.
  list->ChannelsSplit(2);
  // Channel 1 holds the contents and channel 0 the frame. Merging puts channel 0 first in the draw
  // order, whichever was filled first.
  list->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + kPadding, top_left.y + kPadding));
  ImGui::BeginGroup();
  badge(BadgeGlyph::Exclamation, kBadge, colour);
  ImGui::SameLine();
  ImGui::BeginGroup();
  const float wrap = top_left.x + width - kPadding - button - 16.0f;
  // The wrap position is relative to the window and its scrolled content, while `wrap` is a screen
  // x. In an unscrolled window at x 100, a wrap at 700 becomes 600.
  ImGui::PushTextWrapPos(wrap - ImGui::GetWindowPos().x + ImGui::GetScrollX());
  text_bold(text.title, 15.0f, colours.text);
  for (const std::string& line : text.lines) ImGui::TextUnformatted(line.c_str());
  if (text.damaged) text_coloured(tr(lang, "damaged_hint"), colours.muted);
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  ImGui::EndGroup();
  // Read before the Test button is added: the last item is still the outer group, whose lower edge
  // includes all the wrapped lines.
  const float bottom = ImGui::GetItemRectMax().y + kPadding;
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + width - kPadding - button, top_left.y + kPadding));
  const bool clicked = ImGui::Button(test.c_str());

  list->ChannelsSetCurrent(0);
  const ImVec2 bottom_right(top_left.x + width, bottom);
  list->AddRectFilled(top_left, bottom_right, colours.card, 8.0f);
  list->AddRect(top_left, bottom_right, colour, 8.0f, 0, 1.0f);
  list->ChannelsMerge();
  // The button left the cursor near the top right. Claiming the full rectangle from the corner
  // makes whatever follows start below the frame.
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(width, bottom - top_left.y));
  return clicked;
}
