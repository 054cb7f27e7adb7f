#pragma once
// What a job did once it has ended: its lines, the digests to copy, the
// errors and warnings, and the folder to open.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/windows/modal_window.h"
#include "engine/error_text.h"

enum class ResultState : std::uint8_t { Done, Problems, Cancelled };

struct ResultSummary {
  ResultState state = ResultState::Done;
  std::vector<std::string> lines;
  struct Digest {
    std::string file_name;
    std::string sha256;
  };
  std::vector<Digest> digests;
  // Worded in the interface's language when drawn.
  std::vector<EngineError> errors;
  std::vector<EngineError> warnings;
  std::optional<std::filesystem::path> folder;  // what "Open folder" opens
  // A wrong password: asks for it again and runs the job once more. The
  // window then offers "Try again" as its default.
  std::function<void()> try_again;
};

class ResultWindow final : public ModalWindow {
 public:
  struct Actions {
    std::function<void(const std::string&)> copy;           // puts text on the clipboard
    std::function<void(const std::filesystem::path&)> open_folder;
  };

  // A folder that is not there (the run could not make it) is not offered.
  ResultWindow(ResultSummary shown, Actions actions);

  std::string_view name() const override { return "result"; }
  std::optional<WindowAnswer> draw(const ModalLook& look) override;
  // Copy and Open folder keep the window; OK closes it, and so does Try
  // again before it asks for the password.
  Reply answer(WindowAnswer answer, Clock::time_point now) override;

  ResultSummary summary;

 private:
  Actions actions_;
};
