#pragma once
// Dragging items out of our window onto a file manager or the desktop, as
// the window system does it: XDND on X11 (direct save, else a list of files),
// OLE on Windows (a list of files). The caller decides what is written; this
// part speaks with the target and reports what it asked for.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class DragEnd : std::uint8_t {
  Dropped,    // the target took the drop
  NoTarget,   // released where nothing would take it
  Cancelled,  // Escape
  TimedOut,   // the target stopped answering
  Failed,     // the drag could not start (no display, the pointer is held elsewhere)
};

// Each is called on the drag's own thread (X11) or inside the drag (Windows);
// none may wait for the interface.
struct FileDragHandlers {
  // A direct-save target named this folder (already checked: an existing
  // local folder, reached without links) and was told the save succeeds.
  std::function<void(std::filesystem::path folder)> save_into;
  // A direct-save target named a place that is not such a folder (another
  // host, a relative path, a link on the way): it was told the save failed.
  std::function<void(std::string named)> place_refused;
  // A target wants the files themselves: answer with FileDrag::provide_files.
  std::function<void()> files_wanted;
  // Where the target needs the files before the drag can go on (Windows):
  // makes them and gives their paths, empty when they could not be made.
  std::function<std::vector<std::filesystem::path>()> files_now;
  // There, the paths the files will have, shown to targets before the drop.
  std::vector<std::filesystem::path> planned_files;
  std::function<void(DragEnd)> ended;
};

// Whether the target needs the files themselves before the drop ends
// (files_now and planned_files), rather than asking for them (files_wanted)
// or naming a folder (save_into) after it.
bool file_drag_needs_files_at_drop();

class FileDrag {
 public:
  virtual ~FileDrag() = default;  // ends a drag still running
  // The files for a target that asked; an empty list refuses it.
  virtual void provide_files(std::vector<std::filesystem::path> files) = 0;
};

// Starts a drag from `origin` (the window system's id of our window, which
// has just let go of the pointer). `save_name` is the file name a
// direct-save target is offered. None when this system has no such drag.
std::unique_ptr<FileDrag> start_file_drag(std::uintptr_t origin, std::string save_name, FileDragHandlers handlers);

}  // namespace platform
