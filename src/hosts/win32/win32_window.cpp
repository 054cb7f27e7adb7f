// The window on Windows: a Win32 window with an OpenGL context (WGL) and
// Dear ImGui's Win32 backend, files dropped through the window's OLE drop
// target (which also reports files hovering).
#include <imgui.h>
#include <backends/imgui_impl_win32.h>

#include "hosts/main_window.h"
#include "hosts/opengl_frame.h"
#include "hosts/ui_scale.h"
#include "hosts/win32/offscreen.h"
#include "platform/win32/win32_text.h"

#include <GL/gl.h>
#include <ole2.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <expected>
#include <optional>
#include <string>
#include <utility>

extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND, UINT, WPARAM, LPARAM);

namespace {

using platform::win32::widen;

constexpr UINT kWakeMessage = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"UlmoraZipWindow";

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

// Files, and not a drag out of this very program (platform/win32/gui/file_drop_data.h).
bool carries_files(IDataObject* data) {
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  FORMATETC ours{static_cast<CLIPFORMAT>(RegisterClipboardFormatW(L"Ulmora Zip drag out")), nullptr, DVASPECT_CONTENT,
                 -1, TYMED_HGLOBAL};
  return data && data->QueryGetData(&format) == S_OK && data->QueryGetData(&ours) != S_OK;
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
    auto paths = carries_files(data) ? dropped_files(data) : std::vector<std::filesystem::path>{};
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

// The smallest picture of at least `side` pixels (shrunk, not grown), else
// the largest there is.
const IconImage* icon_for(const std::vector<IconImage>& icons, int side) {
  const IconImage* best = nullptr;
  for (const IconImage& icon : icons) {
    if (icon.rgba.empty()) continue;
    const bool better = !best || (icon.width >= side ? best->width < side || icon.width < best->width
                                                     : best->width < side && icon.width > best->width);
    if (better) best = &icon;
  }
  return best;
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

class Win32Window final : public MainWindow {
 public:
  static std::expected<std::unique_ptr<MainWindow>, std::string> create(const WindowOptions& options);
  ~Win32Window() override;

  float pixel_scale() const override;
  // The toolkit holds the mouse while a button is down; DoDragDrop takes it.
  std::uintptr_t hand_over_pointer() override {
    if (screenshot_ || !window_) return 0;
    ReleaseCapture();
    return reinterpret_cast<std::uintptr_t>(window_);
  }

 private:
  Win32Window() = default;
  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  std::expected<void, std::string> start_opengl(bool screenshot, int width, int height);
  float scale_at(UINT dpi) const;
  // The title bar's and the task bar's icons for the window's DPI.
  void use_icons(UINT dpi);

  void draw_frame(FrameClient& client) override;
  void poll_events() override;
  void wait_events(std::optional<Clock::duration> timeout) override;

  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
  bool core_profile_ = false;
  std::vector<IconImage> icons_;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  bool ole_ready_ = false;
  DropTarget* drop_target_ = nullptr;
  bool screenshot_ = false;
  std::optional<float> fixed_scale_;
  hosts::PixelSize min_size_;  // logical
  std::function<bool(float)> refresh_fonts_;
  std::optional<OpenGLFrame> frame_;
  bool backend_ready_ = false;
  std::optional<hosts::Offscreen> offscreen_;  // screenshot mode only
};

Win32Window::~Win32Window() {
  stop_waking();
  if (window_) RevokeDragDrop(window_);
  if (drop_target_) drop_target_->Release();
  if (backend_ready_) ImGui_ImplWin32_Shutdown();
  frame_.reset();
  offscreen_.reset();
  if (context_) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }
  if (dc_) ReleaseDC(window_, dc_);
  if (window_) DestroyWindow(window_);
  if (big_icon_) DestroyIcon(big_icon_);
  if (small_icon_) DestroyIcon(small_icon_);
  if (ole_ready_) OleUninitialize();
}

float Win32Window::scale_at(UINT dpi) const {
  return hosts::window_scale({screenshot_, fixed_scale_, dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f, ""});
}

float Win32Window::pixel_scale() const { return scale_at(window_ ? GetDpiForWindow(window_) : 96); }

void Win32Window::use_icons(UINT dpi) {
  const float scale = scale_at(dpi);
  const IconImage* big_picture = icon_for(icons_, static_cast<int>(std::lround(32.0f * scale)));
  const IconImage* small_picture = icon_for(icons_, static_cast<int>(std::lround(16.0f * scale)));
  HICON new_big = big_picture ? make_icon(*big_picture) : nullptr;
  HICON new_small = small_picture ? make_icon(*small_picture) : nullptr;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(new_big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(new_small));
  if (big_icon_) DestroyIcon(big_icon_);
  if (small_icon_) DestroyIcon(small_icon_);
  big_icon_ = new_big;
  small_icon_ = new_small;
}

LRESULT CALLBACK Win32Window::procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    // Messages arrive before CreateWindowExW returns the handle.
    static_cast<Win32Window*>(create->lpCreateParams)->window_ = hwnd;
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && self->backend_ready_ && ImGui_ImplWin32_WndProcHandler(hwnd, message, w, l)) return 1;
  return self ? self->handle(message, w, l) : DefWindowProcW(hwnd, message, w, l);
}

LRESULT Win32Window::handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      note_close_request();
      return 0;
    case WM_GETMINMAXINFO: {
      const hosts::PixelSize least = hosts::at_scale(min_size_, pixel_scale());
      RECT frame{0, 0, least.width, least.height};
      AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)), FALSE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_DPICHANGED: {
      use_icons(HIWORD(w));
      // A fixed scale keeps the window as it is; otherwise Windows' own
      // rectangle: the same logical size at the new DPI, under the pointer.
      if (fixed_scale_) {
        note_input();
        return 0;
      }
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      note_input();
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
    case WM_SYSKEYDOWN: case WM_SYSKEYUP:  // Alt+Left, Alt+Right
    case WM_CHAR:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SIZE:
    case WM_PAINT:
      note_input();
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, w, l);
}

std::expected<std::unique_ptr<MainWindow>, std::string> Win32Window::create(const WindowOptions& options) {
  ImGui_ImplWin32_EnableDpiAwareness();
  std::unique_ptr<Win32Window> self(new Win32Window);
  self->screenshot_ = options.screenshot;
  self->fixed_scale_ = options.scale ? options.scale : hosts::scale_from_environment();
  self->min_size_ = {options.min_width, options.min_height};
  self->icons_ = options.icons;
  self->refresh_fonts_ = options.refresh_fonts;
  self->ole_ready_ = SUCCEEDED(OleInitialize(nullptr));

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kWindowClass;
  RegisterClassExW(&window_class);

  // The inner size is given in logical pixels and grown by the monitor's scale.
  const DWORD style = options.screenshot ? (WS_OVERLAPPEDWINDOW & ~(WS_THICKFRAME | WS_MAXIMIZEBOX)) : WS_OVERLAPPEDWINDOW;
  const hosts::PixelSize inside = hosts::at_scale({options.width, options.height}, self->scale_at(GetDpiForSystem()));
  RECT frame{0, 0, inside.width, inside.height};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  self->window_ = CreateWindowExW(0, kWindowClass, widen(options.title).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance,
                                  self.get());
  if (!self->window_) return std::unexpected(platform::win32::error_text(GetLastError()));
  self->use_icons(GetDpiForWindow(self->window_));
  self->start_waking([window = self->window_] { PostMessageW(window, kWakeMessage, 0, 0); });
  if (auto started = self->start_opengl(options.screenshot, inside.width, inside.height); !started) {
    return std::unexpected(started.error());
  }

  Win32Window* raw = self.get();
  self->drop_target_ = new DropTarget([raw](bool hovering, std::vector<std::filesystem::path> paths) {
    raw->note_hovering(hovering);
    for (auto& path : paths) raw->note_dropped(std::move(path));
    raw->note_input();
  });
  if (self->ole_ready_) RegisterDragDrop(self->window_, self->drop_target_);

  self->frame_.emplace();
  self->backend_ready_ = ImGui_ImplWin32_Init(self->window_);
  if (!self->backend_ready_ || !self->frame_->start_renderer(self->core_profile_ ? "#version 330 core" : "#version 130")) {
    return std::unexpected(std::string("cannot start the OpenGL renderer"));
  }
  ShowWindow(self->window_, SW_SHOWNORMAL);
  return self;
}

std::expected<void, std::string> Win32Window::start_opengl(bool screenshot, int width, int height) {
  dc_ = GetDC(window_);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 32;
  format.cAlphaBits = 8;
  format.iLayerType = PFD_MAIN_PLANE;
  const int chosen = ChoosePixelFormat(dc_, &format);
  if (chosen == 0 || !SetPixelFormat(dc_, chosen, &format)) {
    return std::unexpected("cannot set a pixel format: " + platform::win32::error_text(GetLastError()));
  }
  context_ = create_context(dc_, core_profile_);
  if (!context_) return std::unexpected("cannot create the OpenGL context: " + platform::win32::error_text(GetLastError()));
  using SwapInterval = BOOL(WINAPI*)(int);
  if (auto swap = reinterpret_cast<SwapInterval>(reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")))) {
    swap(screenshot ? 0 : 1);
  }
  if (screenshot) {
    offscreen_.emplace();
    if (auto made = offscreen_->create(width, height); !made) return std::unexpected(made.error());
  }
  return {};
}

void Win32Window::draw_frame(FrameClient& client) {
  const float scale = pixel_scale();
  frame_->begin(scale, refresh_fonts_);
  ImGui_ImplWin32_NewFrame();

  RECT client_area{};
  GetClientRect(window_, &client_area);
  const int window_w = client_area.right - client_area.left;
  const int window_h = client_area.bottom - client_area.top;
  const FrameSurface surface{offscreen_ ? offscreen_->width() : window_w, offscreen_ ? offscreen_->height() : window_h,
                             scale, scale};
  frame_->draw(client, surface);

  if (offscreen_) offscreen_->bind();
  frame_->render(surface.width, surface.height);
  if (capture_requested()) {
    // The frame just drawn: the offscreen picture, else the window's back buffer.
    if (offscreen_) {
      offscreen_->bind_for_reading();
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
      glReadBuffer(GL_BACK);
    }
    deliver_capture(OpenGLFrame::read_pixels(surface.width, surface.height));
  }
  if (offscreen_) offscreen_->show_in(window_w, window_h);
  SwapBuffers(dc_);
}

void Win32Window::poll_events() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) close();
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32Window::wait_events(std::optional<Clock::duration> timeout) {
  DWORD wait = INFINITE;
  if (timeout) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    wait = static_cast<DWORD>(std::max<long long>(ms, 0));
  }
  MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  poll_events();
}

}  // namespace

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(const WindowOptions& options) {
  return Win32Window::create(options);
}
