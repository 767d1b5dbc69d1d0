#pragma once
// The camera of the OpenGL view without a GL context: the view record, how
// it becomes a viewport, a projection and a look-at transform (computed here
// in double precision and loaded by the renderer), the depth range that
// follows the model, fitting, the camera codes, the animated transition, and
// the mouse and keyboard navigation. Everything is plain arithmetic, so the
// tests drive it headless; the renderer (DrawGLClass) builds on it.
#include <cstdint>
#include <functional>

#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/vector3d.h"
#include "opengl/gl_numbers.h"
#include "opengl/gl_view_record.h"

// What the depth range and the fit look at besides the view record.
class GLSceneSource {
 public:
  virtual ~GLSceneSource() = default;
  // Calls `visit` for every node of every object on a shown zone without
  // object flag 2 (cameras and other non-geometric objects).
  virtual void ForEachViewPoint(const std::function<void(const Vector3D&)>& visit) const = 0;
  // The analysis grid's box, when a grid exists.
  virtual bool AnalysisGridBox(Vector3D& min, Vector3D& max) const {
    (void)min; (void)max;
    return false;
  }
  // The model hides its ground grid.
  virtual bool GroundGridHidden() const { return false; }
  // A sun path or the sun-path data is shown (its dome reaches 0.6 x the
  // model diagonal around the centre).
  virtual bool SunPathShown() const { return false; }
};

// Mouse buttons of the drag (the renderer's mouse flags).
enum GLMouseFlag : int { kGLMouseLeft = 1, kGLMouseRight = 2, kGLMouseMiddle = 4 };
// Forced drag modes (the hidden menu); 0 leaves it to buttons and keys.
enum GLDragMode : int { kGLDragByButtons = 0, kGLPan = 1, kGLOrbit = 2, kGLDollyZoom = 3, kGLZoom = 4, kGLWalk = 5 };


class GLCamera {
 public:
  GLCamera();
  virtual ~GLCamera() = default;

  // --- State (the renderer's fields that the camera uses).
  GLViewRecord view;             // the current camera and display settings
  GLViewRecord storedModelView;  // the model's own view while a camera view is shown
  float referenceAzimuth = 0.0f;
  int32_t options = kGLDefaultOptions;
  // The panel in device pixels; 0 x 0 while no panel is bound.
  int panelWidth = 0;
  int panelHeight = 0;
  bool panelVisible = false;
  // Read back after ApplyCamera (column-major, as OpenGL keeps them).
  int viewport[4] = {0, 0, 0, 0};
  double projection[16] = {};
  double modelView[16] = {};
  // One unit beyond the near distance, facing back along the view.
  PlaneEquation nearPlane;
  PlaneEquation sectionPlane;
  PlaneEquation workPlane{0, 0.0f, 0.0f, 1.0f, 0.0f};  // the ground at first
  Vector3D pickNear, pickFar, pickPoint;
  Vector3D scratch;
  int forcedMouseMode = kGLDragByButtons;
  int mouseFlags = 0;
  int lastMouseX = 0, lastMouseY = 0, pressMouseX = 0, pressMouseY = 0;
  int dragMoved = 0;
  GLSceneSource* scene = nullptr;  // not owned; none: only the view record counts
  // After each new depth range: the window's near and far boxes follow it.
  std::function<void()> depthRangeChanged;
  // Shift and Ctrl as the keyboard holds them now (tests put their own here).
  std::function<KeyModifiers()> modifierSource = QueryKeyModifiers;

  // --- Flags and extents.
  int HasDisplayFlag(int32_t mask) const { return (view.displayFlags & mask) != 0 ? 1 : 0; }
  int IsSketchStyle() const { return HasDisplayFlag(kGLExtendLines | kGLSketchLines); }
  int HasOption(int32_t mask) const { return (options & mask) != 0 ? 1 : 0; }
  void SetOption(int32_t mask, bool on) { options = on ? (options | mask) : (options & ~mask); }
  void SetDisplayFlag(int32_t mask, bool on) {
    view.displayFlags = on ? (view.displayFlags | mask) : (view.displayFlags & ~mask);
  }
  // Maximum -9999999 and minimum +9999999, so that the next point sets both.
  void ResetExtents();
  // Widens the extents to hold the point (points that are not finite are left out).
  void ExtendExtents(float x, float y, float z);
  void SetExtentsMin(float x, float y, float z) { view.extentsMin = {x, y, z}; }
  void SetExtentsMax(float x, float y, float z) { view.extentsMax = {x, y, z}; }
  void SetStepVector(float x, float y, float z) { view.gridStep = {x, y, z}; }
  void SetGridStep(float step) { view.gridStep = {step, step, step}; }
  // The middle of the extents; in perspective its height lies at a third of
  // the extents' height.
  Vector3D GetModelCentre() const;
  float Diagonal() const { return Distance3D(view.extentsMin, view.extentsMax); }
  // Seeds the program's generator from the clock and takes a new sketch seed.
  void NewJitterSeed();

  // --- Projection.
  // Viewport, projection, look-at and near plane from the view record
  // (nothing without a visible panel). The renderer loads the matrices.
  bool ComputeCamera();
  // The near distance the projection uses.
  float NearUsed() const { return view.nearDistance > 0.1f ? view.nearDistance : 1.0f; }
  // Whether the look-at uses (0, 1, 0) as up: plan, or a steep altitude.
  bool UsesYUp() const;
  // Brings every field of the view record back into its range (a view read
  // from a file or built from bad coordinates): nothing that is not finite.
  void SanitizeView();

  // --- Camera operations.
  virtual void UpdateDepthRange();
  void PlaceEye(float factor);
  // Plan, side and front: the eye far along the view's axis from the
  // target (100 view distances, as the view keys place it); perspective:
  // nothing.
  void PlaceAxisEye();
  void UpdateCameraAngles();
  int SetCamera(int mode, float azimuth, float altitude, float distance, float distanceFactor,
                const Vector3D& target, const Vector3D& extentsMin, const Vector3D& extentsMax,
                const Vector3D& gridStep);
  void FitFieldOfView(float factor);
  void KeepModelInView();  // widens a perspective fit that cuts off the model
  // Widens the view so that the sun paths' dome (radius 0.6 x the diagonal
  // about the model's foot) stays whole in it, when every point of it lies
  // in front of the eye.
  void KeepSunPathInView();
  void FinishExtents();
  // 1 when the view changed. Shift and Ctrl are read from the keyboard;
  // modifier 16 forces Shift, 17 Ctrl.
  int MoveCamera(int code, int modifier);
  // The same with the modifiers given.
  int MoveCameraWith(int code, KeyModifiers mods);

  // The animated transition to a view: at each frame `redraw` draws and
  // `escape` is polled (true: stop); the frames follow the clock (seconds),
  // so the transition takes its duration whatever a frame costs.
  struct Transition {
    std::function<void()> redraw;
    std::function<bool()> escape;
    std::function<double()> clock;  // seconds since some start; default: a steady clock
  };
  void MoveToView(const GLViewRecord& target, float duration, const Transition& how);

  // --- Navigation (mouse and keys).
  int KeyNavigate(int qtKey, KeyModifiers mods);
  int MouseDown(int button, int x, int y);  // 0 left, 1 right, 2 middle
  int MouseMove(int x, int y, KeyModifiers mods);
  int MouseUp(int button);  // the drag-moved flag
  int DragStep(int x, int y, int dragging, KeyModifiers mods);
  void ZoomByDrag(float dx, float dy);
  void DollyZoomByDrag(float dx, float dy);
  void OrbitByDrag(float dx, float dy);
  void PanByDrag(float dx, float dy);
  void WalkByDrag(float dx, float dy, KeyModifiers mods);
  void TurnAboutEye(float azimuthStep, float altitudeStep);
  // The model point under the pixel on the work plane (snapped), with the
  // near and far points of the pick ray. False when the matrices are not set.
  bool UnprojectMouse(Vector3D& out, int x, int y);
  void SetLineSmoothing(bool on) { SetDisplayFlag(kGLAntiAlias, on); }

  // The redraw of the view (the renderer runs the window's pass). The
  // camera alone draws nothing and reports 1.
  virtual int Redraw(int reason) {
    (void)reason;
    return 1;
  }

 protected:
  // The line-scale factor of a frame (view distance against the model).
  float LineScale() const;
  float AngleStep(bool shift) const { return shift ? 0.0174533f : 0.174533f; }
};

// Keeps an angle within -2 pi .. 2 pi by adding or subtracting 2 pi once.
float WrapAngle(float angle);
