#include "platform/console.h"

namespace platform {

bool attach_parent_console() { return true; }

void show_startup_error(const std::string&) {}

}  // namespace platform
