// The preferences' services, and the other windows of the header bar.
#include "app/app.h"
#include "app/windows/about_window.h"
#include "platform/paths.h"

Preferences::Hooks App::preference_hooks(const AppServices& services) {
  return Preferences::Hooks{services.use_theme, services.context_menu_installed, services.install_context_menu,
                            services.uninstall_context_menu};
}

// The desktop's services, so that a file manager that fails says so like anywhere else.
void App::open_about_window() {
  modals.open<AboutWindow>(engine,
                           AboutWindow::Actions{services_.set_clipboard, services_.open_file, services_.open_folder},
                           find_license_texts(platform::executable_path()));
}

void App::go_home() { screen = Screen::Home; }
