// Changes made from the header bar and the settings: each is saved at once.
#include "app/app.h"
#include "app/windows/about_window.h"
#include "app/windows/settings_window.h"
#include "app/preferences/cores_setting.h"

void App::save_settings_now() {
  (void)save_settings(settings, services_.settings_file);  // the values in memory stay in use
}

void App::set_dark(bool dark) {
  settings.dark = dark;
  if (services_.use_theme) services_.use_theme(dark);
  save_settings_now();
}

void App::set_language(Lang lang) {
  if (settings.lang == lang) return;
  settings.lang = lang;
  save_settings_now();
}

void App::clear_history() {
  settings.history.clear();
  save_settings_now();
}

void App::open_settings_window() {
  if (services_.context_menu_installed) context_menu_installed = services_.context_menu_installed();
  modals.open<SettingsWindow>(SettingsWindow::Shown{settings, context_menu_installed, logical_processors},
                              [this](WindowAnswer answer) { answer_settings(answer); });
}

void App::set_context_menu(bool on) {
  std::expected<void, std::string> done;
  if (on && services_.install_context_menu) done = services_.install_context_menu(settings.lang);
  if (!on && services_.uninstall_context_menu) done = services_.uninstall_context_menu();
  if (!done) show_error(done.error());
  if (services_.context_menu_installed) context_menu_installed = services_.context_menu_installed();
}

void App::open_about_window() { modals.open<AboutWindow>(engine); }

void App::go_home() { screen = Screen::Home; }

void App::set_default_threads(std::uint32_t threads) {
  settings.threads = cores_to_store(threads, logical_processors);
  compress.set_thread_count(threads, logical_processors);
  save_settings_now();
}

void App::set_default_verify(bool verify) {
  settings.verify = verify;
  compress.set_verify(verify);
  save_settings_now();
}

void App::set_open_folder_after(bool open) {
  settings.open_folder_after = open;
  save_settings_now();
}
