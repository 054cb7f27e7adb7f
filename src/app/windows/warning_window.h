#pragma once
// Before an extraction: items that can run code, paths that try to leave the
// destination, links that point out of it, and files that do not fit.
#include <functional>
#include <optional>
#include <vector>

#include "app/windows/modal_window.h"
#include "engine/disk_space.h"
#include "engine/extract.h"
#include "engine/safety.h"

struct PendingWarning {
  ExtractOptions request;
  std::vector<SuspiciousItem> flagged;
  std::optional<SpaceShortfall> space;
};

enum class WarningOutcome : std::uint8_t { LeaveFlaggedOut, ExtractAnyway, Cancel };

class WarningWindow final : public ModalWindow {
 public:
  WarningWindow(PendingWarning asked, std::function<void(WarningOutcome, PendingWarning)> then)
      : pending(std::move(asked)), then_(std::move(then)) {}

  std::string_view name() const override { return "warning"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  // Too little room makes Cancel the default; else leaving flagged items
  // out, when there are some.
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  PendingWarning pending;

 private:
  std::function<void(WarningOutcome, PendingWarning)> then_;
};
