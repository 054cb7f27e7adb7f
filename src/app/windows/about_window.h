#pragma once
// The program's name, version, licence and the engine library in use.
#include "app/engine_status.h"
#include "app/windows/modal_window.h"

class AboutWindow final : public ModalWindow {
 public:
  explicit AboutWindow(const EngineStatus& engine) : engine_(engine) {}

  std::string_view name() const override { return "about"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

 private:
  const EngineStatus& engine_;
};
