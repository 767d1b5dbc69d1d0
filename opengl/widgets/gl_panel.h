#pragma once
// The drawing panel of the OpenGL window: a QOpenGLWidget with the view's
// surface format (compatibility profile, depth 24, stencil 8) that the
// renderer draws on. Its framebuffer keeps the last frame between paints,
// so that a deferred redraw shows the old picture meanwhile and the sketch
// commands draw over it. Mouse, wheel and key events go to the window.
#include <QOpenGLWidget>

#include <functional>
#include <string>

#include "opengl/gl_target.h"

class GLPanel : public QOpenGLWidget, public GLTarget {
  Q_OBJECT
 public:
  explicit GLPanel(QWidget* parent = nullptr);
  ~GLPanel() override;

  // GLTarget.
  bool MakeCurrent() override;
  void DoneCurrent() override;
  int PixelWidth() const override;
  int PixelHeight() const override;
  bool IsShown() const override { return isVisible(); }
  void Present() override;
  QImage ReadPixels() override;
  bool ContextReady() const override { return ready_; }
  std::string ContextProblem() const override { return problem_; }

  // The next paint draws the view anew (its picture is out of date).
  void RequestRender();
  // Inside the panel's own paint (the frame drawn there is shown by it).
  bool InPaint() const { return inPaint_; }

  // A context below this version counts as failed (tests make the context
  // fail this way; the program asks for 2.1).
  static void RequireVersion(int major, int minor);

  // The window's handlers.
  std::function<void()> initialised;  // the context exists (or failed: ContextReady)
  std::function<void()> resized;
  std::function<void()> painted;      // a paint that must draw (now or deferred)
  std::function<void(QMouseEvent*)> mousePressed, mouseMoved, mouseReleased;
  std::function<void(QWheelEvent*)> wheelTurned;

 protected:
  void initializeGL() override;
  void resizeGL(int w, int h) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  bool ready_ = false;
  bool inPaint_ = false;
  // The framebuffer holds no current picture (made anew, or out of date):
  // the next paint draws. Otherwise a paint only shows what it holds.
  bool lost_ = true;
  std::string problem_;
};
