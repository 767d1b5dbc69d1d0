#pragma once
// An offscreen target for the renderer: a context of its own (compatibility
// profile) on an offscreen surface, drawing into a framebuffer object with
// depth and stencil. The pictures of the tests and the benchmarks are made
// on it (under an X server: Xvfb in the tests).
#include <memory>

#include "opengl/gl_target.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

class OffscreenGLTarget : public GLTarget {
 public:
  OffscreenGLTarget(int width, int height);
  ~OffscreenGLTarget() override;
  OffscreenGLTarget(const OffscreenGLTarget&) = delete;
  OffscreenGLTarget& operator=(const OffscreenGLTarget&) = delete;

  bool MakeCurrent() override;
  void DoneCurrent() override;
  int PixelWidth() const override { return width_; }
  int PixelHeight() const override { return height_; }
  bool IsShown() const override { return true; }
  void Present() override { ++presented; }
  QImage ReadPixels() override;
  bool ContextReady() const override { return ready_; }
  std::string ContextProblem() const override { return problem_; }
  // A new size (a new framebuffer; the picture is lost).
  void Resize(int width, int height);

  int presented = 0;  // frames shown

 private:
  int width_, height_;
  bool ready_ = false;
  std::string problem_;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

// The surface format of the OpenGL view: compatibility profile, 24-bit
// depth, 8-bit stencil, an opaque colour buffer.
class QSurfaceFormat;
QSurfaceFormat ViewSurfaceFormat();
