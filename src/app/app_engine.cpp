// The engine library as the application sees it: loaded or not, and which
// archive extensions it knows.
#include "app/app.h"
#include "sevenzip/engine_library.h"

void App::load_engine_status() {
  const auto& loaded = engine_library();
  // Numbered volumes open whatever the engine says.
  known_extensions_ = {"001"};
  if (!loaded) {
    engine = EngineStatus{false, {}, 0, {}, loaded.error()};
    return;
  }
  engine = EngineStatus{true, loaded->version_text(), loaded->formats.size(), loaded->path, {}};
  for (const FormatInfo& format : loaded->formats) {
    for (std::string extension : format.extensions) {
      for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      if (!extension.empty()) known_extensions_.insert(std::move(extension));
    }
  }
}
