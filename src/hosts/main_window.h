#pragma once
// The program's one window, as each window system makes it: GLFW on Linux
// (glfw/), Win32 with WGL on Windows (win32/). This part is what both share:
// the frame loop that sleeps until there is something to draw, redraws on
// request, closes when the client agrees, and hands over drops and pictures.
// Each window system adds its events and its surface; the drawing itself is
// the one Dear ImGui + OpenGL frame in opengl_frame.h.
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hosts/icon_image.h"
#include "hosts/window_host.h"

struct WindowOptions {
  std::string app_name;  // the window class others see
  std::string title;
  // Logical pixels, grown by the window's scale (hosts/ui_scale.h).
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // The same picture at several sizes; the window system takes the ones it
  // shows (larger ones on a scaled desktop).
  std::vector<IconImage> icons;
  // A fixed-size window drawn at scale 1 (or `scale`), so pictures come out
  // the same everywhere.
  bool screenshot = false;
  // Device pixels per logical pixel whatever the desktop says; none: the
  // desktop's scale, or $ULMORA_SCALE when set.
  std::optional<float> scale;
  // Called before each frame with the device pixels per logical pixel: true
  // when the fonts changed and their texture must be uploaded again.
  std::function<bool(float pixel_scale)> refresh_fonts;
};

class MainWindow : public WindowHost {
 public:
  // Fails with the window system's description when no window or renderer
  // can be made (for example without a display).
  static std::expected<std::unique_ptr<MainWindow>, std::string> create(const WindowOptions& options);
  ~MainWindow() override = default;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Device pixels per logical pixel.
  virtual float pixel_scale() const = 0;

  // Draws frames until the window is closed.
  void run(FrameClient& client);

  void redraw_after(std::chrono::milliseconds delay) final;
  std::function<void()> redraw_waker() final;
  std::vector<std::filesystem::path> take_dropped_paths() final;
  bool files_hovering() const final { return hovering_; }
  void request_capture(std::function<void(CapturedImage)> done) final;
  void close() final { closed_ = true; }

 protected:
  using Clock = std::chrono::steady_clock;
  MainWindow() = default;

  // The window system's part.
  virtual void draw_frame(FrameClient& client) = 0;
  virtual void poll_events() = 0;
  // Sleeps until an event arrives or `timeout` passes (none: no limit).
  virtual void wait_events(std::optional<Clock::duration> timeout) = 0;

  // What the window system reports.
  void note_input() { input_seen_ = true; }
  void note_dropped(std::filesystem::path path) { dropped_.push_back(std::move(path)); }
  void note_hovering(bool hovering) { hovering_ = hovering; }
  // The user asked to close (the close button, Alt+F4): the client decides.
  void note_close_request() { close_requested_ = true; }

  // How a wake-up reaches the window system's event queue; safe from any
  // thread. Cleared by stop_waking() before the window goes away.
  void start_waking(std::function<void()> post);
  void stop_waking();

  // The picture asked for by request_capture, if any; taken once.
  bool capture_requested() const { return static_cast<bool>(capture_done_); }
  void deliver_capture(CapturedImage image);

 private:
  // Workers may still ask for a redraw while the window shuts down, so the
  // wake-up goes through a hook that shutdown clears first.
  struct Waker {
    std::mutex lock;
    std::function<void()> post;
    void wake();
  };

  bool closing(FrameClient& client);
  void wait_for_work(int& settle_frames);

  std::shared_ptr<Waker> waker_ = std::make_shared<Waker>();
  std::vector<std::filesystem::path> dropped_;
  bool hovering_ = false;
  bool input_seen_ = false;
  bool close_requested_ = false;
  bool closed_ = false;
  std::optional<Clock::time_point> redraw_at_;
  std::function<void(CapturedImage)> capture_done_;
};
