// Changing the open archive in place: delete, rename, add, new folder.
#include "app/app.h"

bool App::archive_is_editable() const { return false; }

void App::delete_selected() {}

void App::rename_item(std::uint32_t) {}

void App::add_to_archive() {}

void App::new_folder() {}
