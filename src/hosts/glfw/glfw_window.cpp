// The window on Linux: GLFW with an OpenGL 3.3 context and Dear ImGui's GLFW
// backend.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

#include "hosts/main_window.h"
#include "hosts/opengl_frame.h"
#include "hosts/ui_scale.h"

namespace {

// GLFW reports errors through a callback, possibly from any thread.
std::mutex g_error_lock;
std::string g_last_error;

void remember_error(int, const char* description) {
  std::lock_guard lock(g_error_lock);
  g_last_error = description ? description : "unknown GLFW error";
}

std::string last_error(const char* fallback) {
  std::lock_guard lock(g_error_lock);
  return g_last_error.empty() ? fallback : g_last_error;
}

class GlfwWindow final : public MainWindow {
 public:
  static std::expected<std::unique_ptr<MainWindow>, std::string> create(const WindowOptions& options);
  ~GlfwWindow() override;

  float pixel_scale() const override;
  std::uintptr_t hand_over_pointer() override;

 private:
  GlfwWindow() = default;
  static GlfwWindow& of(GLFWwindow* w) { return *static_cast<GlfwWindow*>(glfwGetWindowUserPointer(w)); }
  void install_input_watch();
  float coordinate_scale() const;
  // The scale the desktop gives this window now (hosts/ui_scale.h).
  float desktop_scale() const;
  // Sizes in device pixels, turned into the screen coordinates GLFW takes.
  void set_device_size(hosts::PixelSize size);
  void apply_size_limits();
  // Moved to a monitor with another scale, or the desktop's scale changed.
  void follow_scale_change();

  void draw_frame(FrameClient& client) override;
  void poll_events() override { glfwPollEvents(); }
  void wait_events(std::optional<Clock::duration> timeout) override;

  GLFWwindow* window_ = nullptr;
  bool screenshot_ = false;
  std::optional<float> fixed_scale_;
  float scale_ = 1.0f;
  hosts::PixelSize min_size_;  // logical
  std::function<bool(float)> refresh_fonts_;
  std::optional<OpenGLFrame> frame_;
  bool backend_ready_ = false;
};

GlfwWindow::~GlfwWindow() {
  stop_waking();
  if (backend_ready_) ImGui_ImplGlfw_Shutdown();
  frame_.reset();
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

float GlfwWindow::pixel_scale() const { return scale_; }

// GLFW's content scale is Xft.dpi / 96 on X11; GTK's GDK_SCALE it does not know.
float GlfwWindow::desktop_scale() const {
  float x = 1.0f, y = 1.0f;
  glfwGetWindowContentScale(window_, &x, &y);
  const char* gdk = std::getenv("GDK_SCALE");
  return hosts::window_scale({screenshot_, fixed_scale_, x, gdk ? gdk : ""});
}

// Screen coordinates are device pixels on X11; where the system scales for
// us (Wayland) there are fewer of them than framebuffer pixels.
void GlfwWindow::set_device_size(hosts::PixelSize size) {
  int win_w = 0, win_h = 0, fb_w = 0, fb_h = 0;
  glfwGetWindowSize(window_, &win_w, &win_h);
  glfwGetFramebufferSize(window_, &fb_w, &fb_h);
  const float per_pixel = win_w > 0 && fb_w > 0 ? static_cast<float>(win_w) / static_cast<float>(fb_w) : 1.0f;
  glfwSetWindowSize(window_, static_cast<int>(std::lround(static_cast<float>(size.width) * per_pixel)),
                    static_cast<int>(std::lround(static_cast<float>(size.height) * per_pixel)));
}

void GlfwWindow::apply_size_limits() {
  const hosts::PixelSize least = hosts::at_scale(min_size_, coordinate_scale());
  glfwSetWindowSizeLimits(window_, least.width, least.height, GLFW_DONT_CARE, GLFW_DONT_CARE);
}

void GlfwWindow::follow_scale_change() {
  const float scale = desktop_scale();
  if (scale == scale_) return;
  int fb_w = 0, fb_h = 0;
  glfwGetFramebufferSize(window_, &fb_w, &fb_h);
  const float before = std::exchange(scale_, scale);
  // The same logical size at the new scale; the fonts follow on the next
  // frame (refresh_fonts), the rest is drawn at the new framebuffer scale.
  set_device_size(hosts::rescaled({fb_w, fb_h}, before, scale));
  apply_size_limits();
}

// The button press gave our connection the pointer; a drag out takes it
// with a connection of its own (platform/posix/gui/xdnd_source.cpp).
std::uintptr_t GlfwWindow::hand_over_pointer() {
  Display* display = glfwGetX11Display();
  if (!display || screenshot_) return 0;
  XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  return static_cast<std::uintptr_t>(glfwGetX11Window(window_));
}

// Screen coordinates per logical pixel: the content scale where screen
// coordinates are pixels (X11), 1 where the system scales for us.
float GlfwWindow::coordinate_scale() const {
  int win_w = 0, win_h = 0, fb_w = 0, fb_h = 0;
  glfwGetWindowSize(window_, &win_w, &win_h);
  glfwGetFramebufferSize(window_, &fb_w, &fb_h);
  if (win_w <= 0 || fb_w <= 0) return 1.0f;
  return static_cast<float>(win_w) * pixel_scale() / static_cast<float>(fb_w);
}

void GlfwWindow::install_input_watch() {
  // Installed before the toolkit's own callbacks, which call these in turn.
  glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double, double) { of(w).note_input(); });
  glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int, int, int) { of(w).note_input(); });
  glfwSetScrollCallback(window_, [](GLFWwindow* w, double, double) { of(w).note_input(); });
  glfwSetKeyCallback(window_, [](GLFWwindow* w, int, int, int, int) { of(w).note_input(); });
  glfwSetCharCallback(window_, [](GLFWwindow* w, unsigned int) { of(w).note_input(); });
  glfwSetCursorEnterCallback(window_, [](GLFWwindow* w, int) { of(w).note_input(); });
  glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int) { of(w).note_input(); });
  glfwSetWindowSizeCallback(window_, [](GLFWwindow* w, int, int) { of(w).note_input(); });
  glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { of(w).note_input(); });
  glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) {
    of(w).follow_scale_change();
    of(w).note_input();
  });
  glfwSetDropCallback(window_, [](GLFWwindow* w, int count, const char** paths) {
    auto& self = of(w);
    for (int i = 0; i < count; ++i) {
      if (paths[i] != nullptr && paths[i][0] != '\0') self.note_dropped(paths[i]);
    }
    self.note_input();
  });
  // The close button and Alt+F4: the client decides (see MainWindow::run).
  glfwSetWindowCloseCallback(window_, [](GLFWwindow* w) {
    glfwSetWindowShouldClose(w, GLFW_FALSE);
    of(w).note_close_request();
  });
}

std::expected<std::unique_ptr<MainWindow>, std::string> GlfwWindow::create(const WindowOptions& options) {
  glfwSetErrorCallback(remember_error);
  if (glfwInit() != GLFW_TRUE) return std::unexpected(last_error("cannot start GLFW"));
  std::unique_ptr<GlfwWindow> self(new GlfwWindow);
  self->screenshot_ = options.screenshot;
  self->fixed_scale_ = options.scale ? options.scale : hosts::scale_from_environment();
  self->min_size_ = {options.min_width, options.min_height};
  self->refresh_fonts_ = options.refresh_fonts;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  // Sized at our own scale before it is shown (GLFW's own scaling knows
  // neither GDK_SCALE nor a fixed scale).
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_RESIZABLE, options.screenshot ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "ulmora-zip");

  self->window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!self->window_) return std::unexpected(last_error("cannot create the window"));
  glfwSetWindowUserPointer(self->window_, self.get());
  glfwMakeContextCurrent(self->window_);
  glfwSwapInterval(options.screenshot ? 0 : 1);
  self->start_waking([] { glfwPostEmptyEvent(); });

  self->scale_ = self->desktop_scale();
  self->set_device_size(hosts::at_scale({options.width, options.height}, self->scale_));
  self->apply_size_limits();
  std::vector<GLFWimage> icons;
  for (const IconImage& icon : options.icons) {
    if (!icon.rgba.empty()) icons.push_back({icon.width, icon.height, const_cast<unsigned char*>(icon.rgba.data())});
  }
  if (!icons.empty()) glfwSetWindowIcon(self->window_, static_cast<int>(icons.size()), icons.data());
  self->install_input_watch();

  self->frame_.emplace();
  self->backend_ready_ = ImGui_ImplGlfw_InitForOpenGL(self->window_, true);
  if (!self->backend_ready_ || !self->frame_->start_renderer("#version 330 core")) {
    return std::unexpected(std::string("cannot start the OpenGL renderer"));
  }
  glfwShowWindow(self->window_);
  return self;
}

void GlfwWindow::draw_frame(FrameClient& client) {
  const float scale = pixel_scale();
  frame_->begin(scale, refresh_fonts_);
  ImGui_ImplGlfw_NewFrame();
  FrameSurface surface{0, 0, scale, coordinate_scale()};
  glfwGetFramebufferSize(window_, &surface.width, &surface.height);
  frame_->draw(client, surface);
  frame_->render(surface.width, surface.height);
  if (capture_requested()) {
    glReadBuffer(GL_BACK);
    deliver_capture(OpenGLFrame::read_pixels(surface.width, surface.height));
  }
  glfwSwapBuffers(window_);
}

void GlfwWindow::wait_events(std::optional<Clock::duration> timeout) {
  if (timeout) {
    glfwWaitEventsTimeout(std::chrono::duration<double>(*timeout).count());
  } else {
    glfwWaitEvents();
  }
}

}  // namespace

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(const WindowOptions& options) {
  return GlfwWindow::create(options);
}
