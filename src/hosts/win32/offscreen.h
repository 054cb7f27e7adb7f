#pragma once
// Screenshot mode draws into a framebuffer of exactly the asked size, so the
// picture does not depend on what the window manager (or Wine) makes of the
// window's frame or the screen's size; each frame is also copied to the window.
#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <expected>
#include <string>

namespace hosts {

class Offscreen {
 public:
  Offscreen() = default;
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  ~Offscreen();

  // Needs the OpenGL context current; an error when the driver lacks framebuffers.
  std::expected<void, std::string> create(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  void bind();
  void bind_for_reading();

  // Copies the picture into the window's back buffer, top-left aligned.
  void show_in(int window_width, int window_height);

 private:
  int width_ = 0;
  int height_ = 0;
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  PFNGLGENFRAMEBUFFERSPROC gen_framebuffers_ = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bind_framebuffer_ = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC delete_framebuffers_ = nullptr;
  PFNGLGENRENDERBUFFERSPROC gen_renderbuffers_ = nullptr;
  PFNGLBINDRENDERBUFFERPROC bind_renderbuffer_ = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbuffer_storage_ = nullptr;
  PFNGLDELETERENDERBUFFERSPROC delete_renderbuffers_ = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebuffer_renderbuffer_ = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC check_status_ = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blit_ = nullptr;
};

}  // namespace hosts
