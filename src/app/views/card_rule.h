#pragma once
// A separator as wide as a card's content (the toolkit's own runs to the
// window's edge, through the card's margin).
#include <imgui.h>

inline void card_rule(float width, ImU32 colour) {
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float y = at.y + 0.5f * ImGui::GetStyle().ItemSpacing.y;
  ImGui::Dummy(ImVec2(width, 1.0f));
  ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, y), ImVec2(at.x + width, y), colour);
}
