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
  options.icon = window_icon();
  options.screenshot = screenshot;
  options.refresh_fonts = refresh_fonts;
  return options;
}
