// The program's one window on Windows: a Win32 window with an OpenGL context
// (WGL) and Dear ImGui's Win32 and OpenGL3 backends, files dropped through
// the window's OLE drop target (which also reports files hovering), and the
// frame loop that sleeps until there is something to draw.
#include "app/main_window.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_win32.h>

#include "platform/win32/gui/offscreen.h"
#include "platform/win32/win32_text.h"

#include <GL/gl.h>
#include <ole2.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "app/fonts.h"

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

namespace {

using Clock = std::chrono::steady_clock;
using platform::win32::narrow;
using platform::win32::widen;

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"UlmoraZipWindow";

// Workers may still ask for a redraw while the window shuts down, so the
// wake-up goes through a flag that shutdown clears first.
struct Waker {
  std::mutex lock;
  HWND window = nullptr;
  void wake() {
    std::lock_guard guard(lock);
    if (window) PostMessageW(window, kWakeMessage, 0, 0);
  }
  void stop() {
    std::lock_guard guard(lock);
    window = nullptr;
  }
};

// The paths in a CF_HDROP data object; empty when it carries no files.
std::vector<std::filesystem::path> dropped_files(IDataObject* data) {
  std::vector<std::filesystem::path> paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (!data || data->GetData(&format, &medium) != S_OK) return paths;
  if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring path(length + 1, L'\0');
      DragQueryFileW(drop, i, path.data(), length + 1);
      path.resize(length);
      if (!path.empty()) paths.emplace_back(path);
    }
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return paths;
}

bool carries_files(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  return data && data->QueryGetData(&format) == S_OK;
}

// The window's drop target: hovering files show the drop overlay, dropped
// ones are handed to the frame code.
class DropTarget final : public IDropTarget {
 public:
  explicit DropTarget(std::function<void(bool hovering, std::vector<std::filesystem::path>)> report)
      : report_(std::move(report)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDropTarget) return E_NOINTERFACE;
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    files_ = carries_files(data);
    *effect = files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    if (files_) report_(true, {});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = files_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    report_(false, {});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    auto paths = dropped_files(data);
    *effect = paths.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    report_(false, std::move(paths));
    return S_OK;
  }

 private:
  std::atomic<ULONG> count_{1};
  bool files_ = false;
  std::function<void(bool, std::vector<std::filesystem::path>)> report_;
};

HICON make_icon(const IconImage& icon) {
  if (icon.rgba.empty()) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = icon.width;
  header.bV5Height = -icon.height;  // top-down rows
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
    out[i] = icon.rgba[i + 2];
    out[i + 1] = icon.rgba[i + 1];
    out[i + 2] = icon.rgba[i];
    out[i + 3] = icon.rgba[i + 3];
  }
  HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON handle = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return handle;
}

using CreateContextAttribs = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

// A 3.3 core context where the driver offers one, else the plain one.
HGLRC create_context(HDC dc, bool& core) {
  HGLRC legacy = wglCreateContext(dc);
  if (!legacy || !wglMakeCurrent(dc, legacy)) return legacy;
  const auto create = reinterpret_cast<CreateContextAttribs>(
      reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
  core = false;
  if (!create) return legacy;
  const int attributes[] = {0x2091, 3, 0x2092, 3, 0x9126, 0x00000001, 0};  // 3.3, core profile
  HGLRC modern = create(dc, nullptr, attributes);
  if (!modern) return legacy;
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(legacy);
  wglMakeCurrent(dc, modern);
  core = true;
  return modern;
}

}  // namespace

struct MainWindow::Impl {
  HWND window = nullptr;
  HDC dc = nullptr;
  HGLRC context = nullptr;
  HICON icon = nullptr;
  bool ole_ready = false;
  DropTarget* drop_target = nullptr;
  bool imgui_ready = false;
  bool win32_backend_ready = false;
  bool gl_backend_ready = false;
  bool screenshot = false;
  std::optional<platform::win32::Offscreen> offscreen;  // screenshot mode only
  bool closing = false;
  bool close_requested = false;
  int min_width = 0;
  int min_height = 0;
  std::shared_ptr<Waker> waker = std::make_shared<Waker>();
  std::vector<std::filesystem::path> dropped;
  bool hovering = false;
  std::optional<Clock::time_point> redraw_at;
  std::function<void(CapturedImage)> capture_done;
  bool input_seen = false;

  ~Impl() {
    waker->stop();
    if (window) RevokeDragDrop(window);
    if (drop_target) drop_target->Release();
    if (gl_backend_ready) ImGui_ImplOpenGL3_Shutdown();
    if (win32_backend_ready) ImGui_ImplWin32_Shutdown();
    if (imgui_ready) ImGui::DestroyContext();
    offscreen.reset();
    if (context) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context);
    }
    if (dc) ReleaseDC(window, dc);
    if (window) DestroyWindow(window);
    if (icon) DestroyIcon(icon);
    if (ole_ready) OleUninitialize();
  }

  float content_scale() const {
    if (screenshot || !window) return 1.0f;
    const UINT dpi = GetDpiForWindow(window);
    return dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
  }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  void draw_frame(FrameClient& client);
  void capture(int w, int h);
  void pump();
  void wait_for_work(int& settle_frames);
};

LRESULT CALLBACK MainWindow::Impl::procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    // Messages arrive before CreateWindowExW returns the handle.
    static_cast<Impl*>(create->lpCreateParams)->window = hwnd;
  }
  auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (impl && impl->imgui_ready && ImGui_ImplWin32_WndProcHandler(hwnd, message, w, l)) return 1;
  return impl ? impl->handle(message, w, l) : DefWindowProcW(hwnd, message, w, l);
}

LRESULT MainWindow::Impl::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      // The client may ask first (a job is running): see run().
      close_requested = true;
      return 0;
    case WM_GETMINMAXINFO: {
      RECT frame{0, 0, static_cast<LONG>(std::lround(static_cast<float>(min_width) * content_scale())),
                 static_cast<LONG>(std::lround(static_cast<float>(min_height) * content_scale()))};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      input_seen = true;
      return 0;
    }
    case kWakeMessage:
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_PAINT:
      input_seen = true;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(const WindowOptions& options) {
  ImGui_ImplWin32_EnableDpiAwareness();
  auto impl = std::make_unique<Impl>();
  impl->screenshot = options.screenshot;
  impl->min_width = options.min_width;
  impl->min_height = options.min_height;
  impl->ole_ready = SUCCEEDED(OleInitialize(nullptr));

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  impl->icon = make_icon(options.icon);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = Impl::procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hIcon = impl->icon;
  window_class.hIconSm = impl->icon;
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);

  // The inner size is given in logical pixels and grown by the monitor's scale.
  const DWORD style = options.screenshot ? (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) : WS_OVERLAPPEDWINDOW;
  const UINT dpi = options.screenshot ? 96 : GetDpiForSystem();
  const float scale = dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
  RECT frame{0, 0, static_cast<LONG>(std::lround(static_cast<float>(options.width) * scale)),
             static_cast<LONG>(std::lround(static_cast<float>(options.height) * scale))};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  impl->window = CreateWindowExW(0, kWindowClass, widen(options.title).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                 frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                 impl.get());
  if (!impl->window) return std::unexpected(platform::win32::error_text(GetLastError()));
  impl->waker->window = impl->window;

  impl->dc = GetDC(impl->window);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(impl->dc, &format);
  if (chosen == 0 || !SetPixelFormat(impl->dc, chosen, &format)) {
    return std::unexpected("cannot set a pixel format: " + platform::win32::error_text(GetLastError()));
  }
  bool core = false;
  impl->context = create_context(impl->dc, core);
  if (!impl->context) return std::unexpected("cannot create the OpenGL context: " + platform::win32::error_text(GetLastError()));
  using SwapInterval = BOOL(WINAPI*)(int);
  if (auto swap = reinterpret_cast<SwapInterval>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")))) {
    swap(options.screenshot ? 0 : 1);
  }
  if (options.screenshot) {
    impl->offscreen.emplace();
    if (auto made = impl->offscreen->create(options.width, options.height); !made) {
      return std::unexpected(made.error());
    }
  }

  Impl* raw = impl.get();
  impl->drop_target = new DropTarget([raw](bool hovering, std::vector<std::filesystem::path> paths) {
    raw->hovering = hovering;
    for (auto& path : paths) raw->dropped.push_back(std::move(path));
    raw->input_seen = true;
  });
  if (impl->ole_ready) RegisterDragDrop(impl->window, impl->drop_target);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  impl->imgui_ready = true;
  ImGui::GetIO().IniFilename = nullptr;  // nothing to remember between runs
  impl->win32_backend_ready = ImGui_ImplWin32_Init(impl->window);
  impl->gl_backend_ready = impl->win32_backend_ready && ImGui_ImplOpenGL3_Init(core ? "#version 330 core" : "#version 130");
  if (!impl->gl_backend_ready) return std::unexpected(std::string("cannot start the OpenGL renderer"));
  ShowWindow(impl->window, SW_SHOWNORMAL);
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
  ImGui_ImplWin32_NewFrame();

  // Lay out in logical pixels; the renderer maps them to device pixels.
  RECT client_area{};
  GetClientRect(window, &client_area);
  const int window_w = client_area.right - client_area.left;
  const int window_h = client_area.bottom - client_area.top;
  const int fb_w = offscreen ? offscreen->width() : window_w;
  const int fb_h = offscreen ? offscreen->height() : window_h;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(fb_w) / scale, static_cast<float>(fb_h) / scale);
  io.DisplayFramebufferScale = ImVec2(scale, scale);
  if (ImGui::IsMousePosValid(&io.MousePos) && scale != 1.0f) {
    io.MousePos = ImVec2(io.MousePos.x / scale, io.MousePos.y / scale);
  }

  ImGui::NewFrame();
  client.frame();
  ImGui::Render();

  if (offscreen) offscreen->bind();
  glViewport(0, 0, fb_w, fb_h);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (capture_done) capture(fb_w, fb_h);
  if (offscreen) offscreen->show_in(window_w, window_h);
  SwapBuffers(dc);
}

// Reads the frame just drawn: the offscreen picture, else the window's back buffer.
void MainWindow::Impl::capture(int w, int h) {
  CapturedImage image{w, h, {}};
  if (w > 0 && h > 0) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (offscreen) {
      offscreen->bind_for_reading();
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
      glReadBuffer(GL_BACK);
    }
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    image.rgba.resize(bottom_up.size());
    for (int y = 0; y < h; ++y) {
      std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(h - 1 - y)), row,
                  image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
  }
  auto done = std::move(capture_done);
  capture_done = nullptr;
  done(std::move(image));
}

void MainWindow::Impl::pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) closing = true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Sleeps until input, a worker's wake-up or a requested redraw time. A few
// frames follow each input so that hover and layout settle.
void MainWindow::Impl::wait_for_work(int& settle_frames) {
  const auto now = Clock::now();
  if (redraw_at && *redraw_at <= now) {
    redraw_at.reset();
  } else if (settle_frames > 0) {
    --settle_frames;
  } else {
    DWORD timeout = INFINITE;
    if (redraw_at) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*redraw_at - now).count();
      timeout = static_cast<DWORD>(std::max<long long>(wait, 0));
    }
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (!redraw_at || Clock::now() < *redraw_at) settle_frames = 2;  // woken early: input or a worker
  }
  pump();
  if (input_seen) settle_frames = std::max(settle_frames, 2);
  input_seen = false;
  if (redraw_at && *redraw_at <= Clock::now()) redraw_at.reset();
}

void MainWindow::run(FrameClient& client) {
  int settle_frames = 2;
  impl_->pump();
  const auto closing = [&] {
    if (std::exchange(impl_->close_requested, false) && client.may_close()) impl_->closing = true;
    return impl_->closing;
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

std::vector<std::filesystem::path> MainWindow::take_dropped_paths() { return std::exchange(impl_->dropped, {}); }

bool MainWindow::files_hovering() const { return impl_->hovering; }

void MainWindow::request_capture(std::function<void(CapturedImage)> done) { impl_->capture_done = std::move(done); }

void MainWindow::close() { impl_->closing = true; }
