// The browser's actions that reach beyond the listing.
#include "app/app.h"

void App::extract_selected() {
  if (!archive || archive->browser.selection().empty()) return;
  open_extract_options(archive->browser.selected_indices());
}
