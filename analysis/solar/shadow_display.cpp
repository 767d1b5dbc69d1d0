#include "analysis/solar/shadow_display.h"
#include "analysis/solar/zone_colours.h"
#include "common/angles.h"

#include "model/analysis.h"

#include <QPainter>
#include <QPolygonF>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "analysis/solar/shadow_index.h"
#include "common/colour_blend.h"
#include "common/draw3d.h"
#include "common/geometry.h"
#include "common/sun_position.h"
#include "libraries/building_physics.h"
#include "model/element_properties.h"
#include "model/model3d.h"

namespace {

constexpr int kPropShadingCoefficient = 2;
constexpr int kIconInformation = 64;
constexpr int kIconWarning = 48;

QColor ToQColor(TColor c) { return QColor::fromRgb(ToQRgb(c)); }

// Pixels around a receiver's outline on the canvas within which a shadow
// may still paint a pixel of it: the canvas cuts every corner of the
// shadow's outline down to a whole pixel, which moves it by less than one
// pixel across and two down (less than 2.24 in all), and a pixel painted
// inside the cut outline lies within that distance of the true one.
constexpr double kScreenMargin = 2.5;

}  // namespace

// The casters of one redraw, in the painter's order, with their boxes in sun
// space in a tree. A receiver's list holds the casters whose boxes overlap
// the sun-space box of the part of the receiver's plane that its outline
// shows on the canvas (widened by a few pixels), in the painter's order, so
// that the canvas receives the same shadows in the same order as from the
// whole list. Where that part cannot be bounded (the perspective view, a
// printer without a clip, a plane along the line of sight) the list is the
// whole list. Casters of a single node draw a marker that no outline clips:
// every receiver lists them.
class ShadowDisplay::CasterIndex {
 public:
  CasterIndex(ShadowDisplay& d, const std::vector<int>& casters, bool usable)
      : d_(d), casters_(casters), frame_(d.projector.sunVector), preimage_(d.g_) {
    usable_ = usable && d.indexed && preimage_.Available();
    if (!usable_) return;
    const Model3DClass& m = d.model_;
    std::vector<SunBox> boxes(casters.size());
    for (std::size_t r = 0; r < casters.size(); ++r) {
      const int c = casters[r];
      const ObjectData& o = m.objects[c];
      if (o.NodeCount() == 1) always_.push_back(int(r));
      for (int n = o.firstNode; n < o.lastNode; ++n) frame_.Add(boxes[r], m.nodes[n].position);
      // Openings are holes in the filled shadow; with the even-odd fill one
      // outside its parent would add to it.
      if (o.flags & kObjHasChildren)
        m.ForEachLinkedChild(c, [&](int h) {
          if (!m.IsChildOpening(h, c)) return;
          for (int n = m.objects[h].firstNode; n < m.objects[h].lastNode; ++n) frame_.Add(boxes[r], m.nodes[n].position);
        });
    }
    tree_.Build(std::move(boxes));
  }

  // The casters for the receiver whose clip is set.
  const std::vector<int>& For(int receiver) {
    if (d_.painter_ == nullptr) return casters_;
    return For(receiver, d_.clipBox_, d_.clipEmpty_, ranks_, list_);
  }

  // The casters for a receiver whose outline has the box `clipBox` on the
  // canvas (`empty`: it covers no pixel), through the caller's buffers (one
  // set per thread).
  const std::vector<int>& For(int receiver, const QRectF& clipBox, bool empty, std::vector<int>& ranks,
                              std::vector<int>& list) const {
    if (!usable_) return casters_;
    ranks.clear();
    if (!empty) {
      const QRectF canvas(-kScreenMargin, -kScreenMargin, d_.g_.width + 2 * kScreenMargin,
                          d_.g_.height + 2 * kScreenMargin);
      const QRectF shown =
          clipBox.adjusted(-kScreenMargin, -kScreenMargin, kScreenMargin, kScreenMargin).intersected(canvas);
      if (!shown.isEmpty()) {
        PlaneEquation plane;
        SunBox box;
        if (!d_.model_.GetObjectPlane(receiver, plane) || !preimage_.PlaneBox(plane, shown, frame_, box))
          return casters_;
        tree_.Query(box.Widened(1.0, 1.0e-3), ranks);
      }
    }
    list.clear();
    std::set_union(ranks.begin(), ranks.end(), always_.begin(), always_.end(), std::back_inserter(list));
    for (int& r : list) r = casters_[std::size_t(r)];
    return list;
  }

 private:
  ShadowDisplay& d_;
  const std::vector<int>& casters_;
  SunFrame frame_;
  CanvasPreimage preimage_;
  SunBoxTree tree_;
  bool usable_ = false;
  std::vector<int> always_, ranks_, list_;
};

ShadowDisplay::ShadowDisplay(Model3DClass& model, Draw3DClass& drawing, SunPositionClass& sun, ShadowSettings& settings)
    : model_(model), g_(drawing), sun_(sun), s_(settings) {
  projector.ResetPlane();
}

ShadowDisplay::~ShadowDisplay() { End(); }

bool ShadowDisplay::Escaped() { return escape && escape(); }

bool ShadowDisplay::CanCastShadow(int object) const {
  if (!model_.IsValidObject(object)) return false;
  const int z = model_.objects[object].zone;
  if (!model_.IsValidZone(z)) return true;
  const std::int32_t f = model_.zones[z].flags;
  if (f & kZoneOff) return false;
  return !(f & kZoneHidden) || (s_.displayFlags & kShadeHiddenCast);
}

bool ShadowDisplay::CanReceiveShadow(int object) const {
  if (!model_.IsValidObject(object)) return false;
  const int z = model_.objects[object].zone;
  if (!model_.IsValidZone(z)) return true;
  const std::int32_t f = model_.zones[z].flags;
  if (f & kZoneOff) return false;
  return !(f & kZoneHidden) || (s_.displayFlags & kShadeHiddenReceive);
}

bool ShadowDisplay::IsReceiver(int object) const {
  if (!model_.IsObjectStateSet(object, kTagShaded) || !CanReceiveShadow(object)) return false;
  if (model_.IsChildOpening(object, model_.GetObjectParentLink(object))) return false;
  const ObjectData& o = model_.objects[object];
  return (o.flags & kObjSurface) && o.NodeCount() >= 3;
}

bool ShadowDisplay::ProjectObject(int object, bool beyond, std::vector<std::vector<Vector3D>>& rings, int& style) const {
  return ProjectWith(projector, object, beyond, rings, style, outlineNodes_);
}

bool ShadowDisplay::ProjectWith(const ShadowProjector& along, int object, bool beyond,
                                std::vector<std::vector<Vector3D>>& rings, int& style,
                                std::vector<Vector3D>& nodes) const {
  // The rings' own vectors are kept from call to call (a redraw projects
  // hundreds of thousands of outlines).
  std::size_t used = 0;
  const ObjectData& o = model_.objects[object];
  const bool outlines = (s_.displayFlags & kShadeOutlines) != 0;
  style = (o.flags & kObjClosed) ? ((o.flags & kObjSurface) && !outlines ? 2 : 1) : 0;
  auto ring = [&](int which) {
    const int n = std::max(0, model_.GetObjectNodeCount(which));
    nodes.resize(std::size_t(n));
    for (int k = 0; k < n; ++k) nodes[std::size_t(k)] = model_.GetNodePosition(model_.GetObjectNode(which, k));
    if (used == rings.size()) rings.emplace_back();
    rings[used].clear();
    const bool ok = along.ProjectOutline(nodes.data(), n, style, rings[used], beyond);
    if (!rings[used].empty()) ++used;
    return ok;
  };
  const bool projected = ring(object);
  if (!projected) {
    rings.resize(used);
    return false;
  }
  if (style == 2 && (o.flags & kObjHasChildren)) {
    model_.ForEachLinkedChild(object, [&](int i) {
      if (model_.IsChildOpening(i, object)) ring(i);
    });
  }
  rings.resize(used);
  return !rings.empty();
}

TColor ShadowDisplay::ShadowColour(int object, int kind) {
  const ObjectData& o = model_.objects[object];
  const bool printing = g_.IsPrinting() != 0;
  float v = ElementPropertyOf(o.material, kPropTransparency);
  float fresnel = 0.0f;
  if (o.type == kWindow) {
    v = ElementPropertyOf(o.material, kPropShadingCoefficient) * v;
    fresnel = CalcFresnelReflectance(model_.GetObjectSunAngle(object, sun_, 2),
                                     ElementPropertyOf(o.material, kPropRefractiveIndex));
    if (fresnel > 0.0f) v -= fresnel;
    else fresnel = 0.0f;
    v = std::max(0.0f, v);
  }
  const TColor patch = printing ? clWhite : TColor(model_.sunPatchColour);
  if (kind == 0) return BlendColour(ZoneShadowColour(model_, o.zone), patch, v);
  if (kind < 0) return BlendColour(patch, lastReflection_, v);
  const float strength = ElementPropertyOf(o.material, kPropSpecularity) * 0.8f + 0.2f;
  float s = (s_.displayFlags & kShadeTransparentReflections) ? (1.0f - v) * strength : strength;
  s += fresnel;
  const TColor canvas = printing ? clWhite : TColor(model_.backgroundColour);
  lastReflection_ = BlendColour(canvas, ZoneReflectionColour(model_, o.zone), std::min(s, 1.0f));
  return lastReflection_;
}

bool ShadowDisplay::Begin() {
  End();
  DrawCanvas* c = g_.Canvas();
  if (!c) return false;
  if (QImage* image = c->Image()) {
    // One painter for the whole display; the canvas's own painter ends
    // first (one painter per image at a time).
    c->Flush();
    painter_ = new QPainter(image);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    ownPainter_ = true;
  } else if (c->Device()) {
    // A printer or vector file takes one painter at a time: the canvas's
    // own, kept as it was around the shadows, so that they are clipped to
    // their receivers and openings cut holes in them as on the screen.
    painter_ = &c->Painter();
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
  }
  return true;
}

void ShadowDisplay::End() {
  if (painter_ && ownPainter_) {
    painter_->end();
    delete painter_;
  } else if (painter_) {
    painter_->restore();
  }
  painter_ = nullptr;
  ownPainter_ = false;
  clipped_ = false;
}

void ShadowDisplay::ClipToPath(const QPainterPath& path) {
  clipBox_ = path.boundingRect();
  clipped_ = true;
  clipEdges_.clear();
  if (painter_) painter_->setClipPath(path);
}

namespace {

// The edges of a convex outline on the canvas as lines a x + b y <= c that
// hold inside it; none when the outline is not convex (or has no area).
void ConvexEdges(const QPolygonF& outline, std::vector<std::array<double, 3>>& edges) {
  edges.clear();
  const qsizetype n = outline.size();
  if (n < 3) return;
  int turn = 0;
  double angles = 0.0;
  for (qsizetype k = 0; k < n; ++k) {
    const QPointF a = outline[k], b = outline[(k + 1) % n], c = outline[(k + 2) % n];
    const double ux = b.x() - a.x(), uy = b.y() - a.y(), vx = c.x() - b.x(), vy = c.y() - b.y();
    const double cross = ux * vy - uy * vx;
    if (cross == 0.0) continue;
    const int sign = cross > 0.0 ? 1 : -1;
    if (turn != 0 && sign != turn) return;
    turn = sign;
    angles += std::atan2(cross, ux * vx + uy * vy);
  }
  // Turning once round, not a star that turns the same way several times.
  if (turn == 0 || std::fabs(std::fabs(angles) - 2.0 * kPi) > 1.0e-3) return;
  for (qsizetype k = 0; k < n; ++k) {
    const QPointF a = outline[k], b = outline[(k + 1) % n];
    if (a == b) continue;
    // Inside lies to the left of each edge when the outline turns left.
    const double nx = turn * (a.y() - b.y()), ny = turn * (b.x() - a.x());
    const double length = std::hypot(nx, ny);
    edges.push_back({-nx / length, -ny / length, -(nx * a.x() + ny * a.y()) / length});
  }
}

}  // namespace

bool ShadowDisplay::OutlineOnCanvas(int receiver, QPolygonF& outline) const {
  outline.clear();
  const int n = model_.GetObjectNodeCount(receiver);
  // An outline whose corners lie on one line on the canvas covers no pixel.
  bool empty = true;
  for (int k = 0; k < n; ++k) {
    const Vector3D p = model_.GetNodePosition(model_.GetObjectNode(receiver, k));
    float s[2];
    g_.ModelToScreen(s, p.x, p.y, p.z);
    outline << QPointF(s[0], s[1]);
    if (k >= 2) {
      const QPointF a = outline[1] - outline[0], b = outline.back() - outline[0];
      if (double(a.x()) * b.y() != double(a.y()) * b.x()) empty = false;
    }
  }
  return empty;
}

void ShadowDisplay::ClipTo(int receiver) {
  QPolygonF outline;
  clipEmpty_ = OutlineOnCanvas(receiver, outline);
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  path.addPolygon(outline);
  path.closeSubpath();
  ClipToPath(path);
  if (!clipEmpty_) ConvexEdges(outline, clipEdges_);
  PlaneEquation plane;
  model_.GetObjectPlane(receiver, plane);
  projector.SetPlane(plane);
}

void ShadowDisplay::ReleaseClip() {
  clipped_ = false;
  if (painter_) painter_->setClipping(false);
}

void ShadowDisplay::PaintRings(const std::vector<std::vector<Vector3D>>& rings, int style, TColor colour) {
  PaintRings(rings, style, [colour] { return colour; });
}

void ShadowDisplay::PaintRings(const std::vector<std::vector<Vector3D>>& rings, int style,
                               const std::function<TColor()>& colourOf) {
  const CanvasClip clip{clipped_, clipBox_, painter_ != nullptr && indexed ? &clipEdges_ : nullptr};
  screenPoints_.clear();
  if (!ShadowOnCanvas(rings, clip, screenPoints_)) return;
  ringSizes_.clear();
  for (const auto& ring : rings) ringSizes_.push_back(ring.size());
  const bool marker = rings.size() == 1 && rings[0].size() == 1;
  PaintOnCanvas(ringSizes_.data(), ringSizes_.size(), screenPoints_.data(), style, colourOf(),
                marker ? &rings[0][0] : nullptr);
}

bool ShadowDisplay::ShadowOnCanvas(const std::vector<std::vector<Vector3D>>& rings, const CanvasClip& clip,
                                   std::vector<QPointF>& points) const {
  if (rings.empty()) return false;
  // Screen points first: most shadows miss the receiver's box, and the
  // test costs far less than building their paths.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const auto& ring : rings) {
    for (const Vector3D& p : ring) {
      float s[2];
      g_.ModelToScreen(s, p.x, p.y, p.z);
      points.emplace_back(s[0], s[1]);
      x0 = std::min(x0, double(s[0])), y0 = std::min(y0, double(s[1]));
      x1 = std::max(x1, double(s[0])), y1 = std::max(y1, double(s[1]));
    }
  }
  const QRectF box = QRectF(QPointF(x0, y0), QPointF(x1, y1)).adjusted(-1, -1, 1, 1);
  const QRectF canvas(0, 0, g_.width, g_.height);
  // Nothing that can show: off the canvas or outside the receiver.
  if (!box.intersects(canvas)) return false;
  if (clip.clipped && !box.intersects(clip.box)) return false;
  // A convex receiver: nothing shows when the box, a pixel wider than the
  // shadow, lies wholly beyond one of its edges on the canvas (the pixels
  // painted lie inside both outlines; a lone node's marker is not clipped).
  const bool marker = rings.size() == 1 && rings[0].size() == 1;
  if (clip.clipped && clip.edges && !marker)
    for (const auto& [a, b, c] : *clip.edges)
      if (std::min(a * box.left(), a * box.right()) + std::min(b * box.top(), b * box.bottom()) > c) return false;
  return true;
}

void ShadowDisplay::PaintOnCanvas(const std::size_t* ringSizes, std::size_t rings, const QPointF* points, int style,
                                  TColor colour, const Vector3D* marker) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);  // openings are holes whatever their direction
  std::size_t at = 0;
  for (std::size_t r = 0; r < rings; ++r) {
    polygon_.clear();
    for (std::size_t k = 0; k < ringSizes[r]; ++k) polygon_ << points[at++];
    if (style == 1 && !polygon_.isEmpty()) polygon_ << polygon_.front();
    path.addPolygon(polygon_);
    if (style == 2) path.closeSubpath();
  }
  ++polygonsDrawn;
  lastPatch_ = path;
  if (marker) {
    g_.SetPen(colour, psSolid, 1);
    g_.DrawAxisCross(marker->x, marker->y, marker->z, 1.0f);
    return;
  }
  if (painter_) {
    if (style == 2) {
      painter_->setPen(Qt::NoPen);
      painter_->setBrush(ToQColor(colour));
      painter_->drawPath(path);
    } else {
      painter_->setPen(QPen(ToQColor(colour), 0));
      painter_->setBrush(Qt::NoBrush);
      for (const QPolygonF& poly : path.toSubpathPolygons()) painter_->drawPolyline(poly);
    }
    return;
  }
  // A printer or vector file: the canvas's own painter, without the clip.
  DrawCanvas* c = g_.Canvas();
  if (!c) return;
  const CanvasPen pen = c->pen;
  const CanvasBrush brush = c->brush;
  c->pen = CanvasPen{colour, style == 2 ? psClear : psSolid, 1, pmCopy};
  c->brush = CanvasBrush{colour, style == 2 ? bsSolid : bsClear};
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    std::vector<QPoint> pts;
    for (const QPointF& q : poly) pts.emplace_back(int(q.x()), int(q.y()));
    if (style == 2) c->Polygon(pts.data(), int(pts.size()));
    else
      for (std::size_t k = 0; k + 1 < pts.size(); ++k) c->MoveTo(pts[k].x(), pts[k].y()), c->LineTo(pts[k + 1].x(), pts[k + 1].y());
    if (style == 2) break;  // holes cannot be cut without the clip
  }
  c->pen = pen;
  c->brush = brush;
}

bool ShadowDisplay::CastsNow(int object) const {
  if (!model_.IsValidObject(object)) return false;
  const ObjectData& o = model_.objects[object];
  if (o.type == kVoid || o.type == kFloor || !CanCastShadow(object)) return false;
  if ((s_.displayFlags & kShadeSelectedOnly) && model_.selectedCount > 0 &&
      model_.GetObjectSelection(object) != kSelected)
    return false;
  if (o.flags & (kObjPoint | kObjLine)) return false;
  const int parent = model_.GetObjectParentLink(object);
  return !(model_.IsChildOpening(object, parent) && model_.IsValidObject(parent) &&
           model_.objects[parent].type == kFloor);
}

bool ShadowDisplay::DrawObjectShadow(int object, int kind) {
  if (!CastsNow(object)) return false;
  std::vector<std::vector<Vector3D>>& rings = shadowRings_;
  int style = 0;
  if (!ProjectObject(object, false, rings, style)) return true;
  // A shadow's colour is worked out only for a shadow that shows; a sun
  // patch's always, since it is the colour the shadows in it blend with.
  if (kind == 0) PaintRings(rings, style, [&] { return ShadowColour(object, kind); });
  else PaintRings(rings, style, ShadowColour(object, kind));
  return true;
}

bool ShadowDisplay::DrawObjectProjection(int object) {
  if (!model_.IsValidObject(object) || model_.objects[object].type == kVoid) return false;
  std::vector<std::vector<Vector3D>> rings;
  int style = 0;
  if (ProjectObject(object, true, rings, style)) PaintRings(rings, style, TColor(model_.errorColour));
  return true;
}

int ShadowDisplay::Draw(int interactive) {
  int result = 0;
  if (!(s_.displayFlags2 & kShade2AnnualSunPath) || (s_.displayFlags & kShadeDaySunPath)) {
    switch (s_.displayMode) {
      case kShadowModeProjections: result = DrawProjections(interactive); break;
      case kShadowModeProfile: result = DrawShadowProfile(); break;
      case kShadowModeRays: result = DrawSolarRays(); break;
      default: result = DrawShadows(interactive); break;
    }
  } else {
    result = 1;
  }
  projector.SetSun(sun_);
  return result;
}

// One receiver's shadows on the canvas, worked out apart from the painter.
struct ShadowDisplay::ReceiverShadows {
  int receiver = -1;
  PlaneEquation plane;
  QPainterPath clip;
  QRectF clipBox;
  bool clipEmpty = true;
  struct Shadow {
    int caster = 0, style = 0;
    std::size_t rings = 0;
    bool marker = false;
    Vector3D at;  // a lone node's marker
  };
  std::vector<Shadow> shadows;
  std::vector<std::size_t> ringSizes;
  std::vector<QPointF> points;
};

// The buffers of one thread.
struct ShadowDisplay::ShadowWorker {
  ShadowProjector projector;
  std::vector<Vector3D> nodes;
  std::vector<std::vector<Vector3D>> rings;
  std::vector<int> ranks, list;
  std::vector<std::array<double, 3>> edges;
  QPolygonF outline;
};

void ShadowDisplay::FindShadows(const CasterIndex& index, ShadowWorker& w, ReceiverShadows& r) const {
  const int k = r.receiver;
  r.shadows.clear();
  r.ringSizes.clear();
  r.points.clear();
  r.clipEmpty = OutlineOnCanvas(k, w.outline);
  r.clip = QPainterPath();
  r.clip.setFillRule(Qt::WindingFill);
  r.clip.addPolygon(w.outline);
  r.clip.closeSubpath();
  r.clipBox = r.clip.boundingRect();
  w.edges.clear();
  if (!r.clipEmpty) ConvexEdges(w.outline, w.edges);
  model_.GetObjectPlane(k, r.plane);
  w.projector.SetPlane(r.plane);
  const CanvasClip clip{true, r.clipBox, indexed ? &w.edges : nullptr};
  for (int c : index.For(k, r.clipBox, r.clipEmpty, w.ranks, w.list)) {
    if (c == k || model_.AreObjectsCoplanar(c, k, 1.0f) || !CastsNow(c)) continue;
    int style = 0;
    if (!ProjectWith(w.projector, c, false, w.rings, style, w.nodes)) continue;
    const std::size_t first = r.points.size();
    if (!ShadowOnCanvas(w.rings, clip, r.points)) {
      r.points.resize(first);
      continue;
    }
    ReceiverShadows::Shadow shadow;
    shadow.caster = c;
    shadow.style = style;
    shadow.rings = w.rings.size();
    shadow.marker = w.rings.size() == 1 && w.rings[0].size() == 1;
    if (shadow.marker) shadow.at = w.rings[0][0];
    for (const auto& ring : w.rings) r.ringSizes.push_back(ring.size());
    r.shadows.push_back(shadow);
  }
}

bool ShadowDisplay::PaintReceivers(const CasterIndex& index, bool showProgress) {
  const int n = model_.GetObjectCount();
  // Receivers in blocks: their shadows are found on all cores, then painted
  // here in the receivers' order, each through its own clip, as one walk
  // would paint them.
  constexpr int kBlock = 256;
  std::vector<ReceiverShadows> block;
  for (int from = 0; from < n; from += kBlock) {
    block.clear();
    for (int k = from; k < std::min(n, from + kBlock); ++k) {
      if (!IsReceiver(k)) continue;
      ++receiversCounted;
      // Edge-on to the sun: the shadows would be lines.
      if (std::fabs(model_.GetObjectSunAngle(k, sun_, 2) - kHalfPiF) < 0.06f) continue;
      block.emplace_back().receiver = k;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, block.size(), 8), [&](const tbb::blocked_range<std::size_t>& range) {
      ShadowWorker w;
      w.projector = projector;
      for (std::size_t b = range.begin(); b != range.end(); ++b) FindShadows(index, w, block[b]);
    });
    for (const ReceiverShadows& r : block) {
      ClipToPath(r.clip);
      clipEmpty_ = r.clipEmpty;
      projector.SetPlane(r.plane);
      std::size_t ring = 0, point = 0;
      for (const ReceiverShadows::Shadow& shadow : r.shadows) {
        PaintOnCanvas(r.ringSizes.data() + ring, shadow.rings, r.points.data() + point, shadow.style,
                      ShadowColour(shadow.caster, 0), shadow.marker ? &shadow.at : nullptr);
        for (std::size_t q = 0; q < shadow.rings; ++q) point += r.ringSizes[ring + q];
        ring += shadow.rings;
      }
      ReleaseClip();
      if (Escaped()) return false;
      if (showProgress && progress) progress(float(r.receiver) / float(2 * n));
    }
  }
  return true;
}

int ShadowDisplay::DrawShadows(int interactive) {
  const int n = model_.GetObjectCount();
  const bool showProgress = n > 100 && s_.displayMode != kShadowModeProfile && interactive;
  projector.SetSun(sun_);
  receiversCounted = 0;
  polygonsDrawn = 0;
  reflectorsCounted = 0;
  if (interactive && status) status("Generating shadows", "Please wait...");
  if (!Begin()) return 0;
  auto stop = [&] {
    End();
    if (status) status("", "");
    return 0;
  };
  const bool reversed = (s_.displayFlags & kShadeReverseOrder) != 0;
  // The model does not change while the shadows are drawn: parents find
  // their openings through the child lists.
  const ChildListScope children(model_);
  if (!(s_.displayFlags & kShadeReflectionsOnly)) {
    std::vector<int> casters;
    for (int i = 0; i < n; ++i)
      if (CanCastShadow(i)) casters.push_back(i);
    SortCasters(model_, casters, reversed);
    CasterIndex index(*this, casters, true);
    if (painter_) {
      if (!PaintReceivers(index, showProgress)) return stop();
    } else {
      for (int k = 0; k < n; ++k) {
        if (!IsReceiver(k)) continue;
        ++receiversCounted;
        // Edge-on to the sun: the shadows would be lines.
        if (std::fabs(model_.GetObjectSunAngle(k, sun_, 2) - kHalfPiF) < 0.06f) continue;
        ClipTo(k);
        for (int c : index.For(k))
          if (c != k && !model_.AreObjectsCoplanar(c, k, 1.0f)) DrawObjectShadow(c, 0);
        ReleaseClip();
        if (Escaped()) return stop();
        if (showProgress && progress) progress(float(k) / float(2 * n));
      }
    }
    if ((s_.displayFlags & kShadeGroundOutlines) || receiversCounted == 0) {
      const std::int32_t kept = s_.displayFlags;
      if (receiversCounted > 0) s_.displayFlags |= kShadeOutlines;
      projector.ResetPlane();
      for (std::size_t p = 0; p < casters.size(); ++p) {
        DrawObjectShadow(casters[p], 0);
        if (p % 21 == 0) {
          if (Escaped()) {
            s_.displayFlags = kept;
            return stop();
          }
          if (showProgress && receiversCounted == 0 && progress) progress(float(p) / float(2 * n));
        }
      }
      s_.displayFlags = kept;
    }
  }
  if (!(s_.displayFlags & kShadeShadowsOnly)) {
    std::vector<int> reflectors;
    for (int i = 0; i < n; ++i)
      if (model_.IsObjectStateSet(i, kTagSolarReflector) && (model_.objects[i].flags & kObjSurface) && CanCastShadow(i))
        reflectors.push_back(i);
    SortReflectors(model_, reflectors, reversed);
    int counted = 0;
    const ShadowProjector direct = projector;
    for (int g : reflectors) {
      projector = direct;
      projector.SetSun(sun_);
      PlaneEquation mirror;
      if (!model_.GetObjectPlane(g, mirror)) continue;
      // The reflector must face the sun: the reflected light leaves from
      // the mirror image of the sun, on the reflector's other side.
      Vector3D front;
      model_.GetObjectNormalPoint(g, front, 1000.0f);
      const Vector3D centre = model_.GetObjectCentre(g);
      const Vector3D towards = centre + projector.sunVector * 1.0e6f;
      if (!model_.SameSideOfObjectPlane(g, front, towards, 1.0f)) continue;
      ++reflectorsCounted;
      const Vector3D image = model_.ReflectVector(g, towards);
      Vector3D reflected = image - centre;
      if (!NormaliseVector(reflected)) continue;
      ShadowProjector mirrored = projector;
      mirrored.sunVector = reflected;
      mirrored.sunAltitude = 1.0f;  // the reflected light may come from below
      if (Escaped()) return stop();
      // `receiver` is the tagged surface the patch falls on, -1 on the ground.
      auto drawPatch = [&](const PlaneEquation* on, int receiver) {
        projector = mirrored;
        if (on) projector.SetPlane(*on);
        else projector.ResetPlane();
        lastPatch_ = QPainterPath();
        DrawObjectShadow(g, 1);
        if (!(s_.displayFlags & kShadeObstructions)) return;
        // On the ground the obstructions are drawn inside the patch just
        // drawn (on a receiver, inside the receiver's clip).
        if (on == nullptr) {
          if (lastPatch_.isEmpty()) return;
          ClipToPath(lastPatch_);
        }
        for (int d = 0; d < n; ++d) {
          if (d == g || !model_.IsValidObject(d)) continue;
          // The receiver, and what lies in its plane, cannot stand between
          // it and the mirror (as a shadow's caster is never coplanar with
          // its receiver); drawn, it would cover the whole patch.
          if (receiver >= 0 && (d == receiver || model_.AreObjectsCoplanar(d, receiver, 1.0f))) continue;
          // Objects in front of the reflector, between it and the light.
          bool inFront = false;
          for (int k = 0; k < model_.GetObjectNodeCount(d) && !inFront; ++k) {
            const Vector3D p = model_.GetNodePosition(model_.GetObjectNode(d, k));
            const float side = float(double(mirror.a) * p.x + double(mirror.b) * p.y + double(mirror.c) * p.z + mirror.d);
            const float frontSide = float(double(mirror.a) * front.x + double(mirror.b) * front.y +
                                          double(mirror.c) * front.z + mirror.d);
            inFront = side * (frontSide >= 0 ? 1.0f : -1.0f) > 25.0f;
          }
          if (inFront) DrawObjectShadow(d, -1);
        }
        if (on == nullptr) ReleaseClip();
      };
      for (int e = 0; e < n; ++e) {
        if (e == g || !IsReceiver(e)) continue;
        ClipTo(e);
        PlaneEquation plane;
        model_.GetObjectPlane(e, plane);
        if (!model_.AreObjectsCoplanar(g, e, 1.0f)) drawPatch(&plane, e);
        ReleaseClip();
        ++counted;
      }
      if ((s_.displayFlags & kShadeGroundOutlines) || counted == 0) {
        const std::int32_t kept = s_.displayFlags;
        if (counted > 0) s_.displayFlags |= kShadeOutlines;
        drawPatch(nullptr, -1);
        s_.displayFlags = kept;
      }
    }
    projector = direct;
  }
  if ((s_.displayFlags & kShadeFootprints) && g_.view.kind == 0) DrawFootprints();
  End();
  if (interactive && status) status("", "");
  return 1;
}

void ShadowDisplay::DrawFootprints() {
  const TColor fill = g_.IsPrinting() ? clWhite : TColor(model_.backgroundColour);
  for (int i = 0; i < model_.GetObjectCount(); ++i) {
    const ObjectData& o = model_.objects[i];
    if (o.type != kFloor || !(o.flags & kObjSurface) || !model_.IsZoneShown(o.zone)) continue;
    std::vector<std::vector<Vector3D>> rings(1);
    for (int k = 0; k < o.NodeCount(); ++k) rings[0].push_back(model_.GetNodePosition(model_.GetObjectNode(i, k)));
    PaintRings(rings, 2, fill);
  }
}

int ShadowDisplay::DrawShadowProfile() {
  const float kept = sun_.hour;
  if (s_.profileStep < 0.01666666666666f) s_.profileStep = 0.016666668f;
  if (!(s_.profileStop > s_.profileStart)) return 1;
  int result = 1;
  for (float t = s_.profileStart; t <= s_.profileStop; t += s_.profileStep) {
    if (status) status("Generating Profile", std::string("Shadow time: ") + sun_.GetTimeText(t, 0));
    if (sun_.sunrise < t && t < sun_.sunset) {
      sun_.SetHour(t);
      if (DrawShadows(0) == 0) {
        result = 0;
        break;
      }
    }
    if (Escaped()) {
      s_.displayMode = kShadowModeShadows;
      result = 0;
      break;
    }
  }
  sun_.SetHour(kept);
  return result;
}

int ShadowDisplay::DrawProjections(int interactive) {
  const int n = model_.GetObjectCount();
  projector.SetSun(sun_);
  receiversCounted = 0;
  polygonsDrawn = 0;
  if (interactive && status) status("Generating Projections", "Please wait...");
  std::vector<int> list;
  for (int i = 0; i < n; ++i)
    if (CanCastShadow(i) && model_.GetObjectSelection(i) == kSelected) list.push_back(i);
  SortCasters(model_, list, (s_.displayFlags & kShadeReverseOrder) != 0);
  if (!list.empty()) {
    if (!Begin()) return 0;
    const ChildListScope children(model_);
    CasterIndex index(*this, list, true);
    for (int k = 0; k < n; ++k) {
      if (!IsReceiver(k)) continue;
      ++receiversCounted;
      if (std::fabs(model_.GetObjectSunAngle(k, sun_, 2) - kHalfPiF) < 0.12f) continue;
      ClipTo(k);
      for (int o : index.For(k))
        if (o != k && !model_.AreObjectsCoplanar(o, k, 1.0f)) DrawObjectProjection(o);
      ReleaseClip();
      if (Escaped()) {
        End();
        if (status) status("", "");
        return 0;
      }
    }
    End();
  }
  if (interactive) {
    if (list.empty() || receiversCounted == 0) {
      if (message)
        message("Shadow projection failed.\nTo display shadow projections, you must have at least one object selected "
                "and at least one other visible object tagged as shaded.",
                kIconWarning);
      s_.displayMode = kShadowModeShadows;
    }
    if (status) status("", "");
  }
  return 1;
}

int ShadowDisplay::DrawSolarRays() {
  raysDrawn = 0;
  reflectorsCounted = 0;
  projector.SetSun(sun_);
  if (status) status("Tracing Solar Rays", "");
  const float spacing = std::max(1.0f, s_.reflectorSpacing);
  const float h = 0.5f * Distance3D(g_.view.modelMin, g_.view.modelMax);
  const Vector3D toSun = projector.sunVector;
  const CanvasPen kept = g_.Canvas() ? g_.Canvas()->pen : CanvasPen{};
  g_.SetPen(clYellow, psSolid, 1);
  Draw3DClass* engineCanvas = nullptr;
  if (engine) {
    s_.rayReflections = AnalysisClass::ClampReflections(s_.rayReflections);
    if (engine->SetMaxReflections(s_.rayReflections) < 0) {
      model_.displayMode = 0;
      if (status) status("", "");
      return 0;
    }
    engineCanvas = engine->GetCanvas();
    engine->SetCanvas(&g_);
  }
  for (int r = 0; r < model_.GetObjectCount(); ++r) {
    if (!model_.IsObjectStateSet(r, kTagSolarReflector) || !CanCastShadow(r)) continue;
    const ObjectData& o = model_.objects[r];
    if (!(o.flags & kObjSurface) || o.NodeCount() < 3) continue;
    ++reflectorsCounted;
    PlaneEquation plane;
    model_.GetObjectPlane(r, plane);
    Vector3D normal = plane.Normal();
    if (!NormaliseVector(normal)) continue;
    const double facing = double(normal.x) * toSun.x + double(normal.y) * toSun.y + double(normal.z) * toSun.z;
    if (projector.sunAltitude < kLowestShadowAltitude || facing <= 0.0) continue;
    // The reflected direction: the sun vector mirrored in the plane.
    const Vector3D out(float(2.0 * facing * normal.x - toSun.x), float(2.0 * facing * normal.y - toSun.y),
                       float(2.0 * facing * normal.z - toSun.z));
    float lo[3], hi[3];
    if (!model_.GetObjectExtents(r, lo, hi, 0)) continue;
    // Sample points on a regular lattice over the reflector's box, kept
    // when inside its outline (at most 2,500 per reflector). A box flat in
    // x (a wall facing east or west) still takes its one layer of points,
    // as one flat in y or z does.
    const float step = std::max(spacing, std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 50.0f);
    for (float x = lo[0] + step / 2; x <= std::max(hi[0], lo[0] + step / 2); x += step)
      for (float y = lo[1] + step / 2; y <= std::max(hi[1], lo[1] + step / 2); y += step)
        for (float z = lo[2] + step / 2; z <= std::max(hi[2], lo[2] + step / 2); z += step) {
          Vector3D p(x, y, z);
          // Onto the reflector's plane along its normal.
          const double dist = double(plane.a) * x + double(plane.b) * y + double(plane.c) * z + plane.d;
          const double nn = double(plane.a) * plane.a + double(plane.b) * plane.b + double(plane.c) * plane.c;
          if (nn <= 0.0) continue;
          p = Vector3D(float(x - dist * plane.a / nn), float(y - dist * plane.b / nn), float(z - dist * plane.c / nn));
          if (!model_.IsPointInObject(r, p, 1)) continue;
          if (engine) {
            // From above the point towards it, then wherever the model sends it.
            engine->SetRayOrigin(0, p.x + toSun.x * h, p.y + toSun.y * h, p.z + toSun.z * h);
            engine->SetRayDirection(0, p.x + toSun.x * (h + 1000.0f), p.y + toSun.y * (h + 1000.0f),
                                    p.z + toSun.z * (h + 1000.0f));
            engine->SetRayObject(0, -1);
            engine->pathLength() = 0;
            engine->TraceRayThroughGlazing(0);
            const int hits = engine->pathLength();
            if (hits <= 0) continue;
            engine->DrawRayPath(hits, 0);
          } else {
            g_.MoveTo3D(p.x + toSun.x * h, p.y + toSun.y * h, p.z + toSun.z * h);
            g_.LineTo3D(p.x, p.y, p.z);
            g_.LineTo3D(p.x + out.x * h, p.y + out.y * h, p.z + out.z * h);
          }
          ++raysDrawn;
          if (raysDrawn % 51 == 0) g_.UpdateControl();
        }
    if (Escaped()) {
      s_.displayMode = kShadowModeShadows;
      break;
    }
  }
  if (engine) engine->SetCanvas(engineCanvas);
  if (g_.Canvas()) g_.Canvas()->pen = kept;
  if (reflectorsCounted > 0) {
    g_.UpdateControl();
  } else {
    s_.displayMode = kShadowModeShadows;
    if (message)
      message("No solar reflectors found.\nTo display solar rays, tag one or more objects as solar reflectors and try "
              "again.",
              kIconInformation);
  }
  if (status) status("", "");
  return 1;
}
