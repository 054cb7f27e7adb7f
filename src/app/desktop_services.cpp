// The services App uses when it runs on the desktop.
#include <imgui.h>

#include "app/app.h"
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/theme.h"
#include "platform/file_manager.h"
#include "settings/context_menu.h"

AppServices desktop_services(MainWindow& window) {
  AppServices services;
  services.host = &window;
  services.pickers = make_native_pickers();
  services.settings_file = settings_file();
  const float scale = window.pixel_scale();
  services.install_fonts_and_theme = [scale](bool dark) { install_fonts_and_theme(dark, scale); };
  services.use_theme = [](bool dark) { use_theme(dark); };
  services.open_folder = [](const std::filesystem::path& folder) {
    platform::open_in_file_manager(folder);
  };
  services.context_menu_installed = [] { return context_menu_installed(); };
  services.install_context_menu = [](Lang lang) { return install_context_menu(lang); };
  services.uninstall_context_menu = [] { return uninstall_context_menu(); };
  services.set_clipboard = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
  return services;
}
