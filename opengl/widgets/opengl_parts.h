#pragma once
// The OpenGL view in the main window: Display > OpenGL (8005) opens its
// window, the view keys (9500) go to it while it exists, the main window's
// four bridges reach it, and it follows the interface events (zones, a
// loaded model, the sun's time and day).
#include <memory>

#include "commands/interface_events.h"
#include "commands/widgets/installed_part.h"
#include "opengl/widgets/opengl_view.h"

namespace olx::app {

class CommandSet;
class ProgramInterface;
class WindowInterface;

class OpenGLParts : public InstalledPart, public InterfaceListener, public GLViewBridge {
 public:
  OpenGLParts(ProgramInterface& program, WindowInterface& window);
  ~OpenGLParts() override;
  OpenGLParts(const OpenGLParts&) = delete;
  OpenGLParts& operator=(const OpenGLParts&) = delete;

  // The view: renderer, window (made on first use) and the opengl. commands' target.
  OpenGLView& View() { return *view_; }
  // Display > OpenGL with its argument (the notice before the first window).
  int OpenView(int argument);

  // GLViewBridge.
  int GetGLDragState() override { return view_->GetGLDragState(); }
  int SaveGLViewImage(const std::string& file, int kind) override { return view_->SaveGLViewImage(file, kind); }
  int SetGLSliderPosition(float fraction, int tag) override { return view_->SetGLSliderPosition(fraction, tag); }
  int RedrawGLView(int reason) override { return view_->RedrawGLView(reason); }

  // InterfaceListener.
  void ZonesChanged() override;
  void ModelLoaded(bool newModel) override;
  void ShowTime() override;
  void ShowDate() override;

 private:
  ProgramInterface& program_;
  std::unique_ptr<OpenGLView> view_;
};

// Binds 8005 and 9500 and follows the program's events.
std::unique_ptr<OpenGLParts> InstallOpenGLParts(ProgramInterface& program, WindowInterface& window,
                                                CommandSet& commands);

}  // namespace olx::app
