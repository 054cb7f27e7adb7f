// The line under every screen: whether the engine is loaded, and the
// processor count.
#include <imgui.h>

#include <string>

#include "app/engine_status.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "engine/engine_unavailable.h"
#include "engine/error_text.h"
#include "i18n/messages.h"

void draw_status_bar(const EngineStatus& engine, std::uint32_t logical_processors, const ViewLook& look) {
  const Lang lang = look.lang;
  const Palette colours = palette(look.dark);
  if (engine.loaded) {
    text_coloured("●", accent::green);
    ImGui::SameLine();
    text_coloured(tr_engine_ok(lang, engine.version, engine.format_count), colours.muted);
    if (!engine.passed_over.empty()) {
      ImGui::SameLine();
      const std::string why = describe(as_engine_error(engine.passed_over.front()), lang);
      text_coloured(fill_placeholder(tr(lang, "engine_passed_over"), "{name}", why), accent::amber);
    }
  } else {
    text_coloured("●", accent::red);
    ImGui::SameLine();
    text_coloured(tr(lang, "engine_missing"), accent::red);
  }
  const std::string cores = std::string(tr(lang, "threads")) + ": " +
                            std::to_string(logical_processors) + " · AES-256";
  align_right(ImGui::CalcTextSize(cores.c_str()).x);
  text_coloured(cores, colours.muted);
}
