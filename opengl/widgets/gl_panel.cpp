/*
 * Wraps a QOpenGLWidget whose framebuffer outlives its paints, and draws anew only when lost_ says
 * that the picture is out of date. RequestRender and a resize set lost_; paintGL clears it and
 * calls the window's handler, while Present clears it after a frame drawn outside a paint.
 * inPaint_ marks Qt's callbacks, in which the context must not be released.
 */
#include "opengl/widgets/gl_panel.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include "opengl/draw_gl.h"
#include "opengl/offscreen_target.h"

namespace {
int g_requiredMajor = 2, g_requiredMinor = 1;
}

void GLPanel::RequireVersion(int major, int minor) {
  g_requiredMajor = major;
  g_requiredMinor = minor;
}

GLPanel::GLPanel(QWidget* parent) : QOpenGLWidget(parent) {
  setFormat(ViewSurfaceFormat());
  // PartialUpdate keeps the framebuffer's content between paints, on which skipping in paintGL
  // relies.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setMinimumSize(1, 1);
}

GLPanel::~GLPanel() = default;

void GLPanel::initializeGL() {
  QOpenGLContext* c = context();
  ready_ = false;
  if (!c || !c->isValid()) {
    problem_ = "No OpenGL context could be created for the view.";
  } else if (c->format().profile() == QSurfaceFormat::CoreProfile) {
    // Versions compare as pairs, major first: 2.0 fails against 2.1, while 3.0 passes.
    problem_ = "The OpenGL driver offers no compatibility profile.";
  } else if (c->format().version() < qMakePair(g_requiredMajor, g_requiredMinor)) {
    problem_ = "The OpenGL driver offers version " + std::to_string(c->format().majorVersion()) + "." +
               std::to_string(c->format().minorVersion()) + "; the view needs " + std::to_string(g_requiredMajor) +
               "." + std::to_string(g_requiredMinor) + ".";
  } else {
    ready_ = true;
    problem_.clear();
  }
  inPaint_ = true;  // Qt holds the context during its callbacks
  // Called after a failure too; the handler has to ask ContextReady.
  if (initialised) initialised();
  inPaint_ = false;
}

void GLPanel::resizeGL(int, int) {
  // A resized framebuffer is a new one without a picture.
  lost_ = true;
  if (resized) resized();
}

void GLPanel::RequestRender() {
  lost_ = true;
  update();
}

void GLPanel::paintGL() {
  if (!ready_ || !lost_) return;  // the framebuffer shows the last frame
  lost_ = false;
  inPaint_ = true;
  if (painted) painted();
  inPaint_ = false;
}

bool GLPanel::MakeCurrent() {
  if (!ready_) return false;
  // Inside Qt's callbacks the context is held, unless painting another
  // window in between (an Esc poll, a status repaint) took it.
  if (inPaint_ && QOpenGLContext::currentContext() == context()) return true;
  makeCurrent();
  return context() && QOpenGLContext::currentContext() == context();
}

void GLPanel::DoneCurrent() {
  if (!inPaint_) doneCurrent();
}

// Qt's sizes are logical: a width of 400 at a ratio of 1.5 is 600 pixels.
int GLPanel::PixelWidth() const { return int(width() * devicePixelRatioF()); }
int GLPanel::PixelHeight() const { return int(height() * devicePixelRatioF()); }

void GLPanel::Present() {
  if (inPaint_) return;
  lost_ = false;  // the framebuffer holds a frame drawn since it was made
  update();
}

QImage GLPanel::ReadPixels() {
  if (!ready_) return {};
  const bool wasCurrent = context() && QOpenGLContext::currentContext() == context();
  if (!MakeCurrent()) return {};
  QImage image = ReadFramebufferPixels(PixelWidth(), PixelHeight());
  // Releases the context just when this call took it.
  if (!wasCurrent) DoneCurrent();
  return image;
}

void GLPanel::mousePressEvent(QMouseEvent* e) {
  if (mousePressed) mousePressed(e);
}
void GLPanel::mouseMoveEvent(QMouseEvent* e) {
  if (mouseMoved) mouseMoved(e);
}
void GLPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (mouseReleased) mouseReleased(e);
}
void GLPanel::wheelEvent(QWheelEvent* e) {
  if (wheelTurned) wheelTurned(e);
  e->accept();
}
