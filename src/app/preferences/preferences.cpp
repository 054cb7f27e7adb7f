#include "app/preferences/preferences.h"

#include "app/preferences/cores_setting.h"
#include "app/windows/error_notice.h"
#include "app/windows/settings_window.h"

Preferences::Preferences(Settings& settings, std::filesystem::path file, CompressForm& form, ModalStack& modals,
                         const std::uint32_t& processors, Hooks hooks)
    : settings_(settings),
      file_(std::move(file)),
      form_(form),
      modals_(modals),
      processors_(processors),
      hooks_(std::move(hooks)) {
  read_context_menu();
}

void Preferences::save() {
  (void)save_settings(settings_, file_);  // the values in memory stay in use
}

void Preferences::set_dark(bool dark) {
  settings_.dark = dark;
  if (hooks_.use_theme) hooks_.use_theme(dark);
  save();
}

void Preferences::set_language(Lang lang) {
  if (settings_.lang == lang) return;
  settings_.lang = lang;
  save();
}

void Preferences::clear_history() {
  settings_.history.clear();
  save();
}

void Preferences::set_default_threads(std::uint32_t threads) {
  settings_.threads = cores_to_store(threads, processors_);
  form_.set_thread_count(threads, processors_);
  save();
}

void Preferences::set_default_verify(bool verify) {
  settings_.verify = verify;
  form_.set_verify(verify);
  save();
}

void Preferences::set_open_folder_after(bool open) {
  settings_.open_folder_after = open;
  save();
}

void Preferences::set_context_menu(bool on) {
  std::expected<void, std::string> done;
  if (on && hooks_.install_context_menu) done = hooks_.install_context_menu(settings_.lang);
  if (!on && hooks_.uninstall_context_menu) done = hooks_.uninstall_context_menu();
  if (!done) modals_.open<ErrorNotice>(done.error());
  read_context_menu();
}

void Preferences::read_context_menu() {
  if (hooks_.context_menu_installed) context_menu_installed_ = hooks_.context_menu_installed();
}

void Preferences::open_window() {
  read_context_menu();
  modals_.open<SettingsWindow>(SettingsWindow::Shown{settings_, context_menu_installed_, processors_},
                               [this](WindowAnswer answer) { this->answer(answer); });
}

void Preferences::answer(WindowAnswer answer) {
  switch (answer.choice) {
    case WindowChoice::SetDark: set_dark(answer.value != 0); break;
    case WindowChoice::SetLanguage:
      if (answer.value <= static_cast<std::size_t>(Lang::Es)) set_language(static_cast<Lang>(answer.value));
      break;
    case WindowChoice::ToggleContextMenu: set_context_menu(!context_menu_installed_); break;
    case WindowChoice::SetThreads: set_default_threads(static_cast<std::uint32_t>(answer.value)); break;
    case WindowChoice::SetVerify: set_default_verify(answer.value != 0); break;
    case WindowChoice::SetOpenFolderAfter: set_open_folder_after(answer.value != 0); break;
    case WindowChoice::ClearHistory: clear_history(); break;
    default: break;
  }
}
