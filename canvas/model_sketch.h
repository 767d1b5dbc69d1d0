#pragma once
// The drawing of the building model on the model canvas: one object at a
// time (pen by selection state, outline, curve preview, analysis values,
// normals, extrusion preview, node crosses and the symbols of point-like
// elements) and the whole-model sketch with its layers, the quick redraw that
// gives up when input is waiting, and the rough sketch with hidden lines.
#include <QImage>
#include <QRectF>

#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_surface.h"

class Model3DClass;
class LibraryClass;
struct ObjectData;

// Modes of DrawObject.
constexpr int kDrawNormal = 1;         // any positive value: the object's own pen
constexpr int kDrawCallerPen = 0;      // the pen as it stands
constexpr int kDrawConstruction = -1;  // XOR redraw of the object being drawn, without its last node
constexpr int kDrawErase = -999;       // this or below: the background colour

// Display modes of the model.
constexpr int kDisplayModel = 0;
constexpr int kDisplayShadows = 1;
constexpr int kDisplayNormals = 2;
constexpr int kDisplayRoughSketch = 3;
constexpr int kDisplayWindRose = 5;
constexpr int kDisplaySpeakerRays = 7;
constexpr int kDisplayValues = 8;
constexpr int kDisplayZoneTemperatures = 9;
constexpr int kDisplayRays = 10;

// Value display flags.
constexpr int kValueText = 1;
constexpr int kValueVectors = 2;
constexpr int kValueColours = 4;

// Second option word bits the sketch reads.
constexpr int32_t kOpt2CanvasTextHidden = 0x400;
constexpr int32_t kOpt2ScaleLine = 0x2000;
constexpr int32_t kOpt2NorthHidden = 0x4000;
constexpr int32_t kOpt2GridHidden = 0x8000;

// Object tag of an object drawn with the add-object tool.
constexpr int32_t kTagUnderConstruction = 0x4000;

// The element-library values the symbols read: numbered properties and the
// 19 profile values (0, 10, ..., 180 degrees from the aim).
class ElementSymbolSource {
 public:
  virtual ~ElementSymbolSource() = default;
  virtual float Property(int element, int index) const = 0;
  virtual float Profile(int element, int k) const = 0;
};

class LibrarySymbolSource : public ElementSymbolSource {
 public:
  explicit LibrarySymbolSource(const LibraryClass& library) : library_(library) {}
  float Property(int element, int index) const override;
  float Profile(int element, int k) const override;

 private:
  const LibraryClass& library_;
};

// The model's background image: the picture loaded from a bitmap or JPEG
// file (the placement, raster mode and shown flag are model fields).
class BackgroundImage {
 public:
  // Loads the file (".jpg"/".jpeg" in any case as JPEG, anything else as
  // a bitmap); 1 on success, when the model's image path becomes the path.
  // On failure a warning goes through the model's message routine, 0 is
  // returned and the picture, size, placement and flags stay as they were.
  int Load(Model3DClass& model, const std::string& path);
  bool IsLoaded() const { return !picture.isNull() && picture.width() > 0; }
  // Whether the picture is the model's and is to be shown: a model opened
  // or begun since the picture was loaded has not loaded it (its own image
  // may be missing), so the picture of the model before is not drawn under it.
  bool ShownFor(const Model3DClass& model) const;
  QImage picture;
};

// Layers drawn by their owners (shadows, grid, rays, legends, ...). Each is
// optional; the sketch fixes only when and in which order they are called.
struct SketchLayers {
  std::function<int(int status)> shadows;           // display mode 1; 0 = aborted
  std::function<int()> zoneTemperatures;            // display mode 9; 0 = aborted
  std::function<void()> windRose;                   // display mode 5, full
  std::function<void(int full)> analysisGrid;       // when the grid is shown, full
  std::function<void(int full)> generatedRays;      // display mode 10
  std::function<void()> speakerRays;                // display mode 7, full
  std::function<void()> valueLegend;                // display mode 8
  std::function<float()> northAngle;                // the site's north angle (radians)
  std::function<bool()> selectedCastShadowsOnly;    // the shadow option of selected objects only
  // The rough sketch with hidden lines removed; 0 when Esc stopped it.
  std::function<int()> gridOutlineHidden;
  std::function<int(int object)> objectHidden;
};

class ModelSketch {
 public:
  ModelSketch(Model3DClass& model, CanvasSurface& canvas) : model(model), canvas(canvas) {}

  // --- One object.
  void DrawObject(int object, int mode);
  void SetObjectPen(int object);
  void DrawOutline(const ObjectData& o, bool closed);
  void FillOnCanvas(const ObjectData& o, TColor colour);
  // The objects whose values are filled, from the farthest to the nearest.
  std::vector<int> FarToNear() const;
  void DrawApplianceBox(const ObjectData& o);
  void DrawThickness(const ObjectData& o);
  void DrawElementSymbol(const ObjectData& o);
  // An object's value as text at its centre (centred; above it with vcode
  // 8). During a full sketch a label that would overlap one drawn before it
  // is left out: the legend and the fill colours still show the value.
  void DrawValueLabel(const Vector3D& centre, float value, int vcode);

  // --- The whole model. full = 0 is the quick redraw during mouse moves,
  // -999 a full redraw without status texts; status = 1 shows progress.
  void DrawModel(int full, int status);
  void DrawBackgroundImage(int full);

  Model3DClass& model;
  CanvasSurface& canvas;
  const ElementSymbolSource* elements = nullptr;
  BackgroundImage* background = nullptr;
  SketchLayers layers;
  // Whether mouse input is already waiting: the quick redraw of a large
  // model gives up so that the next mouse move can redraw.
  std::function<bool()> inputPending;
  // Repaints the control every this many batches in a quick redraw.
  int repaintBatches = 5;

  // Written by the sketch.
  int drawing = 0;            // 1 while the sketch runs
  int selectedDrawn = 0;      // selected objects drawn by the last sketch
  int overlayStart = 0;       // 1 once the grid and markers are drawn
  int cutShort = 0;           // 1 when the last quick redraw gave up
  float roughSketchStep = 0;  // of the last rough sketch
  // The screen boxes of the value labels drawn by the running sketch (null
  // outside one: a single object redrawn keeps its label).
  std::vector<QRectF>* valueLabelBoxes = nullptr;

 private:
  float Property(const ObjectData& o, int index) const;
  TColor GridPenColour() const;
  bool CutShort();
  void DrawLightWeb(const ObjectData& o, const Vector3D& pos, const Vector3D& aim, float output, float design);
  void DrawSpeakerPlot(const ObjectData& o, const Vector3D& pos, const Vector3D& aim, float level);
};

// Recomputes the canvas extents (model minimum and maximum) from the nodes
// of objects on shown zones, except vector objects, the shown background
// image and `extra` (the analysis grid's box when shown); snapped to the
// grid step, with the minimum z at 0.
class Canvas3DClass;
void UpdateCanvasExtents(Model3DClass& model, Canvas3DClass& canvas, const BackgroundImage* background,
                         const std::function<void(Vector3D& min, Vector3D& max)>& extra = {});
