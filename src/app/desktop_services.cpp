// The services App uses when it runs on the desktop.
#include <imgui.h>

#include "app/app.h"
#include "app/desktop_icons.h"
#include "app/fonts.h"
#include "hosts/main_window.h"
#include "app/theme.h"
#include "platform/desktop_theme.h"
#include "platform/file_manager.h"
#include "platform/paths.h"
#include "settings/context_menu.h"

AppServices desktop_services(MainWindow& window) {
  AppServices services;
  services.host = &window;
  services.pickers = make_native_pickers();
  services.settings_file = settings_file();
  const float scale = window.pixel_scale();
  services.install_fonts_and_theme = [scale](bool dark) { install_fonts_and_theme(dark, scale); };
  services.use_theme = [](bool dark) { use_theme(dark); };
  auto failures = std::make_shared<DesktopFailures>(window.redraw_waker());
  services.desktop_failures = failures;
  services.open_folder = [failures](const std::filesystem::path& folder) {
    platform::open_in_file_manager(folder, DesktopFailures::done_for(failures, folder, true));
  };
  services.open_file = [failures](const std::filesystem::path& file) {
    platform::open_with_default_application(file, DesktopFailures::done_for(failures, file, false));
  };
  services.context_menu_installed = [] { return context_menu_installed(); };
  // The icon first, so that the entries never point at a missing one.
  services.install_context_menu = [](Lang lang) -> std::expected<void, std::string> {
    if (auto icons = install_program_icons(platform::data_home()); !icons) return icons;
    return install_context_menu(lang);
  };
  services.uninstall_context_menu = [] () -> std::expected<void, std::string> {
    if (auto removed = uninstall_context_menu(); !removed) return removed;
    return uninstall_program_icons(platform::data_home());
  };
  services.start_file_drag = [&window](std::string save_name, platform::FileDragHandlers handlers)
      -> std::unique_ptr<platform::FileDrag> {
    const std::uintptr_t origin = window.hand_over_pointer();
    if (origin == 0) return nullptr;
    return platform::start_file_drag(origin, std::move(save_name), std::move(handlers));
  };
  services.files_at_drop = platform::file_drag_needs_files_at_drop();
  services.desktop_prefers_dark = [] { return platform::desktop_prefers_dark(); };
  services.set_clipboard = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
  return services;
}
