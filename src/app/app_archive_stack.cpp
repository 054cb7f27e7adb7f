// Leaving the archive on screen.
#include "app/app.h"

void App::close_archive() {
  if (!archives.close()) screen = Screen::Home;
}
