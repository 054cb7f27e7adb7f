#pragma once
// The running job's progress, with Pause and Cancel. It has no default
// button: Enter never stops a job.
#include <optional>

#include "app/running_job.h"
#include "app/windows/modal_window.h"

class ProgressWindow final : public ModalWindow {
 public:
  // `job` is the application's record of the running job.
  explicit ProgressWindow(std::optional<RunningJob>& job) : job_(job) {}

  std::string_view name() const override { return "progress"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;
  bool has_default_button() const override { return false; }

 private:
  std::optional<RunningJob>& job_;
};
