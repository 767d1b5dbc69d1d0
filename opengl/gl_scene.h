#pragma once
// One frame of the OpenGL view in its order: ground grid, north marker, sun
// paths, section cut and clip plane, opaque surfaces in the colour mode,
// outlines and sketch strokes, analysis layers, shadows, transparent
// surfaces, fog (set by the frame), legends. The surfaces and outlines of
// the whole model are recorded once as batches (display lists) and drawn
// again while neither the model nor the settings that shape them change,
// so a frame costs a few draw calls however many objects there are. The
// layers that other parts of the program draw (sun paths, analysis data,
// rays, stencil shadows, legends) join through hooks.
#include <cstdint>
#include <functional>

#include "common/work_feedback.h"
#include "opengl/draw_gl.h"
#include "opengl/gl_batch.h"
#include "opengl/gl_object_drawing.h"

class Model3DClass;
class ElementProperties;
class SunPositionClass;

// The busy-guard value of a window that is still being set up: its frames
// show only the cleared background.
inline constexpr int kGLWindowSettingUp = 12488;
// The pass's reason that also reloads the display colours.
inline constexpr int kGLReloadColours = 8005;

// What the pass reads from the window and the program besides the model.
class GLSceneHost {
 public:
  virtual ~GLSceneHost() = default;
  virtual int BusyGuard() const { return 0; }
  virtual bool Animating() const { return false; }
  // "Show Sun-Path Data" is ticked.
  virtual bool SunPathDataShown() const { return false; }
  // "Hide Model Geometry" is ticked (it hides the model only over CFD cells).
  virtual bool ModelGeometryHidden() const { return false; }
  virtual void ShowStatus(int kind, const char* text) { (void)kind; (void)text; }
  // The finished frame on the screen at once.
  virtual void RepaintNow() {}
  // The value display flags of the model view: 2 cones in this view, 4 colours and legend.
  virtual int ValueDisplayFlags() const { return 4; }
  // The colours reloaded by reason 8005 and the section colour.
  virtual int32_t CanvasDrawingColour() const { return 0x808080; }
  virtual int32_t ModelBackground() const;
  virtual int32_t ModelForeground() const;
  virtual int32_t SectionColour() const { return 0x0000FF; }
  // The analysis grid: whether it exists, its axis (1 x, 2 y, 0 z) and plane
  // offset, and whether it holds CFD cells.
  virtual bool GridPlane(int& axis, float& offset) const {
    (void)axis; (void)offset;
    return false;
  }
  virtual bool GridHoldsCfdCells() const { return false; }
  // The pass finished: the window's context tab goes back to 0.
  virtual void PassFinished() {}

  const Model3DClass* model = nullptr;  // for the default colours
};

// The layers other parts draw, in the pass's order; those that return an
// int give 0 when Esc stopped them.
struct GLSceneLayers {
  std::function<void(DrawGLClass&)> sunPaths;        // daily and annual path, horizon frame
  std::function<void(DrawGLClass&)> sunLight;         // the sun light (default: towards the sun)
  std::function<int(DrawGLClass&, int reason)> valueCones;
  std::function<int(DrawGLClass&, int reason)> skyPatches;
  std::function<int(DrawGLClass&, int reason)> rays;
  std::function<int(DrawGLClass&, int reason)> analysisData;
  std::function<int(DrawGLClass&, bool ontoWindows)> stencilShadows;
  std::function<void(DrawGLClass&)> skyDome;
  std::function<void(DrawGLClass&)> legends;          // inside the overlay
};

class GLScene {
 public:
  GLScene(DrawGLClass& renderer, Model3DClass& model, GLSceneHost& host, WorkFeedback& feedback);
  ~GLScene();
  GLScene(const GLScene&) = delete;
  GLScene& operator=(const GLScene&) = delete;

  // One frame: 1 completed, 0 aborted with Esc or not drawn (a pass already
  // running, no context).
  int RenderScene(int reason);

  // The batches' buffers in the context go (the context is current).
  void ReleaseLists();
  // The batches are made again at the next frame.
  void Invalidate();

  GLSceneLayers layers;
  const SunPositionClass* sun = nullptr;
  const ElementProperties* elements = nullptr;  // default: the program's
  // Keep batches between frames (off: every object drawn every frame, the
  // reference the tests compare with).
  bool useBatches = true;
  // For tests and figures: how often the batches were made.
  int batchesMade = 0;
  bool Busy() const { return busy_; }
  // The object context of this frame (exposed for the stencil shadows).
  GLObjectContext ObjectContext();

 private:
  struct Batch {
    uint64_t key = 0;
    bool made = false;
    RecordingGLSink recording;
    GLBatchBuffers buffers;  // the recording in the context's buffers
  };
  // Draws the objects (surfaces or outlines) through a batch whose key is
  // the model's fingerprint and the settings; `draw` draws one object.
  // Unlit batches keep the objects' order in one group.
  void DrawBatched(Batch& batch, uint64_t settings, bool lit, const BatchVertex& start, const MaterialState& material,
                   const std::function<void(GLObjectContext&, int)>& draw, const std::function<bool(int)>& include);
  uint64_t Fingerprint();
  int SectionPass(bool& aborted);
  void GridClip(bool on);
  void DefaultSunLight();

  DrawGLClass& gl_;
  Model3DClass& model_;
  GLSceneHost& host_;
  WorkFeedback& feedback_;
  bool busy_ = false;
  uint64_t frameFingerprint_ = 0;
  bool fingerprintTaken_ = false;
  OpeningMap openings_;
  uint64_t openingsFor_ = 1;
  Random15 strokeRandom_;
  Batch surfaces_, outlines_, fastOutlines_;
};

// A fingerprint of everything in the model that shapes what the view draws
// of it (the tables, colours, value settings, the materials' colours and
// properties); equal fingerprints draw alike.
uint64_t ModelDrawingFingerprint(const Model3DClass& model, const ElementProperties* elements, bool valueColours);
