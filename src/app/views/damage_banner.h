#pragma once
// Above the browser's actions: what the engine found wrong with the archive
// as a whole (a cut-off end, damaged headers, a missing part, data after its
// end), how much of it was read, and a button to test it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/features/archive_on_screen.h"
#include "app/theme.h"
#include "engine/engine_error.h"
#include "i18n/messages.h"

struct DamageText {
  bool damaged = false;  // else only worth a note (data after the end)
  std::string title;
  std::vector<std::string> lines;
};

// What the banner says about `problems` of the archive at `archive` of which
// `items_read` items were listed; empty lines when there is nothing to say.
DamageText damage_text(const std::vector<EngineError>& problems, const std::filesystem::path& archive,
                       std::uint64_t items_read, Lang lang);

// Draws the banner when the archive has problems; true when Test was clicked.
bool draw_damage_banner(const OpenArchive& open, Lang lang, const Palette& colours);
