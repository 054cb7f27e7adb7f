// The code page a zip's undeclared names are read in.
#include <mutex>

#include "app/app.h"

std::string App::automatic_name_encoding() const {
  // The OEM code page Windows has for each interface language, which is what
  // the program that made such a zip most likely used.
  switch (settings.lang) {
    case Lang::En: return "CP437";
    case Lang::Pt:
    case Lang::Es: return "CP850";
  }
  return "CP437";
}

void App::set_name_encoding(const std::string& code_page) {
  if (!archive || archive->stored_names.empty() || running) return;
  const std::string chosen = code_page.empty() ? automatic_name_encoding() : code_page;
  std::vector<ArchiveItem> items;
  {
    // No job runs, so the lock is free: the extraction reads its names from
    // this listing.
    std::lock_guard lock(archive->shared->lock);
    apply_name_encoding(archive->shared->archive.items, archive->stored_names, chosen);
    items = archive->shared->archive.items;
  }
  archive->name_encoding = chosen;
  archive->browser = BrowserState(std::move(items));
  const std::string key = archive->path.string();
  if (code_page.empty())
    settings.name_encodings.erase(key);
  else
    settings.name_encodings[key] = code_page;
  save_settings_now();
}
