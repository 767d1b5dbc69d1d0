/*
 * Holds the renderer and its one window, and turns calls from the main window, interface events
 * and opengl. commands into calls on that window. Open makes the window after a context check and
 * the notice; until then the other calls do nothing or return 0 or false. Events that need the
 * model read again reach a hidden window only as a mark, while mouse actions are posted to the
 * panel as Qt events and handled later by the event loop.
 */
#include "opengl/widgets/opengl_view.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QTabBar>
#include <QTimer>

#include "common/escape.h"
#include "model/model3d.h"
#include "opengl/widgets/gl_panel.h"

OpenGLView::OpenGLView(GLViewHost host) : host_(std::move(host)) {}

OpenGLView::~OpenGLView() { window_.reset(); }

bool OpenGLView::Visible() const { return window_ && window_->isVisible(); }

namespace {

// Whether the display can give the view an OpenGL context at all. Without one
// (a display with no OpenGL) Qt cannot show a window holding an OpenGL panel:
// it would end the program at the first show, losing the open model.
bool DisplayOffersOpenGL() {
  QOpenGLContext probe;
  return probe.create();
}

constexpr const char* kNoOpenGL =
    "No OpenGL context could be created for the view: this display offers no OpenGL, so the OpenGL view cannot "
    "open.";

}  // namespace

int OpenGLView::Open(int argument) {
  if (!window_) {
    if (!DisplayOffersOpenGL()) {
      // A remote command gets the message in the log, since a dialog would hold it up until
      // someone answered.
      const bool remote = host_.model && host_.model->remoteCommand >= kRemoteCommand;
      if (host_.messages && remote) host_.messages->LogMessage(kNoOpenGL);
      else if (host_.messages)
        host_.messages->ShowMessageDialog(kNoOpenGL, MessageSink::kButtonsOk, MessageSink::kIconWarning);
      return 0;
    }
    // Stopping here leaves window_ empty, so the next Open goes through the context check and the
    // notice again.
    if (notice && host_.model->remoteCommand < kRemoteCommand && notice() != 1) return 0;
    if (making) making(true);
    window_ = std::make_unique<OpenGLWindow>(gl_, host_, nullptr);
    if (windowMade) windowMade(*window_);
    if (making) making(false);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  if (argument != 0) window_->Activate();
  return 1;
}

// Needs a shown window, whereas RenderScene below also draws into a hidden one.
int OpenGLView::RedrawGLView(int reason) { return Visible() ? window_->RenderScene(reason) : 0; }

int OpenGLView::SaveGLViewImage(const std::string& file, int kind) {
  return window_ ? window_->SaveImage(file, kind) : 0;
}

int OpenGLView::SetGLSliderPosition(float fraction, int tag) {
  if (!window_ || !window_->Hooks().setSliderPosition) return 0;
  return window_->Hooks().setSliderPosition(fraction, tag);
}

void OpenGLView::InterfaceEvent(int event) {
  if (!window_) return;
  switch (event) {
    case 291:  // a model was opened or started
      if (Visible()) window_->Activate();
      else window_->MarkForFullShow();
      if (Visible()) window_->PanelPaint();
      break;
    case 285:  // zones added, deleted or renamed: which objects show changed
      if (Visible()) {
        window_->Activate();
        window_->RedrawSoon();
      }
      break;
    case 295:
    case -295:
    case 296:
    case -296:  // the sun moved: the date and time follow, the light and shadows when shown
      // Passed on even while the window is hidden, unlike a zone change.
      window_->SunMoved(event);
      break;
    default:
      break;
  }
}

void OpenGLView::CloseWindow() {
  if (window_) window_->close();
}

void OpenGLView::SetWindowState(bool minimised, bool maximised) {
  if (!window_) return;
  // Minimised wins when both flags are set.
  if (minimised) window_->showMinimized();
  else if (maximised) window_->showMaximized();
  else window_->showNormal();
}

int OpenGLView::RenderScene(int reason) { return window_ ? window_->RenderScene(reason) : 0; }

void OpenGLView::ViewKey(int code) {
  if (window_) window_->ViewKey(code);
}

// The action is either 515 or 518, a left or right double click, or a sum of bits: 6 is 2 + 4, a
// left press and release. 0 and 1 only move the pointer.
int OpenGLView::SendMouseAction(int action, int x, int y) {
  if (!window_ || !window_->Panel()) return 0;
  GLPanel* panel = window_->Panel();
  const QPointF local(x, y);
  const QPointF global = panel->mapToGlobal(local);
  auto post = [&](QEvent::Type type, Qt::MouseButton button) {
    // The button state is changed before the event is built, so a press includes its own button
    // and a release no longer does, as Qt reports them. It lasts between calls: after action 2, a
    // call with 0 moves with the left button held, until 4 releases it.
    if (type == QEvent::MouseButtonPress) postedButtons_ |= button;
    if (type == QEvent::MouseButtonRelease) postedButtons_ &= ~button;
    QCoreApplication::postEvent(panel, new QMouseEvent(type, local, global, button, postedButtons_, Qt::NoModifier));
  };
  post(QEvent::MouseMove, Qt::NoButton);
  // Tested before the bits, because 518 is 512 + 4 + 2 and would otherwise pass as a single left
  // click.
  if (action == 515 || action == 518) {
    const Qt::MouseButton b = action == 515 ? Qt::LeftButton : Qt::RightButton;
    for (int i = 0; i < 2; ++i) {
      post(QEvent::MouseButtonPress, b);
      post(QEvent::MouseButtonRelease, b);
    }
    return 1;
  }
  if (action <= 1) return 1;
  if (action & 2) post(QEvent::MouseButtonPress, Qt::LeftButton);
  if (action & 4) post(QEvent::MouseButtonRelease, Qt::LeftButton);
  if (action & 8) post(QEvent::MouseButtonPress, Qt::RightButton);
  if (action & 16) post(QEvent::MouseButtonRelease, Qt::RightButton);
  if (action & 32) post(QEvent::MouseButtonPress, Qt::MiddleButton);
  if (action & 64) post(QEvent::MouseButtonRelease, Qt::MiddleButton);
  return 1;
}

int OpenGLView::CameraTabCount() const { return window_ ? window_->CameraTabs()->count() : 0; }
// 0 is also the first tab's index, so only WindowExists tells the two cases apart.
int OpenGLView::SelectedCameraTab() const { return window_ ? window_->CameraTabs()->currentIndex() : 0; }

void OpenGLView::SelectCameraTab(int index) {
  if (window_ && index >= 0 && index < window_->CameraTabs()->count()) window_->CameraTabs()->setCurrentIndex(index);
}

void OpenGLView::RestoreCamera() {
  if (window_) window_->ResetCamera();
}

void OpenGLView::StoreCamera() {
  if (window_) window_->UpdateCamera();
}

void OpenGLView::RepaintCameraTabs() {
  if (window_) window_->CameraTabs()->repaint();
}

int OpenGLView::SaveImage(const std::string& path, int kind) { return window_ ? window_->SaveImage(path, kind) : 0; }

void OpenGLView::Wait(int milliseconds) {
  // Events run meanwhile; the thread sleeps in the event loop, not in a spin.
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  // Other handlers run inside this call, so the window or model may have changed when it returns.
  loop.exec();
}

// The leading :: reaches the global flag, which this method's own name hides.
bool OpenGLView::AbortRequested() const { return ::AbortRequested.load() != 0; }
