/*
 * Sets the character type from the environment, or from the first UTF-8 locale accepted when that
 * gives nothing better than C or POSIX.
 */
#include "sevenzip/character_locale.h"

#include <clocale>
#include <string_view>

namespace sevenzip {

void use_environment_locale() {
  if (const char* named = std::setlocale(LC_CTYPE, "")) {
    const std::string_view name = named;
    if (name != "C" && name != "POSIX") return;
  }
  for (const char* utf8 : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, utf8)) return;
  }
}

}  // namespace sevenzip
