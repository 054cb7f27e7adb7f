// Files of the extraction already exist: replace, skip or rename them.
#include <imgui.h>

#include <optional>
#include <string>

#include "app/app.h"
#include "app/modal.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/windows/windows.h"
#include "i18n/messages.h"

void draw_overwrite_window(App& app) {
  if (!app.pending_overwrite) return;
  const Lang lang = app.settings.lang;
  begin_modal("overwrite", tr(lang, "ow_title"), 480.0f);
  badge(BadgeGlyph::Exclamation, 24.0f, accent::amber);
  ImGui::SameLine();
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(tr_n(lang, "ow_text", app.pending_overwrite->existing).c_str());
  ImGui::TextUnformatted(app.pending_overwrite->request.destination.string().c_str());
  ImGui::PopTextWrapPos();
  space(6.0f);
  std::optional<Overwrite> policy;
  bool cancel = false;
  if (primary_button(std::string(tr(lang, "ow_replace")).c_str())) policy = Overwrite::Replace;
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "ow_skip")).c_str())) policy = Overwrite::Skip;
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "ow_rename")).c_str())) policy = Overwrite::Rename;
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "cancel")).c_str())) cancel = true;
  end_modal();

  if (policy) app.answer_overwrite(*policy);
  if (cancel) app.overwrite_cancel();
}
