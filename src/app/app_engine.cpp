// The engine library as the application sees it: loaded or not, and which
// archive extensions it knows.
#include <cstdio>

#include "app/app.h"
#include "base/text.h"
#include "platform/file_status.h"
#include "platform/local_time.h"
#include "sevenzip/engine_library.h"

namespace {

// The library file's date stands for the engine's build date, which the
// library does not report itself.
std::string file_date(const std::filesystem::path& path) {
  const auto status = platform::file_status(path, true);
  if (!status || status->modified == 0) return {};
  constexpr std::int64_t kUnixEpochInFileTimeSeconds = 11644473600;
  const auto seconds = static_cast<std::int64_t>(status->modified / 10'000'000) - kUnixEpochInFileTimeSeconds;
  const auto civil = platform::local_time(seconds);
  if (!civil) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(civil->year), civil->month,
                civil->day);
  return text;
}

}  // namespace

void App::load_engine_status() {
  const auto& loaded = engine_library();
  // Numbered volumes open whatever the engine says.
  known_extensions_ = {"001"};
  if (!loaded) {
    engine = EngineStatus{false, {}, 0, {}, {}, loaded.error(), {}};
    return;
  }
  engine = EngineStatus{true, loaded->version_text(), loaded->formats.size(), loaded->path, file_date(loaded->path), {},
                        loaded->passed_over};
  for (const FormatInfo& format : loaded->formats) {
    for (const std::string& extension : format.extensions) {
      if (!extension.empty()) known_extensions_.insert(base::ascii_lower(extension));
    }
  }
}
