#pragma once
// What the renderer draws on: the OpenGL view's panel (a QOpenGLWidget in
// the window), or an offscreen buffer for pictures and benchmarks. Each
// gives a context with a 24-bit depth and an 8-bit stencil buffer in the
// compatibility profile, so that the fixed-function calls work.
#include <QImage>
#include <string>

class GLTarget {
 public:
  virtual ~GLTarget() = default;
  // Makes the context current with the target's framebuffer bound; false
  // when there is no usable context.
  virtual bool MakeCurrent() = 0;
  virtual void DoneCurrent() = 0;
  // The drawing area in device pixels.
  virtual int PixelWidth() const = 0;
  virtual int PixelHeight() const = 0;
  virtual bool IsShown() const = 0;
  // Shows the frame just drawn (the panel repaints; offscreen: nothing).
  virtual void Present() = 0;
  // The pixels of the framebuffer as they stand (a null image without a
  // context).
  virtual QImage ReadPixels() = 0;
  // Whether the context was made; when not, why (for the user).
  virtual bool ContextReady() const = 0;
  virtual std::string ContextProblem() const { return {}; }
};
