#pragma once
// Theme, language, the file-manager menu, the defaults, the history. Each
// control changes its setting at once; OK closes.
#include <cstdint>
#include <functional>

#include "app/windows/modal_window.h"
#include "settings/settings.h"

class SettingsWindow final : public ModalWindow {
 public:
  struct Shown {
    const Settings& settings;
    const bool& context_menu_installed;
    std::uint32_t logical_processors = 1;
  };

  SettingsWindow(Shown shown, std::function<void(WindowAnswer)> change) : shown_(shown), change_(std::move(change)) {}

  std::string_view name() const override { return "settings"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

 private:
  Shown shown_;
  std::function<void(WindowAnswer)> change_;
};
