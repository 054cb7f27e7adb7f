#include "hosts/win32/offscreen.h"

#include <algorithm>

namespace hosts {
namespace {

template <typename Function>
bool load(Function& function, const char* name) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(wglGetProcAddress(name)));
  return function != nullptr;
}

}  // namespace

Offscreen::~Offscreen() {
  if (framebuffer_) delete_framebuffers_(1, &framebuffer_);
  if (colour_) delete_renderbuffers_(1, &colour_);
}

std::expected<void, std::string> Offscreen::create(int width, int height) {
  if (!load(gen_framebuffers_, "glGenFramebuffers") || !load(bind_framebuffer_, "glBindFramebuffer") ||
      !load(delete_framebuffers_, "glDeleteFramebuffers") || !load(gen_renderbuffers_, "glGenRenderbuffers") ||
      !load(bind_renderbuffer_, "glBindRenderbuffer") || !load(renderbuffer_storage_, "glRenderbufferStorage") ||
      !load(delete_renderbuffers_, "glDeleteRenderbuffers") ||
      !load(framebuffer_renderbuffer_, "glFramebufferRenderbuffer") ||
      !load(check_status_, "glCheckFramebufferStatus") || !load(blit_, "glBlitFramebuffer")) {
    return std::unexpected(std::string("the OpenGL driver offers no framebuffer objects"));
  }
  width_ = width;
  height_ = height;
  gen_renderbuffers_(1, &colour_);
  bind_renderbuffer_(GL_RENDERBUFFER, colour_);
  renderbuffer_storage_(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gen_framebuffers_(1, &framebuffer_);
  bind_framebuffer_(GL_FRAMEBUFFER, framebuffer_);
  framebuffer_renderbuffer_(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  const GLenum status = check_status_(GL_FRAMEBUFFER);
  bind_framebuffer_(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    return std::unexpected("the picture's framebuffer is incomplete (status " + std::to_string(status) + ")");
  }
  return {};
}

void Offscreen::bind() { bind_framebuffer_(GL_FRAMEBUFFER, framebuffer_); }

void Offscreen::bind_for_reading() { bind_framebuffer_(GL_READ_FRAMEBUFFER, framebuffer_); }

void Offscreen::show_in(int window_width, int window_height) {
  bind_framebuffer_(GL_READ_FRAMEBUFFER, framebuffer_);
  bind_framebuffer_(GL_DRAW_FRAMEBUFFER, 0);
  const int w = std::min(width_, window_width);
  const int h = std::min(height_, window_height);
  blit_(0, height_ - h, w, height_, 0, window_height - h, w, window_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  bind_framebuffer_(GL_FRAMEBUFFER, 0);
}

}  // namespace hosts
