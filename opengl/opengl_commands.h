#pragma once
// The opengl. family of the command language: what each verb does, as
// functions the interpreter's word table calls with the text after the
// verb. They reach the OpenGL window only through OpenGLCommandTarget, which
// the window's installation implements, so they work (and are tested)
// without a window. Results follow the language: 1 done, 2 done and a view
// key (the caller redraws), 0 not done, -1 aborted.
#include <string>

#include "common/vector3d.h"

class DrawGLClass;

class OpenGLCommandTarget {
 public:
  virtual ~OpenGLCommandTarget() = default;
  // The window has been made; it is visible; it has finished showing itself.
  virtual bool WindowExists() const = 0;
  virtual bool WindowShown() const = 0;
  virtual bool WindowReady() const = 0;
  // Opens the window as Display > OpenGL does (and activates it); closes it.
  virtual void OpenWindow() = 0;
  virtual void CloseWindow() = 0;
  // Minimised, maximised or (both false) normal.
  virtual void SetWindowState(bool minimised, bool maximised) = 0;
  // One scene pass: 1 completed, 0 aborted.
  virtual int RenderScene(int reason) = 0;
  // The window's view keys (-99 fits the view to the model).
  virtual void ViewKey(int code) = 0;
  // A mouse action at a point of the view's panel, posted to the panel only:
  // what the synthetic mouse gives (0 when nothing was sent).
  virtual int SendMouseAction(int action, int x, int y) = 0;
  // The camera tabs (the model view is tab 0).
  virtual int CameraTabCount() const { return 1; }
  virtual int SelectedCameraTab() const { return 0; }
  virtual void SelectCameraTab(int index) { (void)index; }
  virtual bool CameraModified() const { return false; }
  // The view was moved by a command: the shown camera tab is marked
  // changed, as a move with the mouse or the keys marks it.
  virtual void CameraMoved() {}
  virtual void RestoreCamera() {}
  virtual void StoreCamera() {}
  virtual void RepaintCameraTabs() {}
  // Saves (kinds 4, 5) or copies (2) the picture: 1 done, 0 failed (reported).
  virtual int SaveImage(const std::string& path, int kind) = 0;
  virtual DrawGLClass& Renderer() = 0;
  // Keeps the program answering for the time, without spinning.
  virtual void Wait(int milliseconds) = 0;
  // The program's abort flag (Esc during the last pass).
  virtual bool AbortRequested() const = 0;
};

// The sketch pen of the draw words (model coordinates).
struct OpenGLSketchPen {
  Vector3D point;
};

namespace openglcmd {

// A truth value of the language: "1", "on", "true", "yes" (and other
// numbers but 0) are true; "0", "off", "false", "no" false; none: the default.
bool ReadTruth(const char* args, bool byDefault);

int Redraw(OpenGLCommandTarget& t);
// Opens (and waits at most 10 x 500 ms for the window to show) or closes.
int Show(OpenGLCommandTarget& t, const char* args);
int Minimise(OpenGLCommandTarget& t, const char* args);
int Maximise(OpenGLCommandTarget& t, const char* args);
// Fits the view to the model and sets its depth range.
int Reset(OpenGLCommandTarget& t);
// "%d %d" after the mouse action.
int Mouse(OpenGLCommandTarget& t, int action, const char* args);
// camera.inde, camera.stor, camera.rese: the word after "camera."; 0 for
// another word.
int Camera(OpenGLCommandTarget& t, const char* word, const char* args);
// save: the four characters after "save" pick the kind (".jpg": JPEG, else
// bitmap, its extension forced), the argument text is the path. 1 saved;
// 0 without a path or when the file could not be written.
int Save(OpenGLCommandTarget& t, const char* afterSave, const char* path);
int Copy(OpenGLCommandTarget& t);
// A verb found among the view keys: code 3 reads the azimuth and altitude
// in degrees, the others a step flag (1: as with Shift, above 1: Ctrl).
int ViewKey(OpenGLCommandTarget& t, int code, const char* args);
// draw.<word>: sketches over the last frame (the context stays held until
// ReleaseSketch). 1 drawn, 0 for another word or without a context.
int Sketch(OpenGLCommandTarget& t, OpenGLSketchPen& pen, const char* word, const char* args);
// "end", "done", "abort" and closing the window: the held context goes.
int ReleaseSketch(OpenGLCommandTarget& t);

}  // namespace openglcmd
