// Back and forward: through the folders visited, out of inner archives, and
// between the browser and the home screen.
#include "app/app.h"

void App::go_back() {
  if (busy()) return;
  if (screen == Screen::Browser && archive) {
    if (!archives.go_back()) go_home();
  } else if (screen == Screen::Compress) {
    go_home();
  }
}

void App::go_forward() {
  if (busy() || !archive) return;
  if (screen == Screen::Browser)
    archives.go_forward();
  else if (screen == Screen::Home)
    screen = Screen::Browser;
}
