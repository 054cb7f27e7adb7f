// The code page a zip's undeclared names are read in.
#include <mutex>

#include "app/app.h"
#include "platform/path_text.h"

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
  // A new listing with the names read again, swapped in while no job runs
  // (the lock is free): extraction reads its names from it too.
  Listing recoded = with_name_encoding(archive->browser.items(), archive->stored_names, chosen);
  {
    std::lock_guard lock(archive->shared->lock);
    archive->shared->archive.items = recoded;
  }
  archive->name_encoding = chosen;
  BrowserState browser(std::move(recoded));
  browser.keep_view_of(archive->browser);
  archive->browser = std::move(browser);
  const std::string key = platform::path_to_utf8(archive->path);
  if (code_page.empty())
    settings.name_encodings.erase(key);
  else
    settings.name_encodings[key] = code_page;
  preferences.save();
}
