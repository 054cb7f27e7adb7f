#pragma once
// The destination of a compression already exists: keep both (the default),
// replace it, add to it, or cancel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/modal_window.h"
#include "engine/compress_options.h"

struct PendingCompressExists {
  std::vector<CompressTarget> targets;
  CompressOptions options;
  bool verify = true;
  std::string name;      // the first destination taken, as shown
  bool can_add = false;  // one archive of the chosen format that can be updated
};

enum class ExistingAnswer : std::uint8_t { KeepBoth, Replace, AddTo, Cancel };

class CompressExistsWindow final : public ModalWindow {
 public:
  CompressExistsWindow(PendingCompressExists asked,
                       std::function<void(ExistingAnswer, PendingCompressExists)> then)
      : question(std::move(asked)), then_(std::move(then)) {}

  std::string_view name() const override { return "compress-exists"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  PendingCompressExists question;

 private:
  std::function<void(ExistingAnswer, PendingCompressExists)> then_;
};
