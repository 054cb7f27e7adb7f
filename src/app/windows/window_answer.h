#pragma once
// What the user did in a window this frame. A window draws its body and
// returns its answer, then acts on it; Enter and Escape send the same
// answers as the default and the cancel button.
#include <cstddef>
#include <cstdint>

enum class WindowChoice : std::uint8_t {
  Ok,      // the default button: OK, Extract, Extract safe, Skip, Cancel of a deletion
  Cancel,  // Cancel, or closing the window
  Browse,
  ExtractAnyway,
  ExtractSafe,  // that button when it is not the default
  Skip,
  Rename,
  PauseOrResume,
  OpenFolder,
  CopyDigest,  // `value` is the row
  CopyAll,
  // The settings window's controls; `value` is the new setting.
  SetDark,
  SetLanguage,
  ToggleContextMenu,
  SetThreads,
  SetVerify,
  SetOpenFolderAfter,
  ClearHistory,
  // The destination-exists question's other answers (Ok keeps both).
  ReplaceExisting,
  AddToExisting,
  // The close question: stop the job and close (Ok keeps it running).
  StopAndClose,
  // Destructive answers that are never the default.
  Replace,
  Delete,
  // A wrong password's result: ask for it again and run once more.
  TryAgain,
  CopyPath,
};

struct WindowAnswer {
  WindowChoice choice = WindowChoice::Ok;
  std::size_t value = 0;

  bool operator==(const WindowAnswer&) const = default;
};
