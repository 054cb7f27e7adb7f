#include "app/modal.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cfloat>
#include <string>

#include "app/theme.h"

void begin_modal(const char* id, std::string_view title, float content_width) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float width = content_width + 2.0f * ImGui::GetStyle().WindowPadding.x;
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, FLT_MAX));
  // The part after "###" identifies the window, so a new language keeps it.
  std::string label(title);
  label += "###";
  label += id;
  ImGui::Begin(label.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
}

void end_modal() { ImGui::End(); }

void draw_veil() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 110));
  ImGui::Begin("##veil", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
  // The toolkit files a window that never comes to the front behind all
  // others, the screens' panels included; lift it over them once as it
  // appears. The windows that appear after it stay above it, and clicks on
  // it never lift it again.
  if (ImGui::IsWindowAppearing()) ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(2);
}
