// The archive browser: the open archive's name and totals.
#include <imgui.h>

#include <string>

#include "app/app.h"
#include "app/fonts.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "i18n/format.h"
#include "i18n/messages.h"

void draw_browser_view(App& app) {
  if (!app.archive) return;
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  const OpenArchive& open = *app.archive;
  text_bold(open.path.filename().string(), 20.0f, colours.text);
  text_coloured(open.format + " · " + format_count(open.items.size()) + " " + std::string(tr(lang, "items")) +
                    " · " + format_size(open.total_size, lang) + " → " + format_size(open.total_packed, lang),
                colours.muted);
  space(4.0f);
  enum class Action { None, All, Test, Close } action = Action::None;
  if (primary_button(std::string(tr(lang, "extract_all")).c_str())) action = Action::All;
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "test")).c_str())) action = Action::Test;
  ImGui::SameLine();
  if (ImGui::Button(std::string(tr(lang, "close")).c_str())) action = Action::Close;
  space(4.0f);
  for (const ArchiveItem& item : open.items) ImGui::TextUnformatted(item.path.c_str());

  if (app.busy()) return;
  if (action == Action::All) app.open_extract_options(std::nullopt);
  if (action == Action::Test) app.start_test();
  if (action == Action::Close) app.close_archive();
}
