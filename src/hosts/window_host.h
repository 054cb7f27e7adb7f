#pragma once
// The meeting point of the program and the window it is drawn in: what the
// frame code may ask of the window (WindowHost), and what the window asks of
// the program each frame (FrameClient). The real window is MainWindow; tests
// use a fake.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct CapturedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
};

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Draw another frame after `delay` even if no input arrives (zero: at once).
  virtual void redraw_after(std::chrono::milliseconds delay) = 0;

  // Wakes the frame loop for a redraw. Safe to call from any thread, and for
  // as long as the process runs.
  virtual std::function<void()> redraw_waker() = 0;

  // Paths dropped on the window since the last call.
  virtual std::vector<std::filesystem::path> take_dropped_paths() = 0;

  // Whether files are being dragged over the window right now (where the
  // window system tells).
  virtual bool files_hovering() const { return false; }

  // Reads the window's pixels once the current frame is drawn and hands them
  // to `done` on the interface thread.
  virtual void request_capture(std::function<void(CapturedImage)> done) = 0;

  // Lets go of the pointer the window holds while a button is down, so that
  // a drag out of it can take the pointer; gives the window system's id of
  // the window, 0 where there is no drag out of it.
  virtual std::uintptr_t hand_over_pointer() { return 0; }

  // Closes the window after the current frame, without asking the client.
  virtual void close() = 0;
};

// The per-frame drawing code the window runs between the toolkit's NewFrame
// and Render.
class FrameClient {
 public:
  virtual ~FrameClient() = default;
  virtual void frame() = 0;
  // The user asked to close the window (its close button, Alt+F4): whether
  // it may close now. Otherwise the client asks first and closes it itself.
  virtual bool may_close() { return true; }
};
