#pragma once
// The drawing both windows share: Dear ImGui's context and its OpenGL 3
// renderer. A window system's host makes its OpenGL context current, starts
// its own platform backend between construction and start_renderer(), and
// per frame calls begin(), its backend's NewFrame, draw() and render().
#include <functional>

#include "hosts/window_host.h"

// The surface a frame is drawn on.
struct FrameSurface {
  int width = 0;  // device pixels
  int height = 0;
  float pixel_scale = 1.0f;  // device pixels per logical pixel
  float mouse_scale = 1.0f;  // the backend's mouse units per logical pixel
};

class OpenGLFrame {
 public:
  // Makes the toolkit's context.
  OpenGLFrame();
  // Stops the renderer and ends the context; the platform backend is
  // stopped before, with the OpenGL context still current.
  ~OpenGLFrame();
  OpenGLFrame(const OpenGLFrame&) = delete;
  OpenGLFrame& operator=(const OpenGLFrame&) = delete;

  bool start_renderer(const char* glsl_version);

  // Before the platform backend's NewFrame: fonts baked for `pixel_scale`.
  void begin(float pixel_scale, const std::function<bool(float)>& refresh_fonts);
  // After it: lays out in logical pixels and runs the client's frame.
  void draw(FrameClient& client, const FrameSurface& surface);
  // Into the framebuffer bound for drawing.
  void render(int width, int height);

  // The pixels of the buffer selected for reading, rows top to bottom.
  static CapturedImage read_pixels(int width, int height);

 private:
  bool renderer_ready_ = false;
};
