// Opening an item of the open archive with the desktop's applications.
#include "app/app.h"

void App::open_item(std::uint32_t) {}

void App::open_item_with_default_app(std::uint32_t) {}
