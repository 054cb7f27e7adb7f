// The line under every screen: whether the engine is loaded, and the
// processor count.
#include <imgui.h>

#include <string>

#include "app/app.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "engine/engine_unavailable.h"
#include "engine/error_text.h"
#include "i18n/messages.h"

void draw_status_bar(App& app) {
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  if (app.engine.loaded) {
    text_coloured("●", accent::green);
    ImGui::SameLine();
    text_coloured(tr_engine_ok(lang, app.engine.version, app.engine.format_count), colours.muted);
    if (!app.engine.passed_over.empty()) {
      ImGui::SameLine();
      const std::string why = describe(as_engine_error(app.engine.passed_over.front()), lang);
      text_coloured(fill_placeholder(tr(lang, "engine_passed_over"), "{name}", why), accent::amber);
    }
  } else {
    text_coloured("●", accent::red);
    ImGui::SameLine();
    text_coloured(tr(lang, "engine_missing"), accent::red);
  }
  const std::string cores = std::string(tr(lang, "threads")) + ": " +
                            std::to_string(app.logical_processors) + " · AES-256";
  align_right(ImGui::CalcTextSize(cores.c_str()).x);
  text_coloured(cores, colours.muted);
}
