#include "hosts/opengl_frame.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

OpenGLFrame::OpenGLFrame() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing to remember between runs
  // Tab, the arrows and Space reach every control, with a visible focus ring.
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
}

OpenGLFrame::~OpenGLFrame() {
  if (renderer_ready_) ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
}

bool OpenGLFrame::start_renderer(const char* glsl_version) {
  renderer_ready_ = ImGui_ImplOpenGL3_Init(glsl_version);
  return renderer_ready_;
}

void OpenGLFrame::begin(float pixel_scale, const std::function<bool(float)>& refresh_fonts) {
  if (refresh_fonts && refresh_fonts(pixel_scale)) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  ImGui_ImplOpenGL3_NewFrame();
  // The atlas is uploaded by now: its own pixels are copies, tens of
  // megabytes at scale 2. A rebuild for new sizes or letters bakes them again.
  ImGui::GetIO().Fonts->ClearTexData();
}

void OpenGLFrame::draw(FrameClient& client, const FrameSurface& surface) {
  // The renderer maps logical pixels to device pixels.
  ImGuiIO& io = ImGui::GetIO();
  const float scale = surface.pixel_scale;
  io.DisplaySize = ImVec2(static_cast<float>(surface.width) / scale, static_cast<float>(surface.height) / scale);
  io.DisplayFramebufferScale = ImVec2(scale, scale);
  if (ImGui::IsMousePosValid(&io.MousePos) && surface.mouse_scale != 1.0f) {
    io.MousePos = ImVec2(io.MousePos.x / surface.mouse_scale, io.MousePos.y / surface.mouse_scale);
  }
  ImGui::NewFrame();
  client.frame();
  ImGui::Render();
}

void OpenGLFrame::render(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

CapturedImage OpenGLFrame::read_pixels(int width, int height) {
  CapturedImage image{width, height, {}};
  if (width <= 0 || height <= 0) return image;
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  image.rgba.resize(bottom_up.size());
  for (int y = 0; y < height; ++y) {
    std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
  }
  return image;
}
