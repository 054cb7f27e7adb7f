// The options panel of the compress screen: destination, format, preset,
// password, volumes, cores and the size estimate. Every control reads the
// compress form and changes it through its setters; the rules are the form's.
#include "app/views/options_panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/compress/compress_form.h"
#include "app/fonts.h"
#include "app/preferences/cores_setting.h"
#include "app/split_size.h"
#include "app/tab_order.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/card_rule.h"
#include "i18n/format.h"
#include "i18n/messages.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTitleSize = 15.5f;

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string text(Lang lang, std::string_view key) { return std::string(tr(lang, key)); }

void label(std::string_view text) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

std::string_view level_name_key(std::uint32_t level) {
  switch (level) {
    case 0:
      return "lvl_0";
    case 1:
      return "lvl_1";
    case 3:
      return "lvl_3";
    case 5:
      return "lvl_5";
    case 7:
      return "lvl_7";
    case 9:
      return "lvl_9";
    default:
      return {};
  }
}

ImU32 grade_colour(PasswordStrength strength, const Palette& colours) {
  switch (strength) {
    case PasswordStrength::Weak:
      return accent::red;
    case PasswordStrength::Fair:
      return accent::amber;
    case PasswordStrength::Good:
      return accent::lime;
    case PasswordStrength::Strong:
      return accent::green;
    case PasswordStrength::None:
      break;
  }
  return colours.muted;
}

// The width of a check box or radio button with its label.
float check_width(const std::string& label) {
  return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x + ImGui::CalcTextSize(label.c_str()).x;
}

// The next item stays on this line when `width` still fits before `right`
// (the card's inner edge), otherwise it starts the next one whole.
void same_line_if_fits(float width, float right) {
  ImGui::SameLine();
  if (ImGui::GetCursorPosX() + width > right) ImGui::NewLine();
}

// An icon of `side` on the current line, vertically centred on a frame.
void inline_icon(Icon icon, float side, ImU32 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float frame = ImGui::GetFrameHeight();
  ImGui::Dummy(ImVec2(side, frame));
  draw_icon(ImGui::GetWindowDrawList(), icon, ImVec2(at.x, at.y + (frame - side) * 0.5f), side, colour);
}

void draw_destination(CompressForm& form, Lang lang, float width, CompressChoice& choice) {
  ImGui::TextUnformatted(text(lang, form.separate_archives() ? "dest_folder" : "destination").c_str());
  ImGui::SetNextItemWidth(std::max(width - 110.0f, 150.0f));
  std::string destination = form.destination();
  if (ImGui::InputText("##destination", &destination)) form.edit_destination(std::move(destination));
  ImGui::SameLine();
  if (ImGui::Button(text(lang, "browse").c_str())) choice.browse_destination = true;
  // Said before Compress is pressed, which then asks what to do.
  if (const auto taken = form.taken_destination())
    text_coloured(fill_placeholder(tr(lang, "dest_exists"), "{name}", *taken), accent::amber);
}

void draw_format(CompressForm& form, const std::vector<std::string>& offered, Lang lang) {
  label(tr(lang, "format"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(110.0f);
  if (ImGui::BeginCombo("##fmt", upper(form.format()).c_str())) {
    for (const std::string& format : offered) {
      if (ImGui::Selectable(upper(format).c_str(), format == form.format())) form.set_format(format);
    }
    ImGui::EndCombo();
  }
}

void draw_presets(const CompressForm& form, Lang lang, const Palette& colours, float available,
                  CompressChoice& choice) {
  ImGui::TextUnformatted(text(lang, "preset").c_str());
  constexpr float kHeight = 54.0f;
  ImDrawList* list = ImGui::GetWindowDrawList();
  // A format without levels stores: one card says so.
  if (!form.has_levels()) {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(available, kHeight));
    const ImVec2 max(min.x + available, min.y + kHeight);
    list->AddRectFilled(min, max, rgb(0x2f81f7, 0.22f), 10.0f);
    list->AddRect(min, max, accent::blue, 10.0f, 0, 2.0f);
    const float centre_x = min.x + available * 0.5f;
    const float middle = min.y + kHeight * 0.5f;
    draw_text_centred(list, bold(kTitleSize), kTitleSize, centre_x, middle - 9.0f - kTitleSize * 0.5f, colours.text,
                      tr(lang, "lvl_0"));
    constexpr float kLevelSize = 12.0f;
    draw_text_centred(list, regular(kLevelSize), kLevelSize, centre_x, middle + 12.0f - kLevelSize * 0.5f,
                      colours.muted, text(lang, "level") + " 0");
    return;
  }
  const float width = std::max((available - 22.0f) / 3.0f, 110.0f);
  for (std::size_t p = 0; p < PRESETS.size(); ++p) {
    if (p > 0) ImGui::SameLine(0.0f, 11.0f);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::PushID(static_cast<int>(p));
    const bool clicked = ImGui::InvisibleButton("preset", ImVec2(width, kHeight));
    ImGui::PopID();
    const bool focused = last_item_shows_focus();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

    const ImVec2 max(min.x + width, min.y + kHeight);
    const bool current = form.preset() == p;
    if (current) {
      list->AddRectFilled(min, max, rgb(0x2f81f7, 0.22f), 10.0f);
      list->AddRect(min, max, accent::blue, 10.0f, 0, 2.0f);
    } else {
      list->AddRectFilled(min, max, colours.card, 10.0f);
      list->AddRect(min, max, colours.border, 10.0f, 0, 1.0f);
    }
    if (focused) draw_focus_ring(min, max, 10.0f);
    const float centre_x = min.x + width * 0.5f;
    const float middle = min.y + kHeight * 0.5f;
    draw_text_centred(list, bold(kTitleSize), kTitleSize, centre_x, middle - 9.0f - kTitleSize * 0.5f, colours.text,
                      tr(lang, PRESETS[p].key));
    const std::uint32_t level = form.preset_level(p);
    std::string line = text(lang, "level") + " " + std::to_string(level);
    if (const auto name = level_name_key(level); !name.empty()) line += " · " + text(lang, name);
    constexpr float kLevelSize = 12.0f;
    draw_text_centred(list, regular(kLevelSize), kLevelSize, centre_x, middle + 12.0f - kLevelSize * 0.5f,
                      colours.muted, line);
    if (clicked) choice.preset = p;
  }
}

void draw_strength_bar(const PasswordGrade& grade, Lang lang, const Palette& colours) {
  constexpr float kWidth = 200.0f;
  constexpr float kHeight = 10.0f;
  constexpr float kGap = 3.0f;
  const float segment = (kWidth - 9.0f) / 4.0f;
  const int g = static_cast<int>(grade.strength);
  const ImU32 colour = grade_colour(grade.strength, colours);

  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float frame = ImGui::GetFrameHeight();
  ImGui::Dummy(ImVec2(kWidth, frame));
  ImDrawList* list = ImGui::GetWindowDrawList();
  const float top = at.y + (frame - kHeight) * 0.5f;
  for (int k = 0; k < 4; ++k) {
    const float left = at.x + static_cast<float>(k) * (segment + kGap);
    list->AddRectFilled(ImVec2(left, top), ImVec2(left + segment, top + kHeight), g > k ? colour : colours.border,
                        2.0f);
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  text_coloured(tr(lang, strength_key(grade.strength)), colour);
  if (grade.bits > 0.0) {
    ImGui::SameLine();
    char bits[32];
    std::snprintf(bits, sizeof bits, "≈%.0f bits", grade.bits);
    text_coloured(bits, colours.muted);
  }
}

void draw_password_grid(CompressForm& form, Lang lang, const Palette& colours) {
  const ImGuiInputTextFlags hidden = form.show_password() ? 0 : ImGuiInputTextFlags_Password;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 3.0f));  // 10 x 6 between cells
  if (ImGui::BeginTable("pw", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    label(tr(lang, "password"));
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(230.0f);
    std::string password = form.password();
    if (ImGui::InputText("##password", &password, hidden)) form.set_password(std::move(password));
    ImGui::SameLine();
    bool show = form.show_password();
    if (ImGui::Checkbox(text(lang, "show_password").c_str(), &show)) form.set_show_password(show);

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    label(tr(lang, "password_repeat"));
    ImGui::TableNextColumn();
    ImGui::SetNextItemWidth(230.0f);
    std::string repeat = form.password_repeat();
    if (ImGui::InputText("##password_repeat", &repeat, hidden)) form.set_password_repeat(std::move(repeat));
    constexpr float kBadge = 18.0f;
    const float frame = ImGui::GetFrameHeight();
    const PasswordMatch match = form.password_match();
    switch (match) {
      case PasswordMatch::Equal:
      case PasswordMatch::Different: {
        ImGui::SameLine();
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(kBadge, frame));
        const bool equal = match == PasswordMatch::Equal;
        draw_badge(ImGui::GetWindowDrawList(), equal ? BadgeGlyph::Check : BadgeGlyph::Cross,
                   ImVec2(at.x, at.y + (frame - kBadge) * 0.5f), kBadge, equal ? accent::green : accent::red);
        break;
      }
      case PasswordMatch::Pending:
        break;
    }

    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    label(tr(lang, "strength"));
    ImGui::TableNextColumn();
    draw_strength_bar(form.password_grade(), lang, colours);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void draw_security(CompressForm& form, Lang lang, const Palette& colours, float right) {
  text_bold(tr(lang, "security"), kTitleSize, colours.text);
  if (!form.takes_password()) {
    text_coloured(tr(lang, "no_password_format"), colours.muted);
    return;
  }
  draw_password_grid(form, lang, colours);
  const bool has_password = !form.password().empty();
  if (form.offers_cipher_choice()) {
    const ImU32 lock = !has_password ? colours.muted : form.zip_crypto() ? accent::amber : accent::green;
    inline_icon(Icon::Lock, 16.0f, lock);
    ImGui::SameLine();
    const std::string aes = text(lang, "zip_aes");
    const std::string crypto = text(lang, "zip_crypto");
    if (ImGui::RadioButton(aes.c_str(), !form.zip_crypto())) form.set_zip_crypto(false);
    same_line_if_fits(check_width(crypto), right);
    if (ImGui::RadioButton(crypto.c_str(), form.zip_crypto())) form.set_zip_crypto(true);
    if (form.zip_crypto()) {
      text_coloured(tr(lang, "zip_crypto_note"), accent::amber);
    } else {
      text_coloured(tr(lang, "zip_aes_note"), colours.muted);
    }
  } else {
    inline_icon(Icon::Lock, 16.0f, has_password ? accent::green : colours.muted);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    text_coloured(tr(lang, "aes_note"), colours.muted);
  }
  ImGui::BeginDisabled(!form.encrypt_names_available());
  bool encrypt_names = form.encrypt_file_names();
  if (ImGui::Checkbox(text(lang, "encrypt_names").c_str(), &encrypt_names)) form.set_encrypt_file_names(encrypt_names);
  ImGui::EndDisabled();
  if (form.offers_cipher_choice()) {
    const std::string only_7z = text(lang, "encrypt_names_7z_only");
    same_line_if_fits(ImGui::CalcTextSize(only_7z.c_str()).x, right);
    text_coloured(only_7z, colours.muted);
  }
}

void draw_split(CompressForm& form, Lang lang, float right) {
  label(tr(lang, "split"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(260.0f);
  const std::size_t current = std::min(form.split(), SPLIT_CHOICES.size() - 1);
  if (ImGui::BeginCombo("##split", text(lang, SPLIT_CHOICES[current].key).c_str())) {
    for (std::size_t row = 0; row < SPLIT_CHOICES.size(); ++row) {
      if (ImGui::Selectable(text(lang, SPLIT_CHOICES[row].key).c_str(), row == current)) form.set_split(row);
    }
    ImGui::EndCombo();
  }
  if (form.split() == SPLIT_CUSTOM_ROW) {
    // The size field and its unit stay together; on a narrow card they go
    // to the next line.
    constexpr float kFieldWidth = 90.0f;
    const float needed = kFieldWidth + ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize("MB").x;
    same_line_if_fits(needed, right);
    ImGui::SetNextItemWidth(kFieldWidth);
    std::string custom = form.custom_volume_mb();
    if (ImGui::InputText("##custom_mb", &custom)) form.set_custom_volume(std::move(custom));
    ImGui::SameLine();
    label("MB");
    if (const auto problem = form.split_size_problem()) text_coloured(tr(lang, *problem), accent::amber, true);
  }
}

void draw_cores(CompressForm& form, std::uint32_t logical_processors, Lang lang, const Palette& colours) {
  label(tr(lang, "threads"));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  const int most = static_cast<int>(std::max<std::uint32_t>(logical_processors, 1));
  int threads = std::clamp(static_cast<int>(form.thread_count()), 1, most);
  // The value stands beside the slider: with few cores the grab is wide
  // and would cover it.
  // No text entry: Tab would turn the slider into an empty field.
  if (ImGui::SliderInt("##threads", &threads, 1, most, "", ImGuiSliderFlags_NoInput | ImGuiSliderFlags_AlwaysClamp)) {
    form.set_thread_count(static_cast<std::uint32_t>(threads), logical_processors);
  }
  ImGui::SameLine();
  label(std::to_string(form.thread_count()));
  if (uses_all_cores(form.thread_count(), logical_processors)) {
    ImGui::SameLine();
    text_coloured("(" + text(lang, "all_cores") + ")", colours.muted);
  }
}

void spinner(float radius, ImU32 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float frame = ImGui::GetFrameHeight();
  ImGui::Dummy(ImVec2(radius * 2.0f, frame));
  const ImVec2 centre(at.x + radius, at.y + frame * 0.5f);
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList* list = ImGui::GetWindowDrawList();
  list->PathArcTo(centre, radius - 1.5f, start, start + kPi * 1.5f, 20);
  list->PathStroke(colour, ImDrawFlags_None, 2.5f);
}

// The estimate row flows piece by piece: a piece that does not fit on the
// line starts the next one whole, so no text is ever broken into letters.
class Flow {
 public:
  explicit Flow(float right) : right_(right) {}
  void place(float width) {
    if (!first_) {
      ImGui::SameLine();
      if (ImGui::GetCursorPosX() + width > right_) ImGui::NewLine();
    }
    first_ = false;
  }
  bool empty() const { return first_; }

 private:
  float right_;
  bool first_ = true;
};

void flow_text(Flow& flow, const std::string& text, ImU32 colour) {
  flow.place(ImGui::CalcTextSize(text.c_str()).x);
  ImGui::AlignTextToFramePadding();
  text_coloured(text, colour);
}

void draw_estimate(const CompressForm& form, Lang lang, const Palette& colours, float right) {
  ImGui::PushTextWrapPos(-1.0f);
  Flow flow(right);
  if (form.estimate) {
    const auto& totals = *form.estimate;
    flow_text(flow,
              text(lang, "original_size") + ": " + format_size(totals.input_bytes, lang) + " · " +
                  tr_n(lang, "items_n", totals.input_count),
              colours.text);
    if (totals.estimate) {
      flow_text(flow,
                "→ " + text(lang, "estimate") + ": ≈ " + format_size(totals.estimate->size, lang) + " (" +
                    format_percent(totals.estimate->ratio * 100.0) + ")",
                accent::blue);
      if (const auto volume = form.volume_size(); volume && form.estimated_parts()) {
        flow_text(flow, split_estimate_text(totals.estimate->size, *volume, lang), colours.muted);
      }
    } else {
      flow_text(flow, "→ " + text(lang, "estimate") + ": —", colours.muted);
    }
  }
  if (form.estimating) {
    const std::string estimating(tr(lang, "estimating"));
    flow.place(14.0f + ImGui::GetStyle().ItemSpacing.x + ImGui::CalcTextSize(estimating.c_str()).x);
    spinner(7.0f, colours.muted);
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    text_coloured(estimating, colours.muted);
  }
  if (flow.empty()) ImGui::Dummy(ImVec2(0.0f, ImGui::GetFrameHeight()));  // keeps the panel from jumping
  ImGui::PopTextWrapPos();
}

}  // namespace

void draw_options_panel(CompressForm& form, const CompressScreenShown& shown, float width, CompressChoice& choice) {
  const Lang lang = shown.look.lang;
  const Palette colours = palette(shown.look.dark);
  // Long notes wrap at the card's edge.
  const float right = ImGui::GetCursorPosX() + width;
  ImGui::PushTextWrapPos(right);

  draw_destination(form, lang, width, choice);
  space(4.0f);
  draw_format(form, shown.offered_formats, lang);
  space(2.0f);
  draw_presets(form, lang, colours, width, choice);
  space(6.0f);
  card_rule(width, colours.border);
  draw_security(form, lang, colours, right);
  space(4.0f);
  card_rule(width, colours.border);
  draw_split(form, lang, right);
  bool separate = form.separate_archives();
  if (ImGui::Checkbox(text(lang, "each_separate").c_str(), &separate)) form.set_separate_archives(separate);
  bool verify = form.verify();
  if (ImGui::Checkbox(text(lang, "verify_after").c_str(), &verify)) form.set_verify(verify);
  if (form.holds_links()) {
    bool links = form.store_links();
    if (ImGui::Checkbox(text(lang, "store_links").c_str(), &links)) form.set_store_links(links);
  }
  // Said before the run, so nothing is left out unannounced.
  if (const auto links = form.links_left_out()) text_coloured(tr_n(lang, "links_left_out", *links), accent::amber);
  space(4.0f);
  card_rule(width, colours.border);
  draw_cores(form, shown.logical_processors, lang, colours);
  space(6.0f);
  draw_estimate(form, lang, colours, right);
  if (form.volumes_too_small()) text_coloured(tr(lang, "vol_small"), accent::amber);
  ImGui::PopTextWrapPos();
}
