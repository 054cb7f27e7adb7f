#pragma once
// One row's details: its path, type, sizes, times, CRC, method, mode, link.
#include <functional>

#include "app/browser/browser_state.h"
#include "app/windows/modal_window.h"

class PropertiesWindow final : public ModalWindow {
 public:
  // `listing` gives the listing on screen, none once the archive has closed.
  PropertiesWindow(std::function<const BrowserState*()> listing, BrowserEntry shown)
      : entry(shown), listing_(std::move(listing)) {}

  std::string_view name() const override { return "properties"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  BrowserEntry entry;

 private:
  std::function<const BrowserState*()> listing_;
};
