// The preferences' services, and the other windows of the header bar.
#include "app/app.h"
#include "app/windows/about_window.h"

Preferences::Hooks App::preference_hooks(const AppServices& services) {
  return Preferences::Hooks{services.use_theme, services.context_menu_installed, services.install_context_menu,
                            services.uninstall_context_menu};
}

void App::open_about_window() { modals.open<AboutWindow>(engine); }

void App::go_home() { screen = Screen::Home; }
