#pragma once
// Files of the extraction already exist: replace, skip or rename them.
// Skip is the default: Enter keeps what is on disk.
#include <cstdint>
#include <functional>
#include <vector>

#include "app/windows/modal_window.h"
#include "engine/existing_files.h"
#include "engine/extract.h"

struct PendingOverwrite {
  ExtractOptions request;
  std::uint64_t existing = 0;
  // The first few of them, both copies' size and date.
  std::vector<ExistingFile> named;
};

// How many files the question names before "and N more".
inline constexpr std::size_t kOverwriteNamed = 5;

class OverwriteWindow final : public ModalWindow {
 public:
  // `extract` gets the request with the chosen policy; a cancel drops it.
  OverwriteWindow(PendingOverwrite asked, std::function<void(ExtractOptions)> extract)
      : pending(std::move(asked)), extract_(std::move(extract)) {}

  std::string_view name() const override { return "overwrite"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  PendingOverwrite pending;

 private:
  std::function<void(ExtractOptions)> extract_;
};
