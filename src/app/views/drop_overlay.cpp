// The drop target: a blue wash over the window with a rounded frame and
// the "drop here" line.
#include <imgui.h>

#include "app/fonts.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "i18n/messages.h"

void draw_drop_overlay(const ViewLook& look) {
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 min = viewport->Pos;
  const ImVec2 max(min.x + viewport->Size.x, min.y + viewport->Size.y);
  list->AddRectFilled(min, max, rgb(0x2f81f7, 0.25f));
  list->AddRect(ImVec2(min.x + 30.0f, min.y + 30.0f), ImVec2(max.x - 30.0f, max.y - 30.0f),
                rgb(0x2f81f7), 20.0f, 0, 3.0f);
  const auto text = tr(look.lang, "drop_here");
  const ImVec2 size = text_size(bold(30.0f), 30.0f, text);
  draw_text_centred(list, bold(30.0f), 30.0f, (min.x + max.x) * 0.5f,
                    (min.y + max.y - size.y) * 0.5f, palette(look.dark).text, text);
}
