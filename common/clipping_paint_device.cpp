/*
 * Cuts drawing to the painter's clip before it reaches the target device. The caller's QPainter
 * works on ClippingPaintDevice, whose engine receives state changes and draw calls and repeats
 * them on inner_, a second painter opened on the target. Sort places each shape against the clip:
 * what lies inside passes unchanged, what lies outside is dropped, and what lies across goes to
 * the cutting helpers. The clip is read from the outer painter on demand, so code that uses clip_,
 * clipRect_ or rectangular_ must have gone through Sort or Unclipped first.
 */
#include "common/clipping_paint_device.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <cmath>
#include <vector>

namespace clipping {

// Liang-Barsky: the part of a..b inside the rectangle, false when none.
bool ClipSegment(const QRectF& r, QPointF& a, QPointF& b) {
  // Points on the segment are a + t * (dx, dy), and each rectangle side narrows the range t0..t1.
  // For x from 0 to 10 and a level segment from x = -5 to 15, dx is 20: the left side gives t0 =
  // -5 / -20 = 0.25 and the right t1 = 15 / 20 = 0.75, so the ends become x = 0 and x = 10.
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: the segment is wholly on one side of it, and dividing would fail. A
    // zero-length segment takes this branch four times and is kept if its point is inside.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // Both new ends are measured from the original a, so it is saved before a changes. An end that
  // needs no cut is left untouched, which lets ClipPolyline recognise a shared vertex.
  const QPointF from = a;
  if (t1 < 1.0) b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
  if (t0 > 0.0) a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
  return true;
}

// The runs of a polyline that lie inside the rectangle.
std::vector<QPolygonF> ClipPolyline(const QRectF& r, const QPointF* points, int count) {
  std::vector<QPolygonF> runs;
  QPolygonF run;
  for (int i = 0; i + 1 < count; ++i) {
    QPointF a = points[i], b = points[i + 1];
    if (!ClipSegment(r, a, b)) continue;
    // A segment that starts where the last one ended extends the run; otherwise the line left the
    // rectangle in between and a new run begins. Joined runs keep their corner joins and dash
    // pattern.
    if (run.isEmpty() || run.last() != a) {
      if (run.size() > 1) runs.push_back(run);
      run.clear();
      run << a;
    }
    run << b;
  }
  if (run.size() > 1) runs.push_back(run);
  return runs;
}

// A clip that is one upright rectangle, as a graph's frame is.
bool IsRectangle(const QPainterPath& clip, QRectF* rect) {
  const QList<QPolygonF> polygons = clip.toFillPolygons();
  // A closed rectangle has at most five points, the last repeating the first.
  if (polygons.size() != 1 || polygons.front().size() > 5) return false;
  const QPolygonF& polygon = polygons.front();
  double area = 0.0;
  for (int i = 0; i < polygon.size(); ++i) {
    const QPointF& a = polygon[i];
    const QPointF& b = polygon[(i + 1) % polygon.size()];
    // Shoelace sum, twice the signed area. Only an upright rectangle fills its bounding box: a
    // square standing on its corner with a diagonal of 10 has area 50 against a box of 100 and is
    // refused.
    area += a.x() * b.y() - b.x() * a.y();
  }
  *rect = polygon.boundingRect();
  const double box = rect->width() * rect->height();
  return std::abs(std::abs(area) / 2.0 - box) <= 1e-6 * std::max(1.0, box);
}

}  // namespace clipping

using clipping::ClipPolyline;
using clipping::IsRectangle;

// Paint engine behind ClippingPaintDevice. Clip changes are not passed on to inner_; they only
// mark the cached clip as stale, and the cutting is done on the geometry itself.
class ClippingPaintEngine : public QPaintEngine {
 public:
  explicit ClippingPaintEngine(QPaintDevice* target)
      : QPaintEngine(PaintEngineFeatures(AllFeatures) &
                     ~(PatternBrush | PerspectiveTransform | ConicalGradientFill | PorterDuff)),
        target_(target) {}

  bool begin(QPaintDevice*) override {
    // A new painting session has a new outer painter, so a clip cached from the last one must not
    // be used.
    clipDirty_ = true;
    return inner_.begin(target_);
  }
  bool end() override { return inner_.end(); }
  Type type() const override { return QPaintEngine::User; }

  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) inner_.setPen(state.pen());
    if (flags & DirtyBrush) inner_.setBrush(state.brush());
    if (flags & DirtyBrushOrigin) inner_.setBrushOrigin(state.brushOrigin());
    if (flags & DirtyFont) inner_.setFont(state.font());
    if (flags & DirtyBackground) inner_.setBackground(state.backgroundBrush());
    if (flags & DirtyBackgroundMode) inner_.setBackgroundMode(state.backgroundMode());
    if (flags & DirtyTransform) inner_.setTransform(state.transform());
    if (flags & DirtyHints) inner_.setRenderHints(state.renderHints(), true);
    if (flags & DirtyOpacity) inner_.setOpacity(state.opacity());
    // A transform change counts too, because QPainter reports its clip path in logical
    // coordinates, which shift with the transform.
    if (flags & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled | DirtyTransform)) clipDirty_ = true;
  }

  void drawPath(const QPainterPath& path) override {
    // The control points' bounds contain the whole curve but may be larger, so at worst a path is
    // cut needlessly.
    switch (Sort(path.controlPointRect())) {
      case Outside:
        return;
      case Inside:
        inner_.drawPath(path);
        return;
      case Across:
        break;
    }
    // Fill and stroke are cut separately. With the pen left on, the intersected path would also be
    // outlined along the clip's edge, where the shape has no line.
    if (inner_.brush().style() != Qt::NoBrush) {
      inner_.save();
      inner_.setPen(Qt::NoPen);
      inner_.drawPath(path.intersected(clip_));
      inner_.restore();
    }
    if (inner_.pen().style() == Qt::NoPen) return;
    if (rectangular_) {
      for (const QPolygonF& polygon : path.toSubpathPolygons()) StrokeClipped(polygon.constData(), int(polygon.size()));
    } else {
      StrokeOutline(path);
    }
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    // Bounds alone decide the placement, so Across may still turn out to have nothing visible.
    const QRectF bounds = QPolygonF(QList<QPointF>(points, points + count)).boundingRect();
    const Placement placement = Sort(bounds);
    if (placement == Outside) return;
    if (mode == PolylineMode) {
      if (placement == Inside) inner_.drawPolyline(points, count);
      else if (rectangular_) StrokeClipped(points, count);
      else StrokeOutline(OpenPath(points, count));
      return;
    }
    const Qt::FillRule rule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    if (placement == Inside) {
      inner_.drawPolygon(points, count, rule);
      return;
    }
    QPainterPath path = OpenPath(points, count);
    // Closing the path gives the stroke its last side, from the final point back to the first.
    path.closeSubpath();
    path.setFillRule(rule);
    drawPath(path);
  }

  // This and the next three overrides hand the shapes over whole when there is no clip. Otherwise
  // the base class breaks them down into more basic calls that come back to this engine, where
  // they are cut.
  void drawLines(const QLineF* lines, int count) override {
    if (Unclipped()) inner_.drawLines(lines, count);
    else QPaintEngine::drawLines(lines, count);
  }
  void drawRects(const QRectF* rects, int count) override {
    if (Unclipped()) inner_.drawRects(rects, count);
    else QPaintEngine::drawRects(rects, count);
  }
  void drawEllipse(const QRectF& rect) override {
    if (Unclipped()) inner_.drawEllipse(rect);
    else QPaintEngine::drawEllipse(rect);
  }
  void drawPoints(const QPointF* points, int count) override {
    if (Unclipped()) inner_.drawPoints(points, count);
    else QPaintEngine::drawPoints(points, count);
  }

  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    // The text position is on the baseline, so the box reaches up by the ascent and down by the
    // descent. Text is not cut: if its box touches the clip it is drawn in full.
    const QRectF box(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    if (Sort(box) != Outside) inner_.drawTextItem(at, item);
  }

  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    QRectF to = r, from = source;
    if (Crop(to, from)) inner_.drawPixmap(to, pixmap, from);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags flags) override {
    QRectF to = r, from = source;
    if (Crop(to, from)) inner_.drawImage(to, image, from, flags);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
    if (Sort(r) != Outside) inner_.drawTiledPixmap(r, pixmap, offset);
  }

 private:
  enum Placement { Inside, Across, Outside };

  void UpdateClip() {
    // Fetching and testing the clip path is costly next to a draw call, so it is done once per
    // change, at the first draw that needs it.
    if (!clipDirty_) return;
    clipDirty_ = false;
    QPainter* outer = painter();
    clipped_ = outer && outer->hasClipping();
    clip_ = clipped_ ? outer->clipPath() : QPainterPath();
    rectangular_ = clipped_ && IsRectangle(clip_, &clipRect_);
  }
  bool Unclipped() {
    UpdateClip();
    return !clipped_;
  }
  // Where a shape with these bounds (in drawing coordinates) lies against
  // the clip, widened by the pen so that a line along the clip's edge counts
  // as inside.
  Placement Sort(const QRectF& bounds) {
    UpdateClip();
    if (!clipped_) return Inside;
    // A pen of width 0 still draws a line, so it counts as 1 and widens the bounds by 0.5 each
    // way. This also gives a level line's flat bounds some height; QRectF reports no intersection
    // for a rectangle without any.
    const double w = inner_.pen().style() == Qt::NoPen ? 0.0 : std::max(1.0, inner_.pen().widthF()) / 2.0;
    const QRectF wide = bounds.adjusted(-w, -w, w, w);
    if (rectangular_) {
      if (clipRect_.contains(wide)) return Inside;
      return clipRect_.intersects(wide) ? Across : Outside;
    }
    if (clip_.contains(wide)) return Inside;
    return clip_.intersects(wide) ? Across : Outside;
  }
  // The part of a picture inside a rectangular clip, with its source part;
  // false when nothing is left.
  bool Crop(QRectF& to, QRectF& from) {
    const Placement placement = Sort(to);
    if (placement == Outside) return false;
    // A clip of another shape lets the picture through whole, and an empty target would divide by
    // zero below.
    if (placement == Inside || !rectangular_ || to.width() <= 0 || to.height() <= 0) return true;
    const QRectF seen = to & clipRect_;
    // Sort widens by the pen, so a picture that merely touches the clip can get this far with
    // nothing to show.
    if (seen.isEmpty()) return false;
    // Source units per target unit. A 200 wide source drawn 100 wide from x = 0 gives 2; if the
    // clip starts at x = 25, the source starts 50 in and is 75 * 2 = 150 wide. The source is
    // worked out before the target is replaced.
    const double sx = from.width() / to.width(), sy = from.height() / to.height();
    from = QRectF(from.x() + (seen.x() - to.x()) * sx, from.y() + (seen.y() - to.y()) * sy, seen.width() * sx,
                  seen.height() * sy);
    to = seen;
    return true;
  }
  // Needs a rectangular clip, since it cuts against clipRect_. Curves must already be flattened to
  // points.
  void StrokeClipped(const QPointF* points, int count) {
    inner_.save();
    inner_.setBrush(Qt::NoBrush);
    // A cut end stops at the clip as on screen: no cap reaching past it.
    QPen pen = inner_.pen();
    pen.setCapStyle(Qt::FlatCap);
    inner_.setPen(pen);
    for (const QPolygonF& run : ClipPolyline(clipRect_, points, count)) inner_.drawPolyline(run);
    inner_.restore();
  }
  // A line against a clip of any shape: its outline, cut to the clip, filled.
  void StrokeOutline(const QPainterPath& path) {
    QPen pen = inner_.pen();
    // The same minimum width that Sort assumes.
    if (pen.widthF() <= 0.0) pen.setWidthF(1.0);
    const QPainterPath outline = QPainterPathStroker(pen).createStroke(path).intersected(clip_);
    inner_.save();
    inner_.setPen(Qt::NoPen);
    // The outline is an area, so the pen's brush fills it to look like the stroke.
    inner_.setBrush(pen.brush());
    inner_.drawPath(outline);
    inner_.restore();
  }
  static QPainterPath OpenPath(const QPointF* points, int count) {
    QPainterPath path;
    if (count <= 0) return path;
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    return path;
  }

  // Not owned; it must outlive this engine and stay valid while painting.
  QPaintDevice* target_;
  QPainter inner_;
  bool clipDirty_ = true, clipped_ = false, rectangular_ = false;
  QPainterPath clip_;
  // Meaningful only while rectangular_ is true.
  QRectF clipRect_;
};

ClippingPaintDevice::ClippingPaintDevice(QPaintDevice* target)
    : target_(target), engine_(std::make_unique<ClippingPaintEngine>(target)) {}

// Defined here because unique_ptr needs the complete engine type to delete it, and the header only
// declares it.
ClippingPaintDevice::~ClippingPaintDevice() = default;

// The device keeps ownership and returns the same engine for each painting session.
QPaintEngine* ClippingPaintDevice::paintEngine() const { return engine_.get(); }

// Answers with the target's own measures, so that sizes and fonts laid out for this device fit the
// target.
int ClippingPaintDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return target_->width();
    case PdmHeight:
      return target_->height();
    case PdmWidthMM:
      return target_->widthMM();
    case PdmHeightMM:
      return target_->heightMM();
    case PdmNumColors:
      return target_->colorCount();
    case PdmDepth:
      return target_->depth();
    case PdmDpiX:
      return target_->logicalDpiX();
    case PdmDpiY:
      return target_->logicalDpiY();
    case PdmPhysicalDpiX:
      return target_->physicalDpiX();
    case PdmPhysicalDpiY:
      return target_->physicalDpiY();
    case PdmDevicePixelRatio:
      // Whole numbers only: a ratio of 1.5 becomes 2 here, while the scaled metric below keeps the
      // fraction.
      return qRound(target_->devicePixelRatio());
    case PdmDevicePixelRatioScaled:
      return qRound(target_->devicePixelRatio() * devicePixelRatioFScale());
    default:
      return 0;
  }
}
