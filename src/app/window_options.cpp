#include "app/window_options.h"

#include "app/fonts.h"
#include "app/icon.h"
#include "version.h"

WindowOptions program_window_options(bool screenshot) {
  WindowOptions options;
  options.app_name = "Ulmora Zip";
  options.title = "Ulmora Zip " ULMORA_VERSION;
  options.width = 1120;
  options.height = 740;
  options.min_width = 880;
  options.min_height = 600;
  // 32 and 64 for a plain desktop, 128 where it is scaled to 2.
  options.icons = {program_icon(32), window_icon(), program_icon(128)};
  options.screenshot = screenshot;
  options.refresh_fonts = refresh_fonts;
  return options;
}
