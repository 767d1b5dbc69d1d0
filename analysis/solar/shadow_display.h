#pragma once
// The shadow display of the model view, drawn under the model's lines: for
// the current sun, the shadow of every caster on each tagged receiving
// surface (clipped to it, openings left as holes) and on the ground, sun
// patches thrown by tagged reflectors, the hourly shadow profile, and the
// projections of the selected objects onto tagged surfaces; building
// footprints over the shadows in plan.
//
// Shadows are filled through one painter on the canvas's image, each
// receiver's outline being the clip; a receiver only meets the casters
// whose projected box overlaps its box on the canvas, so a full redraw
// costs little more than the shadows that can be seen.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QPainterPath>
#include <QPolygonF>

#include "analysis/solar/shadow_projection.h"
#include "common/drawing.h"

class Draw3DClass;
class Model3DClass;
class QPainter;
class SunPositionClass;

class AnalysisClass;

class ShadowDisplay {
 public:
  ShadowDisplay(Model3DClass& model, Draw3DClass& drawing, SunPositionClass& sun, ShadowSettings& settings);
  ~ShadowDisplay();

  // Esc (true stops), progress 0..1, status texts and messages (icon codes
  // of the message routine). All optional.
  std::function<bool()> escape;
  std::function<void(float)> progress;
  std::function<void(const std::string& text, const std::string& detail)> status;
  std::function<void(const std::string& text, int icon)> message;
  // The ray engine that traces the solar rays (through glazing, reflected
  // up to the settings' count); without one each ray is drawn to its
  // reflector and mirrored once, unobstructed.
  AnalysisClass* engine = nullptr;

  // The mode's display; 0 when stopped (the caller switches the display
  // off) or nothing could be drawn.
  int Draw(int interactive);
  int DrawShadows(int interactive);
  int DrawShadowProfile();
  int DrawProjections(int interactive);
  // Sun-patch rays from the sample points of tagged reflectors, reflected
  // once at the reflector; 0 with no reflector (and a message).
  int DrawSolarRays();

  bool CanCastShadow(int object) const;
  bool CanReceiveShadow(int object) const;
  // A tagged, visible, non-opening surface that takes shadows.
  bool IsReceiver(int object) const;
  // The projected rings of an object on the current plane (outer ring, then
  // its openings when filled); style out (0 open, 1 outline, 2 filled).
  bool ProjectObject(int object, bool beyond, std::vector<std::vector<Vector3D>>& rings, int& style) const;
  // The colour of kind 0 (shadow), 1 (reflection patch) and -1 (shadow in a
  // reflection patch).
  TColor ShadowColour(int object, int kind);

  ShadowProjector projector;
  // Receivers meet only the casters whose boxes seen from the sun overlap
  // theirs, and a convex receiver paints no shadow wholly beyond one of its
  // edges; false: every caster painted, the plain walk the tests compare
  // against.
  bool indexed = true;
  // Counts of the last display, for the status line and the tests.
  int receiversCounted = 0;
  int polygonsDrawn = 0;
  int reflectorsCounted = 0;
  int raysDrawn = 0;

 private:
  bool Begin();
  void End();
  void ClipTo(int receiver);
  void ClipToPath(const QPainterPath& path);
  void ReleaseClip();
  bool DrawObjectShadow(int object, int kind);
  // Whether the object throws a shadow under the display's options.
  bool CastsNow(int object) const;
  bool ProjectWith(const ShadowProjector& along, int object, bool beyond, std::vector<std::vector<Vector3D>>& rings,
                   int& style, std::vector<Vector3D>& nodes) const;
  // The receiver's outline on the canvas; true when it covers no pixel.
  bool OutlineOnCanvas(int receiver, QPolygonF& outline) const;
  struct CanvasClip {
    bool clipped = false;
    QRectF box;
    // A convex receiver's edges, for a closer test than its box; null: the box only.
    const std::vector<std::array<double, 3>>* edges = nullptr;
  };
  // Appends the rings' screen points; false when nothing of them can show.
  bool ShadowOnCanvas(const std::vector<std::vector<Vector3D>>& rings, const CanvasClip& clip,
                      std::vector<QPointF>& points) const;
  void PaintOnCanvas(const std::size_t* ringSizes, std::size_t rings, const QPointF* points, int style, TColor colour,
                     const Vector3D* marker);
  struct ReceiverShadows;
  struct ShadowWorker;
  class CasterIndex;
  void FindShadows(const CasterIndex& index, ShadowWorker& worker, ReceiverShadows& receiver) const;
  // The receivers' shadows through the painter; false when Esc stopped it.
  bool PaintReceivers(const CasterIndex& index, bool showProgress);
  bool DrawObjectProjection(int object);
  void PaintRings(const std::vector<std::vector<Vector3D>>& rings, int style, TColor colour);
  void PaintRings(const std::vector<std::vector<Vector3D>>& rings, int style, const std::function<TColor()>& colourOf);
  // The outline last painted on the canvas (a reflector's patch, which
  // clips the obstructions drawn inside it on the ground).
  QPainterPath lastPatch_;
  void DrawFootprints();
  bool Escaped();

  Model3DClass& model_;
  Draw3DClass& g_;
  SunPositionClass& sun_;
  ShadowSettings& s_;
  QPainter* painter_ = nullptr;
  bool ownPainter_ = false;
  bool clipped_ = false;
  bool clipEmpty_ = false;
  // Buffers kept from shadow to shadow.
  mutable std::vector<Vector3D> outlineNodes_;
  std::vector<std::vector<Vector3D>> shadowRings_;
  std::vector<QPointF> screenPoints_;
  std::vector<std::size_t> ringSizes_;
  QPolygonF polygon_;
  QRectF clipBox_;
  // A convex receiver's edges on the canvas (a x + b y <= c inside).
  std::vector<std::array<double, 3>> clipEdges_;
  TColor lastReflection_ = 0xFFFFFF;
};
