// Before an extraction: items that can run code, paths that try to leave the
// destination, and links that point out of it.
#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "app/windows/warning_window.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/format.h"
#include "i18n/messages.h"

namespace {

constexpr std::size_t kNamesShown = 12;

void flagged_block(const std::vector<const SuspiciousItem*>& items, BadgeGlyph glyph, ImU32 colour,
                   std::string_view text, Lang lang, std::string_view mark = {}) {
  badge(glyph, 24.0f, colour);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopTextWrapPos();
  for (std::size_t i = 0; i < items.size() && i < kNamesShown; ++i) {
    text_coloured(mark.empty() ? items[i]->path : items[i]->path + " — " + std::string(mark), colour);
  }
  more_line(lang, items.size(), kNamesShown, colour);
}

std::string space_text(const SpaceShortfall& shortfall, Lang lang) {
  const std::string text = fill_placeholder(tr(lang, "warn_space"), "{need}", format_size(shortfall.needed, lang));
  return fill_placeholder(text, "{free}", format_size(shortfall.available, lang));
}

}  // namespace

std::optional<WindowAnswer> WarningWindow::draw(const ModalLook& look) {
  const Lang lang = look.lang;
  std::vector<const SuspiciousItem*> risky;
  std::vector<const SuspiciousItem*> traversal;
  std::vector<const SuspiciousItem*> links;
  for (const SuspiciousItem& item : pending.flagged) {
    if (item.risky) risky.push_back(&item);
    if (item.traversal) traversal.push_back(&item);
    if (item.link_outside) links.push_back(&item);
  }

  begin_modal("warning", tr(lang, "warn_title"), 580.0f);
  if (!risky.empty()) flagged_block(risky, BadgeGlyph::Exclamation, accent::amber, tr(lang, "warn_exec"), lang);
  if (!traversal.empty()) {
    space(4.0f);
    flagged_block(traversal, BadgeGlyph::Cross, accent::red, tr(lang, "warn_trav"), lang);
  }
  if (!links.empty()) {
    space(4.0f);
    flagged_block(links, BadgeGlyph::Cross, accent::red, tr(lang, "warn_link"), lang, tr(lang, "link_outside"));
  }
  if (const auto& shortfall = pending.space) {
    if (!risky.empty() || !traversal.empty() || !links.empty()) space(4.0f);
    flagged_block({}, BadgeGlyph::Exclamation, accent::amber, space_text(*shortfall, lang), lang);
  }
  space(8.0f);
  std::optional<WindowAnswer> answer;
  // Leaving flagged items out is only offered when there are some. The
  // default (drawn as the primary button, answered by Enter) is Cancel when
  // the files would not fit, else leaving the flagged items out.
  const bool offer_safe = !pending.flagged.empty();
  const bool cancel_first = pending.space.has_value();
  const auto button = [](const std::string& label, bool primary) {
    return primary ? primary_button(label.c_str()) : ImGui::Button(label.c_str());
  };
  if (offer_safe && button(std::string(tr(lang, "extract_safe")), !cancel_first)) {
    answer = WindowAnswer{cancel_first ? WindowChoice::ExtractSafe : WindowChoice::Ok};
  }
  if (offer_safe) ImGui::SameLine();
  if (button(std::string(tr(lang, "extract_anyway")), !cancel_first && !offer_safe)) {
    answer = WindowAnswer{WindowChoice::ExtractAnyway};
  }
  ImGui::SameLine();
  if (button(std::string(tr(lang, "cancel")), cancel_first)) answer = WindowAnswer{WindowChoice::Cancel};
  end_modal();
  return answer;
}

ModalWindow::Reply WarningWindow::answer(WindowAnswer answer, Clock::time_point) {
  const WindowChoice choice = answer.choice;
  WarningOutcome outcome = WarningOutcome::Cancel;
  // Too little room: the default is the safe answer, Cancel.
  if (choice == WindowChoice::Cancel || (choice == WindowChoice::Ok && pending.space)) {
    outcome = WarningOutcome::Cancel;
  // Leaving flagged items out is the default only when there are some.
  } else if (choice == WindowChoice::ExtractSafe || (choice == WindowChoice::Ok && !pending.flagged.empty())) {
    outcome = WarningOutcome::LeaveFlaggedOut;
  } else if (choice == WindowChoice::Ok || choice == WindowChoice::ExtractAnyway) {
    outcome = WarningOutcome::ExtractAnyway;
  } else {
    return stay();
  }
  return close([then = std::move(then_), outcome, asked = std::move(pending)]() mutable {
    if (then) then(outcome, std::move(asked));
  });
}
