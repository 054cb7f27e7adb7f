// The compress screen: the inputs gathered so far.
#include <imgui.h>

#include <string>

#include "app/app.h"
#include "app/theme.h"
#include "app/ui.h"
#include "app/views/views.h"
#include "i18n/messages.h"

void draw_compress_view(App& app) {
  const Lang lang = app.settings.lang;
  const Palette colours = palette(app.settings.dark);
  text_bold(tr(lang, "compress"), 20.0f, colours.text);
  space(6.0f);
  text_bold(tr(lang, "files_to_compress"), 16.0f, colours.text);
  if (app.compress.inputs.empty()) text_coloured(tr(lang, "nothing_selected"), colours.muted);
  for (const auto& input : app.compress.inputs) ImGui::TextUnformatted(input.string().c_str());
  space(6.0f);
  text_coloured(tr(lang, "destination"), colours.muted);
  ImGui::TextUnformatted(app.compress.destination.c_str());
}
