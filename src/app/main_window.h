#pragma once
// The program's one window: GLFW with an OpenGL 3.3 context and Dear ImGui,
// and the frame loop that sleeps until there is something to draw.
#include <expected>
#include <memory>
#include <string>

#include "app/icon.h"
#include "app/window_host.h"

struct WindowOptions {
  std::string app_name;  // the window class others see
  std::string title;
  // Logical pixels, grown by the monitor's content scale.
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  IconImage icon;
  // A fixed-size window drawn at scale 1, so pictures come out the same everywhere.
  bool screenshot = false;
};

class MainWindow final : public WindowHost {
 public:
  // Fails with the toolkit's description when no window or renderer can be made
  // (for example without a display).
  static std::expected<std::unique_ptr<MainWindow>, std::string> create(const WindowOptions& options);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Device pixels per logical pixel.
  float pixel_scale() const;

  // Draws frames until the window is closed.
  void run(FrameClient& client);

  void redraw_after(std::chrono::milliseconds delay) override;
  std::function<void()> redraw_waker() override;
  std::vector<std::filesystem::path> take_dropped_paths() override;
  bool files_hovering() const override;
  void request_capture(std::function<void(CapturedImage)> done) override;
  void close() override;

  struct Impl;

 private:
  explicit MainWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
