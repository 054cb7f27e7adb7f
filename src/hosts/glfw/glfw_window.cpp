// The window on Linux: GLFW with an OpenGL 3.3 context and Dear ImGui's GLFW
// backend.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "hosts/main_window.h"
#include "hosts/opengl_frame.h"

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

  void draw_frame(FrameClient& client) override;
  void poll_events() override { glfwPollEvents(); }
  void wait_events(std::optional<Clock::duration> timeout) override;

  GLFWwindow* window_ = nullptr;
  bool screenshot_ = false;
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

float GlfwWindow::pixel_scale() const {
  if (screenshot_) return 1.0f;
  float x = 1.0f, y = 1.0f;
  glfwGetWindowContentScale(window_, &x, &y);
  return x > 0.0f ? x : 1.0f;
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
  glfwSetWindowContentScaleCallback(window_, [](GLFWwindow* w, float, float) { of(w).note_input(); });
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
  self->refresh_fonts_ = options.refresh_fonts;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, options.screenshot ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, options.screenshot ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "ulmora-zip");

  self->window_ = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!self->window_) return std::unexpected(last_error("cannot create the window"));
  glfwSetWindowUserPointer(self->window_, self.get());
  glfwMakeContextCurrent(self->window_);
  glfwSwapInterval(options.screenshot ? 0 : 1);
  self->start_waking([] { glfwPostEmptyEvent(); });

  const float coords = self->coordinate_scale();
  glfwSetWindowSizeLimits(self->window_,
                          static_cast<int>(std::lround(static_cast<float>(options.min_width) * coords)),
                          static_cast<int>(std::lround(static_cast<float>(options.min_height) * coords)),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (!options.icon.rgba.empty()) {
    GLFWimage image{options.icon.width, options.icon.height, const_cast<unsigned char*>(options.icon.rgba.data())};
    glfwSetWindowIcon(self->window_, 1, &image);
  }
  self->install_input_watch();

  self->frame_.emplace();
  self->backend_ready_ = ImGui_ImplGlfw_InitForOpenGL(self->window_, true);
  if (!self->backend_ready_ || !self->frame_->start_renderer("#version 330 core")) {
    return std::unexpected(std::string("cannot start the OpenGL renderer"));
  }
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
