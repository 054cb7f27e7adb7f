#pragma once
// The user's preferences: theme, language, the defaults the compress form
// and the extraction start from (threads, verify, open the folder after), the
// history, and the file-manager menu. Every change is saved at once; the
// values in memory stay in use when saving fails.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "app/compress/compress_form.h"
#include "app/windows/modal_stack.h"
#include "app/windows/window_answer.h"
#include "settings/settings.h"

class Preferences {
 public:
  // What the desktop does for them; each may be missing.
  struct Hooks {
    std::function<void(bool dark)> use_theme;
    std::function<bool()> context_menu_installed;
    // The error is the reason shown to the user.
    std::function<std::expected<void, std::string>(Lang)> install_context_menu;
    std::function<std::expected<void, std::string>()> uninstall_context_menu;
  };

  // `processors` is how many the system reports, for the threads setting.
  Preferences(Settings& settings, std::filesystem::path file, CompressForm& form, ModalStack& modals,
              const std::uint32_t& processors, Hooks hooks);

  void save();
  void set_dark(bool dark);
  void set_language(Lang lang);
  void clear_history();
  // 1..processors; all of them is stored as 0. The compress form follows.
  void set_default_threads(std::uint32_t threads);
  void set_default_verify(bool verify);
  void set_open_folder_after(bool open);
  // Turns the file-manager menu on or off; a failure becomes the error
  // notice. The state is read again either way.
  void set_context_menu(bool on);
  bool context_menu_installed() const { return context_menu_installed_; }
  // The settings window, its controls wired to the setters above.
  void open_window();
  // One control of the settings window.
  void answer(WindowAnswer answer);

 private:
  void read_context_menu();

  Settings& settings_;
  std::filesystem::path file_;
  CompressForm& form_;
  ModalStack& modals_;
  const std::uint32_t& processors_;
  Hooks hooks_;
  bool context_menu_installed_ = false;
};
