/*
 * Draws lines, shapes, text and single pixels on an image or another paint device, with raster
 * operations where the device allows them. DrawCanvas writes plain lines and outline-free polygons
 * straight into the image and sends the rest through one QPainter that stays open between calls.
 * Both routes share the same pixel buffer, so direct writes call PrepareDirect first, and Flush
 * ends the painter before the image is replaced. DrawingClass sits on top, turns float positions
 * into pixels with TruncPixel and tests for a canvas before using it. DrawMarkupText splits tagged
 * text into pieces and writes each with the font its tags have set.
 */
#include "common/drawing.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

// Shared by all drawings: node handles are recognised by comparing a pixel with these colours, so
// a change here makes handles already on a canvas unreadable.
HandleMarkTable HandleMarkColours;

namespace {

// Indexed by raster operation 1 to 16. Entry 0 is a filler, and RasterOpToPenMode turns such codes
// away before the lookup.
constexpr TPenMode kModeOfRop[17] = {pmCopy,      pmBlack,    pmNotMerge, pmMaskNotPen,
                                     pmNotCopy,   pmMaskPenNot, pmNot,    pmXor,
                                     pmNotMask,   pmMask,     pmNotXor,   pmNop,
                                     pmMergeNotPen, pmCopy,   pmMergePenNot, pmMerge,
                                     pmWhite};

// The inverse of kModeOfRop (the first raster op of each mode), looked up
// on every shape drawn.
constexpr std::array<int, 16> kRopOfMode = [] {
  std::array<int, 16> rops{};
  // Counting down lets the lowest operation win, and stopping at 1 keeps the filler entry out, so
  // pmCopy maps to 13 and not to 0.
  for (int rop = 16; rop >= 1; --rop) rops[size_t(kModeOfRop[rop])] = rop;
  return rops;
}();

// Dash patterns of the styled one-pixel lines (on, off, on, ... in pixels).
struct DashPattern {
  // The number of entries of lengths in use; period must equal their sum, or PatternOn would run
  // off the end of the pattern.
  int count;
  int lengths[6];
  int period;
};
constexpr DashPattern kDash{2, {18, 6}, 24};
constexpr DashPattern kDot{2, {3, 3}, 6};
constexpr DashPattern kDashDot{4, {9, 6, 3, 6}, 24};
constexpr DashPattern kDashDotDot{6, {9, 3, 3, 3, 3, 3}, 24};

// Even entries are drawn and odd ones are gaps. For kDash, step 20 passes the 18 drawn pixels,
// leaves 2 and falls in the gap of 6. The step must not be negative.
bool PatternOn(const DashPattern& p, int64_t i) {
  int pos = int(i % p.period);
  for (int k = 0; k < p.count; ++k) {
    if (pos < p.lengths[k]) return (k % 2) == 0;
    pos -= p.lengths[k];
  }
  return false;
}

const DashPattern* PatternOf(TPenStyle style) {
  switch (style) {
    case psDash: return &kDash;
    case psDot: return &kDot;
    case psDashDot: return &kDashDot;
    case psDashDotDot: return &kDashDotDot;
    default: return nullptr;
  }
}

// The inverting operations also set bits above the 24 colour bits, so callers mask the result
// before storing it.
uint32_t ApplyRop(int rop, uint32_t p, uint32_t d) {
  switch (rop) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_MERGEPEN: return p | d;
    case R2_WHITE: return 0xFFFFFF;
    default: return p;
  }
}

// Operations not listed are drawn as a plain copy when a shape goes through the painter, whereas
// ApplyRop handles them on the direct route.
QPainter::CompositionMode CompositionOf(int rop) {
  switch (rop) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Qt needs a GUI application before fonts can be used; without one, text is measured with fixed
// sizes and not drawn.
bool HaveFonts() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

int PenModeToRasterOp(TPenMode mode) {
  const int m = int(mode);
  // A mode outside the table counts as plain copy.
  return m >= 0 && m < 16 ? kRopOfMode[size_t(m)] : R2_COPYPEN;
}

TPenMode RasterOpToPenMode(int rop) {
  if (rop < 1 || rop > 16) return pmCopy;
  return kModeOfRop[rop];
}

// Limits the value before converting it, since converting a double that does not fit an int is
// undefined. Infinities end at the limits, and both 2.7 and -2.7 lose their fraction, giving 2 and
// -2.
int TruncPixel(double value) {
  if (!(value == value)) return 0;  // NaN
  if (value >= double(kMaxPixel)) return kMaxPixel;
  if (value <= double(-kMaxPixel)) return -kMaxPixel;
  return int(value);  // truncation toward zero
}

namespace {

// Filled polygons without an outline up to this many corners are filled on
// the image directly.
constexpr int kMaxDirectPolygon = 64;

// Grids and shaded views fill tens of thousands of small polygons, where the
// painter's set-up per shape costs far more than the pixels. A pixel is
// filled when its centre lies inside (the painter's aliased rule); an edge
// covers the rows whose centres lie in [top, bottom), and a span the pixels
// whose centres lie in [left, right), so polygons sharing an edge neither
// overlap nor leave a gap. The image is 32 bits deep.
void FillPolygonOnImage(QImage& image, const QPoint* points, int count, uint32_t rgb, int rop, bool evenOdd) {
  const int w = image.width();
  const int h = image.height();
  int64_t top = std::numeric_limits<int64_t>::max(), bottom = std::numeric_limits<int64_t>::min();
  for (int i = 0; i < count; ++i) {
    top = std::min<int64_t>(top, points[i].y());
    bottom = std::max<int64_t>(bottom, points[i].y());
  }
  // Rows are cut to the image here, so the edges below need no further check in y.
  const int y0 = int(std::max<int64_t>(top, 0));
  const int y1 = int(std::min<int64_t>(bottom, h));  // rows y0 .. y1-1
  if (y0 >= y1) return;
  // The edge and crossing arrays hold kMaxDirectPolygon entries and are filled unchecked. The
  // caller must keep count within that, as Polygon does.
  struct Edge {
    int top, bottom;  // rows top .. bottom-1
    double x0, slope;  // x at the centre of row `top`, and per row
    int dir;
  } edges[kMaxDirectPolygon];
  int edgeCount = 0;
  for (int i = 0; i < count; ++i) {
    const QPoint& a = points[i];
    // The last corner joins back to the first, so the outline need not be closed by the caller.
    const QPoint& b = points[(i + 1) % count];
    // A horizontal edge crosses no row centre.
    if (a.y() == b.y()) continue;
    const bool down = a.y() < b.y();
    const QPoint& lo = down ? a : b;
    const QPoint& hi = down ? b : a;
    const int first = int(std::max<int64_t>(lo.y(), y0)), last = int(std::min<int64_t>(hi.y(), y1));
    if (first >= last) continue;
    const double slope = double(int64_t(hi.x()) - lo.x()) / double(int64_t(hi.y()) - lo.y());
    // x0 belongs to the centre of the first visible row, so rows above the image are not stepped
    // through. An edge from (0, 0) to (10, 5) has slope 2 and starts at x = 1 in row 0.
    edges[edgeCount++] = {first, last, lo.x() + (first + 0.5 - lo.y()) * slope, slope, down ? 1 : -1};
  }
  struct Crossing {
    double x;
    int dir;
  };
  Crossing cross[kMaxDirectPolygon];
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  for (int y = y0; y < y1; ++y) {
    int n = 0;
    for (int i = 0; i < edgeCount; ++i) {
      const Edge& e = edges[i];
      // Rows are half-open, so a corner shared by two edges running the same way is counted once
      // and the crossings stay paired.
      if (y < e.top || y >= e.bottom) continue;
      // Insertion by x: a row crosses only a few edges.
      const Crossing c{e.x0 + (y - e.top) * e.slope, e.dir};
      int k = n++;
      while (k > 0 && cross[k - 1].x > c.x) {
        cross[k] = cross[k - 1];
        --k;
      }
      cross[k] = c;
    }
    auto* row = reinterpret_cast<uint32_t*>(bits + y * stride);
    int winding = 0;
    for (int k = 0; k + 1 < n; ++k) {
      // Even-odd counts crossings, the winding rule adds edge directions. The span to the next
      // crossing is filled while the count is odd or the sum is not zero.
      winding += evenOdd ? 1 : cross[k].dir;
      const bool inside = evenOdd ? (winding & 1) != 0 : winding != 0;
      if (!inside) continue;
      // Pixels whose centres x + 0.5 lie in [left, right).
      const double left = std::ceil(cross[k].x - 0.5), right = std::ceil(cross[k + 1].x - 0.5);
      // Limited while still a double, as a crossing may lie far off the image. Crossings at 1.0
      // and 4.0 fill pixels 1 to 3.
      const int xa = int(std::clamp(left, 0.0, double(w)));
      const int xb = int(std::clamp(right, 0.0, double(w)));
      if (rop == R2_COPYPEN) {
        // The top byte is kept at 0xFF, as the 32-bit RGB format expects.
        std::fill(row + xa, row + xb, 0xFF000000u | rgb);
      } else {
        for (int x = xa; x < xb; ++x) row[x] = 0xFF000000u | (ApplyRop(rop, rgb, row[x] & 0xFFFFFF) & 0xFFFFFF);
      }
    }
  }
}

// The pixels of a line from (x0, y0) to (x1, y1), stepped along its major
// axis: step i (from `extend` steps before the start to `extend` past the
// last pixel, the end point itself left out) lies at minor offset
// floor((2 i minor + major) / (2 major)), stepped without dividing. Only the
// steps whose major coordinate lies on a `width` x `height` image are
// visited; `first` >= `end` when none is.
struct LineSteps {
  LineSteps(int x0, int y0, int x1, int y1, int64_t extend, int64_t width, int64_t height) {
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int64_t n = std::max(adx, ady);
    // A line without length leaves first equal to end, so the caller's loop does not run.
    if (n == 0) return;  // nothing drawn
    sx = dx < 0 ? -1 : 1;
    sy = dy < 0 ? -1 : 1;
    xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady;
    const int64_t minor = xMajor ? ady : adx;
    const int64_t start = xMajor ? x0 : y0;
    const int64_t limit = xMajor ? width : height;
    first = -extend;
    end = n + extend;
    // Turns the bounds of the image into bounds on the step. Going up from start -5, the first
    // visible step is 5; going down, step start is the last one, at coordinate 0.
    if ((xMajor ? sx : sy) > 0) {
      first = std::max<int64_t>(first, -start);
      end = std::min<int64_t>(end, limit - start);
    } else {
      first = std::max<int64_t>(first, start - (limit - 1));
      end = std::min<int64_t>(end, start + 1);
    }
    if (first >= end) return;
    twoMajor = 2 * major;
    twoMinor = 2 * minor;
    // (In 128 bits: lines far off the image have huge ends.)
    const __int128 top = __int128(2) * first * minor + major;
    __int128 q = top / twoMajor;
    // Division truncates toward zero, but the offset needs the floor. With major 10 and minor 4,
    // step -2 gives -6 / 20, which truncates to 0 and must become -1, leaving a remainder of 14.
    if (top % twoMajor < 0) --q;  // rounded down before the line's start
    off_ = int64_t(q);
    rem_ = int64_t(top - q * twoMajor);
  }
  // The minor offset of the next step (of `first` at the first call).
  int64_t Next() {
    // One subtraction is enough, because minor is at most major and the remainder grows by no more
    // than twoMajor per step. The caller must call this exactly once for each step in order, also
    // for steps it does not draw.
    if (rem_ >= twoMajor) {
      rem_ -= twoMajor;
      ++off_;
    }
    const int64_t off = off_;
    rem_ += twoMinor;
    return off;
  }

  bool xMajor = true;
  int sx = 1, sy = 1;
  int64_t first = 0, end = 0;  // the steps visited: [first, end)

 private:
  int64_t twoMajor = 0, twoMinor = 0;
  int64_t off_ = 0, rem_ = 0;
};

}  // namespace

// ---------------------------------------------------------------- DrawCanvas

DrawCanvas::DrawCanvas(int width, int height)
    : ownImage_(std::make_unique<QImage>(std::max(width, 1), std::max(height, 1),
                                         QImage::Format_RGB32)) {
  // A new QImage holds undefined pixels, so it is painted white. The sides are at least 1 because
  // an image of size zero cannot be painted on.
  ownImage_->fill(Qt::white);
  image_ = ownImage_.get();
  device_ = image_;
}

// The device still belongs to the caller and must outlive the canvas, whose destructor may have to
// end a painter on it. Direct pixel access is set up just for images.
DrawCanvas::DrawCanvas(QPaintDevice* device) : device_(device) {
  if (device && device->devType() == QInternal::Image) image_ = static_cast<QImage*>(device);
}

// The painter must end before the image it works on is destroyed.
DrawCanvas::~DrawCanvas() { Flush(); }

int DrawCanvas::Width() const { return device_ ? device_->width() : 0; }
int DrawCanvas::Height() const { return device_ ? device_->height() : 0; }

void DrawCanvas::Resize(int width, int height) {
  // A device handed in by the caller keeps its size.
  if (!ownImage_) return;
  width = std::max(width, 1);
  height = std::max(height, 1);
  // At an unchanged size the drawing is kept; otherwise it is replaced by a white image.
  if (ownImage_->width() == width && ownImage_->height() == height) return;
  // The painter works on the image about to be replaced and has to end first.
  Flush();
  // The new image is assigned into the same QImage object, so image_ and device_ stay valid.
  QImage resized(width, height, QImage::Format_RGB32);
  resized.fill(Qt::white);
  *ownImage_ = resized;
}

void DrawCanvas::Flush() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

// Opens the painter on first use and hands out the same one until Flush. Its pen, brush and mode
// carry over between calls, so callers set what they need. Antialiasing is off to give hard edges
// like those of the pixels written directly.
QPainter& DrawCanvas::BeginPainter() {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(device_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
  }
  return *painter_;
}

// Measuring and drawing both take their font from here, so widths and output agree. The size is
// held at 1 or more because Qt rejects smaller ones, and the markup tags can count it down.
QFont DrawCanvas::MakeFont() const {
  QFont f(font.family);
  f.setPointSize(std::max(font.pointSize, 1));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  f.setStyleStrategy(QFont::NoAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

void DrawCanvas::SetupPainter(QPainter& painter, bool withPen, bool withBrush) {
  // Shapes are drawn by the thousand (grid cells, bands): the painter's pen
  // and brush are replaced only when they differ, since building a QPen or
  // QBrush and handing it over costs more than most small polygons.
  const int rop = RasterOp();
  // Where raster operations do not work, shapes are drawn as a plain copy.
  const QPainter::CompositionMode mode = RasterOpsWork() ? CompositionOf(rop) : QPainter::CompositionMode_SourceOver;
  if (painter.compositionMode() != mode) painter.setCompositionMode(mode);
  if (withPen && pen.style != psClear) {
    Qt::PenStyle style = Qt::SolidLine;
    switch (pen.style) {
      case psDash: style = Qt::DashLine; break;
      case psDot: style = Qt::DotLine; break;
      case psDashDot: style = Qt::DashDotLine; break;
      case psDashDotDot: style = Qt::DashDotDotLine; break;
      default: break;
    }
    const QColor colour = QColor::fromRgb(ToQRgb(pen.colour));
    // Width 0 is Qt's cosmetic pen, one pixel wide under any transformation.
    const int width = pen.width <= 1 ? 0 : pen.width;
    const QPen& now = painter.pen();
    // Compares everything in which the current pen could differ from the one built below,
    // including Qt's defaults for cap, join and miter limit. A new pen attribute set below has to
    // be tested here as well, or changes to it would be missed.
    if (now.style() != style || now.width() != width || now.color() != colour || now.brush().style() != Qt::SolidPattern ||
        now.capStyle() != Qt::SquareCap || now.joinStyle() != Qt::BevelJoin || now.isCosmetic() != (width == 0) ||
        now.dashOffset() != 0.0 || now.miterLimit() != 2.0) {
      QPen qpen(colour);
      qpen.setWidth(width);
      qpen.setStyle(style);
      painter.setPen(qpen);
    }
  } else if (painter.pen().style() != Qt::NoPen) {
    painter.setPen(Qt::NoPen);
  }
  if (withBrush && brush.style == bsSolid) {
    const QColor colour = QColor::fromRgb(ToQRgb(brush.colour));
    const QBrush& now = painter.brush();
    if (now.style() != Qt::SolidPattern || now.color() != colour || now.transform().type() != QTransform::TxNone)
      painter.setBrush(colour);
  } else if (painter.brush().style() != Qt::NoBrush) {
    painter.setBrush(Qt::NoBrush);
  }
}

void DrawCanvas::PrepareDirect() {
  // A shared image detaches on the first direct write; a painter still
  // working on the old buffer must end before that.
  if (painter_ && image_ && !image_->isDetached()) Flush();
}

// Combines one pixel with the pen and skips points off the image. scanLine can detach a shared
// image, so callers run PrepareDirect first.
void DrawCanvas::PlotRop(int x, int y, uint32_t penRgb, int rop) {
  if (x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return;
  auto* row = reinterpret_cast<uint32_t*>(image_->scanLine(y));
  const uint32_t d = row[x] & 0xFFFFFF;
  row[x] = 0xFF000000u | (ApplyRop(rop, penRgb, d) & 0xFFFFFF);
}

void DrawCanvas::LineTo(int x, int y) {
  const int x0 = penX_;
  const int y0 = penY_;
  // The position moves on even when nothing is drawn, so a following LineTo starts where it
  // should.
  penX_ = x;
  penY_ = y;
  if (pen.style == psClear) return;
  // Wide unbroken lines up to kMaxDirectWidth go straight to the image. Dashed wide lines, wider
  // ones and devices without raster operations use the painter.
  if (RasterOpsWork() && pen.width > 1 && pen.width <= kMaxDirectWidth && !PatternOf(pen.style)) {
    WideLine(x0, y0, x, y);
    return;
  }
  if (!RasterOpsWork() || pen.width > 1) {
    QPainter& p = BeginPainter();
    SetupPainter(p, true, false);
    p.drawLine(x0, y0, x, y);
    return;
  }
  const int rop = RasterOp();
  if (rop == R2_NOP) return;
  PrepareDirect();
  // The end pixel is left out, so in a chain of lines each joint is touched once, which XOR
  // drawing depends on.
  LineSteps steps(x0, y0, x, y, 0, image_->width(), image_->height());
  const DashPattern* pattern = PatternOf(pen.style);
  const uint32_t penRgb = ToQRgb(pen.colour) & 0xFFFFFF;
  const int w = image_->width();
  const int h = image_->height();
  for (int64_t i = steps.first; i < steps.end; ++i) {
    const int64_t off = steps.Next();
    // Next has already been called, so a gap does not disturb the slope. The pattern counts from
    // the start of the line, so clipping does not shift the dashes.
    if (pattern && !PatternOn(*pattern, i)) continue;
    const int64_t px = x0 + steps.sx * (steps.xMajor ? i : off);
    const int64_t py = y0 + steps.sy * (steps.xMajor ? off : i);
    // The steps are limited along the major axis; this also covers the minor one.
    if (px < 0 || py < 0 || px >= w || py >= h) continue;
    PlotRop(int(px), int(py), penRgb, rop);
  }
}

void DrawCanvas::WideLine(int x0, int y0, int x1, int y1) {
  // A wide solid line as `width` parallel one-pixel lines side by side
  // across its minor axis, each run on past both ends by half the width so
  // that the corners of an outline close (as square caps do). Every pixel
  // is touched once per line, so an XOR line drawn twice leaves nothing;
  // stroking it through the painter costs many times as much.
  const int rop = RasterOp();
  if (rop == R2_NOP) return;
  PrepareDirect();
  const int width = pen.width;
  const int half = width / 2;
  // Runs on by half the width at both ends. A line of width 5 from x = 10 to 20 covers 8 to 21,
  // and the rows from y - 2 to y + 2.
  LineSteps steps(x0, y0, x1, y1, half, image_->width(), image_->height());
  const uint32_t penRgb = ToQRgb(pen.colour) & 0xFFFFFF;
  const int w = image_->width();
  const int h = image_->height();
  // Taken after PrepareDirect, because bits() gives a shared image a new buffer.
  uchar* bits = image_->bits();
  const qsizetype stride = image_->bytesPerLine();
  // Copy and XOR (the outlines and the moving feedback) written directly.
  auto plot = [&](int64_t x, int64_t y) {
    // No bounds are checked here; the loops below cut both coordinates to the image first. The XOR
    // case leaves the top byte alone because penRgb has 24 bits.
    auto* p = reinterpret_cast<uint32_t*>(bits + y * stride) + x;
    if (rop == R2_COPYPEN) *p = 0xFF000000u | penRgb;
    else if (rop == R2_XORPEN) *p ^= penRgb;
    else *p = 0xFF000000u | (ApplyRop(rop, penRgb, *p & 0xFFFFFF) & 0xFFFFFF);
  };
  for (int64_t i = steps.first; i < steps.end; ++i) {
    const int64_t off = steps.Next();
    if (steps.xMajor) {
      const int64_t px = x0 + steps.sx * i;
      const int64_t py = y0 + steps.sy * off - half;
      if (px < 0 || px >= w) continue;
      // The strip across the line is cut to the image, so a line along the border still shows its
      // visible part.
      for (int64_t y = std::max<int64_t>(py, 0); y < std::min<int64_t>(py + width, h); ++y) plot(px, y);
    } else {
      const int64_t py = y0 + steps.sy * i;
      const int64_t px = x0 + steps.sx * off - half;
      if (py < 0 || py >= h) continue;
      for (int64_t x = std::max<int64_t>(px, 0); x < std::min<int64_t>(px + width, w); ++x) plot(x, py);
    }
  }
}

TColor DrawCanvas::Pixel(int x, int y) const {
  // The value 0xFFFFFFFF stands for no pixel: off the image, or a device that cannot be read back.
  if (!image_ || x < 0 || y < 0 || x >= image_->width() || y >= image_->height()) return 0xFFFFFFFFu;
  const auto* row = reinterpret_cast<const uint32_t*>(image_->constScanLine(y));
  return FromQRgb(row[x] | 0xFF000000u);
}

// Copies the colour whatever raster operation is set. On a device without an image it changes the
// painter's pen and mode, which SetupPainter compares and sets again for the next shape.
void DrawCanvas::SetPixel(int x, int y, TColor colour) {
  if (!image_) {
    QPainter& p = BeginPainter();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QColor::fromRgb(ToQRgb(colour)));
    p.drawPoint(x, y);
    return;
  }
  PrepareDirect();
  PlotRop(x, y, ToQRgb(colour) & 0xFFFFFF, R2_COPYPEN);
}

int DrawCanvas::TextWidth(const QString& text) {
  // Without fonts the width is 5 whatever the text, so layout code still gets a positive number.
  if (!HaveFonts()) return 5;
  QFontMetrics fm(MakeFont(), device_);
  return fm.horizontalAdvance(text);
}

// The line height of the current font, the same for all texts.
int DrawCanvas::TextHeight(const QString& /*text*/) {
  if (!HaveFonts()) return 8;
  QFontMetrics fm(MakeFont(), device_);
  return fm.height();
}

void DrawCanvas::TextOut(int x, int y, const QString& text) { TextOutRotated(x, y, text, 0); }

// Draws text turned about its reference point. The escapement is in tenths of a degree
// counter-clockwise, whereas Qt turns clockwise, hence the minus sign: 900 makes the text run
// upward.
void DrawCanvas::TextOutRotated(int x, int y, const QString& text, int escapement) {
  if (!HaveFonts() || text.isEmpty()) return;
  QPainter& p = BeginPainter();
  const QFont f = MakeFont();
  p.setFont(f);
  QFontMetrics fm(f, device_);
  const int w = fm.horizontalAdvance(text);
  // The reference point's place in the text box by the alignment flags.
  int dx = 0;
  // TA_CENTER includes the bit of TA_RIGHT, so it is compared in full and tested first.
  // TA_BASELINE and TA_BOTTOM below are related in the same way.
  if ((textAlign & TA_CENTER) == TA_CENTER) {
    dx = -w / 2;
  } else if (textAlign & TA_RIGHT) {
    dx = -w;
  }
  // The baseline's distance below the reference point. With ascent 12 and descent 3 it is 12 for
  // top alignment, 0 for baseline and -3 for bottom.
  int baseline = fm.ascent();  // from the top
  if ((textAlign & TA_BASELINE) == TA_BASELINE) {
    baseline = 0;
  } else if (textAlign & TA_BOTTOM) {
    baseline = -fm.descent();
  }
  // Saved so that the shift, the turn, the mode and the pen do not carry over to later shapes.
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);  // text is always copied
  p.translate(x, y);
  if (escapement != 0) p.rotate(-escapement / 10.0);
  // Filled after the turn, so the background box follows rotated text.
  if (bkMode == BK_OPAQUE) {
    p.fillRect(QRect(dx, baseline - fm.ascent(), w, fm.height()), QColor::fromRgb(ToQRgb(bkColour)));
  }
  p.setPen(QColor::fromRgb(ToQRgb(font.colour)));
  p.drawText(QPoint(dx, baseline), text);
  p.restore();
}

// Right and bottom are exclusive. Qt's outline reaches one pixel past the rectangle's width, hence
// the extra -1: from 0 to 10 the width is 9 and the pixels are 0 to 9.
void DrawCanvas::Ellipse(int left, int top, int right, int bottom) {
  QPainter& p = BeginPainter();
  SetupPainter(p, true, true);
  p.drawEllipse(QRect(left, top, std::max(right - left - 1, 0), std::max(bottom - top - 1, 0)));
}

// Bounds are treated as in Ellipse.
void DrawCanvas::Rectangle(int left, int top, int right, int bottom) {
  QPainter& p = BeginPainter();
  SetupPainter(p, true, true);
  p.drawRect(QRect(left, top, std::max(right - left - 1, 0), std::max(bottom - top - 1, 0)));
}

// Plain copy even under an XOR pen. A brush that is not solid and an empty rectangle draw nothing.
void DrawCanvas::FillRect(int left, int top, int right, int bottom) {
  if (brush.style != bsSolid || right <= left || bottom <= top) return;
  QPainter& p = BeginPainter();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.fillRect(QRect(left, top, right - left, bottom - top), QColor::fromRgb(ToQRgb(brush.colour)));
}

void DrawCanvas::InvertRect(int left, int top, int right, int bottom) {
  if (!image_) return;  // no inversion on paper or in a vector file
  PrepareDirect();
  // Cut to the image, so a rectangle partly or wholly outside is harmless. Inverting the same
  // rectangle twice brings the old pixels back.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image_->width());
  bottom = std::min(bottom, image_->height());
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image_->scanLine(y));
    for (int x = left; x < right; ++x) row[x] = 0xFF000000u | (~row[x] & 0xFFFFFF);
  }
}

void DrawCanvas::Polygon(const QPoint* points, int count) {
  if (count < 2) return;
  // The direct fill draws no outline, has room for kMaxDirectPolygon corners and needs 32-bit
  // pixels. Whatever fails one of these tests goes to the painter.
  if (pen.style == psClear && brush.style == bsSolid && count <= kMaxDirectPolygon && RasterOpsWork() &&
      image_->depth() == 32) {
    const int rop = RasterOp();
    if (rop == R2_NOP) return;
    PrepareDirect();
    // Under fillAlternate, areas covered twice by the outline stay empty; the winding rule fills
    // them when both turns run the same way.
    FillPolygonOnImage(*image_, points, count, ToQRgb(brush.colour) & 0xFFFFFF, rop, fillAlternate != 0);
    return;
  }
  QPainter& p = BeginPainter();
  SetupPainter(p, true, true);
  p.drawPolygon(points, count, fillAlternate ? Qt::OddEvenFill : Qt::WindingFill);
}

// ---------------------------------------------------------------- DrawingClass

void DrawingClass::AttachImage(DrawCanvas* newCanvas, ImageControl* control) {
  // A null canvas keeps the present one, while a null control is taken over and leaves width and
  // height as they were.
  if (newCanvas) canvas = newCanvas;
  image = control;
  if (control) {
    width = control->ClientWidth();
    height = control->ClientHeight();
    // Takes effect just on a canvas that owns its image.
    if (canvas) canvas->Resize(width, height);
  }
}

void DrawingClass::SetMargins(float left, float right, float top, float bottom) {
  leftMargin = left;
  rightMargin = right;
  topMargin = top;
  bottomMargin = bottom;
}

// This setter and the three below return the previous value, so that a caller can put it back, and
// 0 when there is no canvas.
int DrawingClass::SetBackgroundMode(int mode) {
  if (!canvas) return 0;
  const int previous = canvas->bkMode;
  canvas->bkMode = mode;
  return previous;
}

TColor DrawingClass::SetBackgroundColour(TColor colour) {
  if (!canvas) return 0;
  const TColor previous = canvas->bkColour;
  canvas->bkColour = colour;
  return previous;
}

int DrawingClass::SetTextAlign(int align) {
  if (!canvas) return 0;
  const int previous = canvas->textAlign;
  canvas->textAlign = align;
  return previous;
}

int DrawingClass::SetRasterOp(int rop) {
  if (!canvas) return 0;
  const int previous = canvas->RasterOp();
  canvas->SetRasterOp(rop);
  return previous;
}

float DrawingClass::GetTextHeight(const QString& text) const {
  // The same fallback heights and widths that the canvas gives without fonts.
  if (!canvas) return 8.0f;
  return float(canvas->TextHeight(text));
}

float DrawingClass::GetTextWidth(const QString& text) const {
  if (!canvas) return 5.0f;
  return float(canvas->TextWidth(text));
}

void DrawingClass::DrawTextAt(float x, float y, const QString& text) {
  if (canvas) canvas->TextOut(TruncPixel(x), TruncPixel(y), text);
}

void DrawingClass::MoveTo(float x, float y) {
  if (canvas) canvas->MoveTo(TruncPixel(x), TruncPixel(y));
}

void DrawingClass::LineTo(float x, float y) {
  if (canvas) canvas->LineTo(TruncPixel(x), TruncPixel(y));
}

void DrawingClass::SetBrush(TColor colour, TBrushStyle style) {
  if (!canvas) return;
  // Changing the brush must not disturb an XOR mode or background mode in force.
  const int rop = canvas->RasterOp();
  const int bk = canvas->bkMode;
  canvas->brush.colour = colour;
  canvas->brush.style = style;
  canvas->bkMode = bk;
  canvas->SetRasterOp(rop);
}

void DrawingClass::SetPen(TColor colour, TPenStyle style, int penWidth) {
  if (!canvas) return;
  const int rop = canvas->RasterOp();
  const int bk = canvas->bkMode;
  // A monochrome printout gets black lines whatever colour was asked for; SetFontColour does the
  // same for text.
  if (printing && monochrome) colour = clBlack;
  canvas->pen.colour = colour;
  canvas->pen.style = style;
  canvas->pen.width = penWidth;
  canvas->bkMode = bk;
  canvas->SetRasterOp(rop);
}

void DrawingClass::SetFontColour(TColor colour) {
  if (!canvas) return;
  if (printing && monochrome) colour = clBlack;
  canvas->font.colour = colour;
}

void DrawingClass::ClearBackground(TColor colour) {
  // Paper is not painted, and the size to clear comes from the control, so one must be attached.
  // The brush keeps the clearing colour afterwards.
  if (!image || printing || !canvas) return;
  SetBrush(colour, bsSolid);
  canvas->FillRect(0, 0, image->ClientWidth(), image->ClientHeight());
}

// Draws the frame one pixel outside the given bounds. It ends where it began, and as each line
// leaves out its end pixel, the corners are drawn once.
void DrawingClass::DrawFrame(int left, int top, int right, int bottom) {
  if (!canvas) return;
  canvas->MoveTo(left - 1, bottom + 1);
  canvas->LineTo(left - 1, top - 1);
  canvas->LineTo(right + 1, top - 1);
  canvas->LineTo(right + 1, bottom + 1);
  canvas->LineTo(left - 1, bottom + 1);
}

void DrawingClass::SetCursor(int cursor) {
  // Sets the shape just when it differs, which spares the control needless changes while the mouse
  // moves.
  if (image && image->CursorShape() != cursor) image->SetCursorShape(cursor);
}

void DrawingClass::UpdateControl() {
  if (image) image->Repaint();
}

// Draws a line from the current position to (x, y) with a head of size s there.
void DrawingClass::ArrowTo(float x, float y, float s) {
  if (!canvas) return;
  // Read before LineTo, which moves the position to the tip.
  const float px = float(canvas->PenX());
  const float py = float(canvas->PenY());
  LineTo(x, y);
  float dx = x - px, dy = y - py;
  float a = 0.0f;
  if (dx == 0.0f) {
    a = dy == 0.0f ? 0.0f : (dy < 0.0f ? -1.5707964f : 1.5707964f);
  } else {
    a = float(std::atan2(double(dy), double(dx)));
  }
  const double c = std::cos(double(a)), sn = std::sin(double(a));
  // Turns (ox, oy) about (cx, cy) by the line's angle, so the head can be laid out as if the line
  // pointed along +x.
  auto turn = [&](float ox, float oy, float cx, float cy, float& rx, float& ry) {
    rx = float(cx + (ox - cx) * c - (oy - cy) * sn);
    ry = float(cy + (oy - cy) * c + (ox - cx) * sn);
  };
  float bx, by;
  // The head's base point lies s behind the tip and the barbs end 4s further back, s to either
  // side. An arrow pointing right to (100, 0) with s = 2 has barb ends (90, -2) and (90, 2).
  turn(x - s, y, x, y, bx, by);
  float ex, ey;
  turn(bx - 4 * s, by - s, bx, by, ex, ey);
  LineTo(ex, ey);
  turn(bx - 4 * s, by + s, bx, by, ex, ey);
  MoveTo(x, y);
  LineTo(ex, ey);
  // Leaves the position at the tip, so a following line continues from there.
  MoveTo(x, y);
}

void DrawingClass::DrawTransparentText(int x, int y, const QString& text, int below) {
  if (!canvas || text.isEmpty()) return;
  const int w = canvas->TextWidth(text);
  const int h = canvas->TextHeight(text);
  if (w <= 0 || h <= 0 || !HaveFonts()) return;
  // Normally the text is centred on x and its box ends 2 pixels below y. With below set, it starts
  // at x, one text height under y.
  int dx = w / 2;
  int dy = h - 2;
  if (below) {
    dx = 0;
    dy = -h;
  }
  const int left = x - dx;
  const int top = y - dy;
  // The glyph mask: text in black on white; every glyph pixel inverts the canvas.
  QImage mask(w, h, QImage::Format_RGB32);
  mask.fill(Qt::white);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    const QFont f = canvas->MakeFont();
    p.setFont(f);
    p.setPen(Qt::black);
    // Drawn at the ascent, so the tops of the glyphs fit inside the mask.
    p.drawText(QPoint(0, QFontMetrics(f, &mask).ascent()), text);
  }
  QImage* img = canvas->Image();
  if (!img) {
    canvas->TextOut(left, top, text);  // paper: plain text
    return;
  }
  // The pixels are written directly from here on, so a painter still open on the image must end
  // first.
  canvas->Flush();
  for (int j = 0; j < h; ++j) {
    const int cy = top + j;
    if (cy < 0 || cy >= img->height()) continue;
    const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(j));
    auto* row = reinterpret_cast<uint32_t*>(img->scanLine(cy));
    for (int i = 0; i < w; ++i) {
      const int cx = left + i;
      if (cx < 0 || cx >= img->width()) continue;
      // Anything not pure white in the mask belongs to a glyph. Inverting means that drawing the
      // same text again at the same place removes it.
      if ((m[i] & 0xFFFFFF) != 0xFFFFFF) row[cx] = 0xFF000000u | (~row[cx] & 0xFFFFFF);
    }
  }
}

// There is a single slot: a second SavePen before RestorePen overwrites the first. SaveBrush works
// the same way.
void DrawingClass::SavePen() {
  if (canvas) sparePen = canvas->pen;
}

void DrawingClass::RestorePen() {
  if (canvas) canvas->pen = sparePen;
}

void DrawingClass::SetPenMode(TPenMode mode) {
  if (canvas) canvas->pen.mode = mode;
}

void DrawingClass::SaveBrush() {
  if (canvas) spareBrush = canvas->brush;
}

void DrawingClass::RestoreBrush() {
  if (canvas) canvas->brush = spareBrush;
}

// Returns the colour read back after writing, which is what later comparisons of the pixel will
// see.
TColor DrawingClass::WritePixel(int x, int y, TColor colour) {
  if (!canvas) return colour;
  canvas->SetPixel(x, y, colour);
  return canvas->Pixel(x, y);
}

TColor DrawingClass::ReadPixel(int x, int y) const {
  if (!canvas) return clBlack;
  return canvas->Pixel(x, y);
}

// Sends each mark colour through a real pixel and keeps what comes back, so that comparing pixels
// with the table is exact. Pixel (10, 10) is overwritten and ends up holding the given colour.
// Without a canvas the table stays as it is.
TColor DrawingClass::MatchDeviceColours(TColor colour) {
  HandleMarkColours.selected = WritePixel(10, 10, HandleMarkColours.selected);
  HandleMarkColours.unselected = WritePixel(10, 10, HandleMarkColours.unselected);
  HandleMarkColours.none = WritePixel(10, 10, HandleMarkColours.none);
  return WritePixel(10, 10, colour);
}

// ---------------------------------------------------------------- markup text

namespace {

// State carried through one line of markup: closing colour tags return to baseColour, and penY
// moves with superscripts and subscripts.
struct MarkupTextState {
  TColor baseColour = clWhite;
  int startX = 0, startY = 0;
  int penX = 0, penY = 0;
  DrawCanvas* canvas = nullptr;
};

// 1-based position of pattern in text at or after start, 0 when absent.
int FindTextFrom(const QString& text, const QString& pattern, int start) {
  if (start < 1) start = 1;
  // Qt counts from 0, hence the shift by one in both directions; it leaves 0 free to mean absent.
  const int at = text.indexOf(pattern, start - 1);
  return at < 0 ? 0 : at + 1;
}

int ApplyMarkupTag(MarkupTextState& state, const QString& tag) {
  if (!state.canvas) return 0;
  DrawCanvas& c = *state.canvas;
  // 2 for a closing tag and 1 for all others, known or not. An unknown tag changes nothing, and
  // its text is not printed.
  const int result = tag.startsWith('/') ? 2 : 1;
  auto quarter = [&](const QString& t) { return c.TextHeight(t) / 4; };
  if (tag == "B") c.font.bold = true;
  else if (tag == "I") c.font.italic = true;
  else if (tag == "U") c.font.underline = true;
  else if (tag == "STRIKE") c.font.strikeOut = true;
  else if (tag == "/B") c.font.bold = false;
  else if (tag == "/I") c.font.italic = false;
  else if (tag == "/U") c.font.underline = false;
  else if (tag == "/STRIKE") c.font.strikeOut = false;
  else if (tag == "R") c.font.colour = clRed;
  else if (tag == "Y") c.font.colour = clYellow;
  else if (tag == "G") c.font.colour = clSilver;
  else if (tag == "W") c.font.colour = clWhite;
  else if (tag == "/R" || tag == "/Y" || tag == "/G" || tag == "/W" || tag == "/#") {
    // Colours do not nest: closing one returns to the colour the text began with, not to that of
    // an enclosing tag.
    c.font.colour = state.baseColour;
  } else if (tag.startsWith('#') && tag.size() >= 7) {
    // Six hexadecimal digits; anything else leaves the colour as it is.
    bool ok = false;
    // The digits are taken as the TColor number itself, without reordering its parts.
    const uint value = tag.mid(1, 6).toUInt(&ok, 16);
    if (ok) c.font.colour = TColor(value);
  } else if (tag == "SUP") {
    // One point smaller and up by a quarter of the line height; y grows downward, so raising the
    // text subtracts.
    c.font.pointSize -= 1;
    state.penY -= quarter(tag);
  } else if (tag == "/SUP") {
    c.font.pointSize += 1;
    state.penY += quarter(tag);
  } else if (tag == "SUB") {
    c.font.pointSize -= 1;
    state.penY += quarter(tag);
  } else if (tag == "/SUB") {
    c.font.pointSize += 1;
    state.penY -= quarter(tag);
  } else if (tag == "UP" || tag == "/DN") {
    // UP and DN change the size alone and leave the height of the text on the line unchanged.
    c.font.pointSize += 1;
  } else if (tag == "DN" || tag == "/UP") {
    c.font.pointSize -= 1;
  }
  return result;
}

int DrawMarkupLine(MarkupTextState& state, QString text, int alignment) {
  if (!state.canvas) return -1;
  DrawCanvas& c = *state.canvas;
  int advance = 0;
  int search = 1;
  auto write = [&](const QString& piece) {
    if (piece.isEmpty()) return;
    c.TextOut(state.penX + advance, state.penY, piece);
    const int w = c.TextWidth(piece);
    advance += (alignment & (TA_RIGHT | 4)) ? w / 2 : w;
  };
  while (!text.isEmpty()) {
    // Without an opening bracket, or with one that is not closed, the rest of the text is printed
    // as it stands.
    const int p1 = FindTextFrom(text, "<", search);
    if (p1 == 0) {
      write(text);
      break;
    }
    const int p2 = FindTextFrom(text, ">", search);
    if (p2 == 0) {
      write(text);
      break;
    }
    if (p2 < p1) {
      // A closing bracket that comes first is ordinary text. In "a>b<I>c" the search resumes after
      // it, and "a>b" is printed before the tag is applied.
      search = p2 + 1;
      continue;
    }
    // Positions count from 1 and mid from 0, so p1 points just behind the bracket. In "a<B>c" p1
    // is 2 and p2 is 4: the tag is "B", "a" is printed and "c" remains. Upper case makes the tags
    // case-insensitive.
    const QString tag = text.mid(p1, p2 - p1 - 1).toUpper();
    if (tag.isEmpty()) {
      // Empty brackets are no tag and are printed with the text before them.
      write(text.left(p2));
    } else {
      // The text before the tag must be written first, while the old font is still in force.
      write(text.left(p1 - 1));
      ApplyMarkupTag(state, tag);
    }
    text = text.mid(p2);
    // The text has been shortened, so earlier positions no longer apply.
    search = 1;
  }
  state.penX += advance;
  return state.penX;
}

}  // namespace

// Draws one line of tagged text and returns the x position reached, or -1 without a canvas. The
// caller's font supplies the starting style and the colour that closing tags return to.
int DrawMarkupText(DrawCanvas* canvas, int x, int y, const QString& text, int alignment) {
  if (!canvas) return -1;
  MarkupTextState state;
  state.canvas = canvas;
  state.baseColour = canvas->font.colour;
  state.startX = state.penX = x;
  state.startY = state.penY = y;
  const int savedAlign = canvas->textAlign;
  const CanvasFont savedFont = canvas->font;
  // The tags change the canvas's own font and alignment, so both are saved before this and put
  // back after the line.
  canvas->textAlign = alignment;
  const int result = DrawMarkupLine(state, text, alignment);
  canvas->textAlign = savedAlign;
  // Tags left open must not leak into later text on the canvas.
  canvas->font = savedFont;
  return result;
}
