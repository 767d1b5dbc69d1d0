#pragma once
// The OpenGL view as the program holds it for the whole run: the one
// renderer, the window made on first use (Display > OpenGL) and kept until
// exit (closing only hides it), the main window's four bridges to it, its
// answers to the interface events, and the target the opengl. commands
// reach it through.
#include <functional>
#include <memory>
#include <string>

#include "opengl/draw_gl.h"
#include "opengl/opengl_commands.h"
#include "opengl/widgets/opengl_window.h"

class OpenGLView : public OpenGLCommandTarget {
 public:
  explicit OpenGLView(GLViewHost host);
  ~OpenGLView() override;
  OpenGLView(const OpenGLView&) = delete;
  OpenGLView& operator=(const OpenGLView&) = delete;

  // Display > OpenGL: the notice before the first window (unless a remote
  // command runs), the window made and shown, and with a nonzero argument
  // its model read in. 1, or 0 when the notice stopped it.
  int Open(int argument);
  OpenGLWindow* Window() const { return window_.get(); }
  // What each new window takes from the program (set before the first one).
  GLViewHost& Host() { return host_; }
  bool Exists() const { return window_ != nullptr; }
  bool Visible() const;

  // The main window's bridges: 0 while the window does not exist.
  int RedrawGLView(int reason);
  int SaveGLViewImage(const std::string& file, int kind);
  int SetGLSliderPosition(float fraction, int tag);
  int GetGLDragState() const { return gl_.mouseFlags; }
  // The interface events the view answers: 285 zones changed, 291 a model
  // was opened or started, 295 and 296 the sun's time and date (either sign).
  void InterfaceEvent(int event);

  // The notice on first use: 1 to go on, anything else stops (the help was
  // shown instead). Without one the window opens at once.
  std::function<int()> notice;
  // Told before (true) and after (false) the window is made, once the
  // notice let it go ahead.
  std::function<void(bool)> making;
  // Parts that others add to each new window (settings pages, tabs...).
  std::function<void(OpenGLWindow&)> windowMade;

  // OpenGLCommandTarget.
  bool WindowExists() const override { return Exists(); }
  bool WindowShown() const override { return Visible(); }
  bool WindowReady() const override { return window_ && window_->Ready(); }
  void OpenWindow() override { Open(1); }
  void CloseWindow() override;
  void SetWindowState(bool minimised, bool maximised) override;
  int RenderScene(int reason) override;
  void ViewKey(int code) override;
  int SendMouseAction(int action, int x, int y) override;
  int CameraTabCount() const override;
  int SelectedCameraTab() const override;
  void SelectCameraTab(int index) override;
  bool CameraModified() const override { return window_ && window_->CameraModified(); }
  void CameraMoved() override {
    if (window_) window_->SetCameraModified(1);
  }
  void RestoreCamera() override;
  void StoreCamera() override;
  void RepaintCameraTabs() override;
  int SaveImage(const std::string& path, int kind) override;
  DrawGLClass& Renderer() override { return gl_; }
  void Wait(int milliseconds) override;
  bool AbortRequested() const override;

 private:
  GLViewHost host_;
  DrawGLClass gl_;
  std::unique_ptr<OpenGLWindow> window_;
  Qt::MouseButtons postedButtons_ = Qt::NoButton;
};
