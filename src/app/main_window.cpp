#include "app/main_window.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>

#include "app/fonts.h"

namespace {

using Clock = std::chrono::steady_clock;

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

// Workers may still ask for a redraw while the window shuts down, so the
// wake-up goes through a flag that shutdown clears first.
struct Waker {
  std::mutex lock;
  bool alive = true;
  void wake() {
    std::lock_guard guard(lock);
    if (alive) glfwPostEmptyEvent();
  }
  void stop() {
    std::lock_guard guard(lock);
    alive = false;
  }
};

}  // namespace

struct MainWindow::Impl {
  GLFWwindow* window = nullptr;
  bool imgui_ready = false;
  bool glfw_backend_ready = false;
  bool gl_backend_ready = false;
  bool screenshot = false;
  std::shared_ptr<Waker> waker = std::make_shared<Waker>();
  std::vector<std::filesystem::path> dropped;
  std::optional<Clock::time_point> redraw_at;
  // The program itself closes the window: the client is not asked.
  bool close_confirmed = false;
  std::function<void(CapturedImage)> capture_done;
  bool input_seen = false;

  ~Impl() {
    waker->stop();
    if (gl_backend_ready) ImGui_ImplOpenGL3_Shutdown();
    if (glfw_backend_ready) ImGui_ImplGlfw_Shutdown();
    if (imgui_ready) ImGui::DestroyContext();
    if (window) glfwDestroyWindow(window);
    glfwTerminate();
  }

  static Impl& of(GLFWwindow* w) { return *static_cast<Impl*>(glfwGetWindowUserPointer(w)); }

  float content_scale() const {
    if (screenshot) return 1.0f;
    float x = 1.0f, y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    return x > 0.0f ? x : 1.0f;
  }

  // Screen coordinates per logical pixel: the content scale where screen
  // coordinates are pixels (X11), 1 where the system scales for us.
  float coordinate_scale() const {
    int win_w = 0, win_h = 0, fb_w = 0, fb_h = 0;
    glfwGetWindowSize(window, &win_w, &win_h);
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    if (win_w <= 0 || fb_w <= 0) return 1.0f;
    return static_cast<float>(win_w) * content_scale() / static_cast<float>(fb_w);
  }

  void draw_frame(FrameClient& client);
  void capture();
  void wait_for_work(int& settle_frames);
};

namespace {

void note_input(GLFWwindow* w) { MainWindow::Impl::of(w).input_seen = true; }

void install_input_watch(GLFWwindow* w) {
  // Installed before the toolkit's own callbacks, which call these in turn.
  glfwSetCursorPosCallback(w, [](GLFWwindow* win, double, double) { note_input(win); });
  glfwSetMouseButtonCallback(w, [](GLFWwindow* win, int, int, int) { note_input(win); });
  glfwSetScrollCallback(w, [](GLFWwindow* win, double, double) { note_input(win); });
  glfwSetKeyCallback(w, [](GLFWwindow* win, int, int, int, int) { note_input(win); });
  glfwSetCharCallback(w, [](GLFWwindow* win, unsigned int) { note_input(win); });
  glfwSetCursorEnterCallback(w, [](GLFWwindow* win, int) { note_input(win); });
  glfwSetWindowFocusCallback(w, [](GLFWwindow* win, int) { note_input(win); });
  glfwSetWindowSizeCallback(w, [](GLFWwindow* win, int, int) { note_input(win); });
  glfwSetWindowRefreshCallback(w, [](GLFWwindow* win) { note_input(win); });
  glfwSetWindowContentScaleCallback(w, [](GLFWwindow* win, float, float) { note_input(win); });
  glfwSetDropCallback(w, [](GLFWwindow* win, int count, const char** paths) {
    auto& impl = MainWindow::Impl::of(win);
    for (int i = 0; i < count; ++i) {
      if (paths[i] != nullptr && paths[i][0] != '\0') impl.dropped.emplace_back(paths[i]);
    }
    impl.input_seen = true;
  });
}

}  // namespace

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(
    const WindowOptions& options) {
  glfwSetErrorCallback(remember_error);
  if (glfwInit() != GLFW_TRUE) return std::unexpected(last_error("cannot start GLFW"));
  auto impl = std::make_unique<Impl>();
  impl->screenshot = options.screenshot;

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, options.screenshot ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHint(GLFW_RESIZABLE, options.screenshot ? GLFW_FALSE : GLFW_TRUE);
  glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_name.c_str());
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "ulmora-zip");

  impl->window = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
  if (!impl->window) return std::unexpected(last_error("cannot create the window"));
  glfwSetWindowUserPointer(impl->window, impl.get());
  glfwMakeContextCurrent(impl->window);
  glfwSwapInterval(options.screenshot ? 0 : 1);

  const float coords = impl->coordinate_scale();
  glfwSetWindowSizeLimits(impl->window,
                          static_cast<int>(std::lround(static_cast<float>(options.min_width) * coords)),
                          static_cast<int>(std::lround(static_cast<float>(options.min_height) * coords)),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  if (!options.icon.rgba.empty()) {
    GLFWimage image{options.icon.width, options.icon.height,
                    const_cast<unsigned char*>(options.icon.rgba.data())};
    glfwSetWindowIcon(impl->window, 1, &image);
  }
  install_input_watch(impl->window);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  impl->imgui_ready = true;
  ImGui::GetIO().IniFilename = nullptr;  // nothing to remember between runs
  // Tab, the arrows and Space reach every control, with a visible focus ring.
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  impl->glfw_backend_ready = ImGui_ImplGlfw_InitForOpenGL(impl->window, true);
  impl->gl_backend_ready = impl->glfw_backend_ready && ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!impl->gl_backend_ready) return std::unexpected(std::string("cannot start the OpenGL renderer"));
  return std::unique_ptr<MainWindow>(new MainWindow(std::move(impl)));
}

MainWindow::MainWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MainWindow::~MainWindow() = default;

float MainWindow::pixel_scale() const { return impl_->content_scale(); }

void MainWindow::Impl::draw_frame(FrameClient& client) {
  const float scale = content_scale();
  if (refresh_fonts(scale)) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplGlfw_NewFrame();

  // Lay out in logical pixels; the renderer maps them to device pixels.
  ImGuiIO& io = ImGui::GetIO();
  int fb_w = 0, fb_h = 0;
  glfwGetFramebufferSize(window, &fb_w, &fb_h);
  const float coords = coordinate_scale();
  io.DisplaySize = ImVec2(static_cast<float>(fb_w) / scale, static_cast<float>(fb_h) / scale);
  io.DisplayFramebufferScale = ImVec2(scale, scale);
  if (ImGui::IsMousePosValid(&io.MousePos) && coords != 1.0f) {
    io.MousePos = ImVec2(io.MousePos.x / coords, io.MousePos.y / coords);
  }

  ImGui::NewFrame();
  client.frame();
  ImGui::Render();

  glViewport(0, 0, fb_w, fb_h);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (capture_done) capture();
  glfwSwapBuffers(window);
}

void MainWindow::Impl::capture() {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window, &w, &h);
  CapturedImage image{w, h, {}};
  if (w > 0 && h > 0) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    image.rgba.resize(bottom_up.size());
    for (int y = 0; y < h; ++y) {
      std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)),
                  row, image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
  }
  auto done = std::move(capture_done);
  capture_done = nullptr;
  done(std::move(image));
}

// Sleeps until input, a worker's wake-up or a requested redraw time. A few
// frames follow each input so that hover and layout settle.
void MainWindow::Impl::wait_for_work(int& settle_frames) {
  const auto now = Clock::now();
  if (redraw_at && *redraw_at <= now) {
    redraw_at.reset();
    glfwPollEvents();
  } else if (settle_frames > 0) {
    --settle_frames;
    glfwPollEvents();
  } else if (redraw_at) {
    const auto wait = std::chrono::duration<double>(*redraw_at - now).count();
    glfwWaitEventsTimeout(std::max(wait, 0.0));
    if (Clock::now() < *redraw_at) settle_frames = 2;  // woken early: input or a worker
  } else {
    glfwWaitEvents();
    settle_frames = 2;
  }
  if (input_seen) settle_frames = std::max(settle_frames, 2);
  input_seen = false;
  if (redraw_at && *redraw_at <= Clock::now()) redraw_at.reset();
}

void MainWindow::run(FrameClient& client) {
  int settle_frames = 2;
  // The close button and Alt+F4 set the close flag; the client may hold the
  // window open to ask first (a job is running).
  const auto closing = [&] {
    if (!glfwWindowShouldClose(impl_->window)) return false;
    if (impl_->close_confirmed || client.may_close()) return true;
    glfwSetWindowShouldClose(impl_->window, GLFW_FALSE);
    return false;
  };
  while (!closing()) {
    impl_->draw_frame(client);
    if (closing()) break;
    impl_->wait_for_work(settle_frames);
  }
}

void MainWindow::redraw_after(std::chrono::milliseconds delay) {
  const auto at = Clock::now() + delay;
  if (!impl_->redraw_at || at < *impl_->redraw_at) impl_->redraw_at = at;
}

std::function<void()> MainWindow::redraw_waker() {
  return [waker = impl_->waker] { waker->wake(); };
}

std::vector<std::filesystem::path> MainWindow::take_dropped_paths() {
  return std::exchange(impl_->dropped, {});
}

// GLFW reports drops, not files hovering.
bool MainWindow::files_hovering() const { return false; }

void MainWindow::request_capture(std::function<void(CapturedImage)> done) {
  impl_->capture_done = std::move(done);
}

void MainWindow::close() {
  impl_->close_confirmed = true;
  glfwSetWindowShouldClose(impl_->window, GLFW_TRUE);
}
