/*
 * Builds a private OpenGL context on an offscreen surface and draws into a framebuffer object
 * instead of a window. The constructor stops at the first failure, leaving a message and no
 * framebuffer, so MakeCurrent then returns false and ReadPixels a null image. Callers bracket
 * their drawing with MakeCurrent and DoneCurrent.
 */
#include "opengl/offscreen_target.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include "opengl/draw_gl.h"

QSurfaceFormat ViewSurfaceFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setVersion(2, 1);
  format.setDepthBufferSize(24);
  format.setStencilBufferSize(8);
  // No alpha: a panel with alpha would be blended over the window behind it.
  format.setAlphaBufferSize(0);
  return format;
}

OffscreenGLTarget::OffscreenGLTarget(int width, int height) : width_(width), height_(height) {
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(ViewSurfaceFormat());
  surface_->create();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(ViewSurfaceFormat());
  if (!surface_->isValid() || !context_->create()) {
    problem_ = "No OpenGL context could be created.";
    return;
  }
  // Creation can succeed with another profile than the one requested, so the format actually
  // obtained is tested.
  if (context_->format().profile() == QSurfaceFormat::CoreProfile) {
    problem_ = "The OpenGL driver offers no compatibility profile.";
    return;
  }
  if (!context_->makeCurrent(surface_.get())) {
    problem_ = "The OpenGL context could not be made current.";
    return;
  }
  // Must come before doneCurrent, since Resize creates OpenGL objects without making the context
  // current itself.
  Resize(width, height);
  context_->doneCurrent();
  ready_ = fbo_ && fbo_->isValid();
  if (!ready_) problem_ = "No OpenGL framebuffer could be created.";
}

OffscreenGLTarget::~OffscreenGLTarget() {
  if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
    // Freed while its context is current, because member destruction comes after doneCurrent.
    fbo_.reset();
    context_->doneCurrent();
  }
}

void OffscreenGLTarget::Resize(int width, int height) {
  // Zero or negative sizes become 1, so 0 x 600 gives a 1 x 600 framebuffer.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  QOpenGLFramebufferObjectFormat format;
  format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
  fbo_ = std::make_unique<QOpenGLFramebufferObject>(width_, height_, format);
}

bool OffscreenGLTarget::MakeCurrent() {
  if (!context_ || !surface_ || !context_->isValid()) return false;
  if (!context_->makeCurrent(surface_.get())) return false;
  if (!fbo_ || !fbo_->bind()) return false;
  return true;
}

void OffscreenGLTarget::DoneCurrent() {
  if (context_) context_->doneCurrent();
}

QImage OffscreenGLTarget::ReadPixels() {
  // The context stays current after the read; DoneCurrent is left to the caller.
  if (!ready_ || !MakeCurrent()) return {};
  QImage image = ReadFramebufferPixels(width_, height_);
  return image;
}
