/*
 * Draws four acoustic graphs with a QPainter: reverberation times over frequency, estimated decay
 * curves, the histogram of the traced rays, and the spatial response. Each paint function calls
 * BeginGraph, which saves the painter's state and sets the ink and font, then builds a Frame that
 * turns data values into pixels, and draws through that Frame until it restores the painter.
 * Clipping is on only while data is drawn, because labels, legends and titles lie outside the
 * plot. Titles come last, since their larger bold font would change the text heights that the
 * label spacing and the legend row are measured from.
 */
#include "analysis/acoustics/acoustic_graphs.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/spatial_response.h"
#include "common/geometry.h"
#include "common/random15.h"
#include "libraries/building_physics.h"

namespace {

// Position b here belongs to column b of the reverberation series and to entry k of the band
// legend, so the order must match theirs.
constexpr double kBandHz[kReverbBands] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

// Mixes each channel linearly and cuts off the fraction: f = 0 gives a, f = 1 gives b. White
// blended a quarter of the way to pure blue is (191, 191, 255). Keep f within 0 to 1, or a channel
// can leave the range QColor accepts.
QColor Blend(const QColor& a, const QColor& b, double f) {
  return QColor(int(a.red() + (b.red() - a.red()) * f), int(a.green() + (b.green() - a.green()) * f),
                int(a.blue() + (b.blue() - a.blue()) * f));
}

// The plot inside the area, with room for the labels.
struct Frame {
  QRectF plot;
  // The data values at the plot's edges: x0 left, x1 right, y0 bottom, y1 top. The two of a pair
  // must differ, because At divides by their difference.
  double x0, x1, y0, y1;
  // Linear in both directions. Painter y grows downwards, so larger values are subtracted from the
  // bottom edge. A value outside the range maps outside the plot, not to its edge, so callers clip
  // where that can happen.
  QPointF At(double x, double y) const {
    return {plot.left() + (x - x0) / (x1 - x0) * plot.width(), plot.bottom() - (y - y0) / (y1 - y0) * plot.height()};
  }
};

void Text(QPainter& p, const QPointF& at, const QString& text, Qt::Alignment align) {
  // The box starts centred on the point, and each alignment flag then moves the matching edge onto
  // it. The point is therefore the text's anchor: with AlignRight the text ends there, and the
  // centre flags need no move.
  QRectF r(at.x() - 200, at.y() - 20, 400, 40);
  if (align & Qt::AlignLeft) r.moveLeft(at.x());
  if (align & Qt::AlignRight) r.moveRight(at.x());
  if (align & Qt::AlignTop) r.moveTop(at.y());
  if (align & Qt::AlignBottom) r.moveBottom(at.y());
  p.drawText(r, int(align), text);
}

// The plot: the given one, or inside the area with room for the labels.
QRectF PlotIn(const QRect& area, const QRectF& plot, int below) {
  // A default QRectF has no size and so is not valid, which is how callers ask for the automatic
  // placement.
  if (plot.isValid()) return plot;
  // Leaves 50 pixels on the left, 20 on the right and 30 on top. The height taken off includes
  // those 30, so a value of 80 leaves 50 pixels under the plot for the axis labels and legend.
  return QRectF(area.left() + 50, area.top() + 30, area.width() - 70, area.height() - below);
}

// The legend row below the axis labels: in a window's margin, 2.5 text
// heights below the plot.
double LegendDrop(QPainter& p, const QRectF& plot) {
  return plot.isValid() ? 2.5 * QFontMetricsF(p.font()).height() : 40.0;
}

// The start of every graph: its ink on screen (white on black) or paper
// (black on white), the area cleared when the graph is drawn alone (no plot
// given), the 7-point font; the painter's state is saved for the end.
struct GraphInk {
  QColor background, line;
};
GraphInk BeginGraph(QPainter& p, const QRect& area, const QRectF& plot, bool printing, bool antialiased,
                    bool fill = true) {
  const GraphInk ink{printing ? QColor(Qt::white) : QColor(0, 0, 0), printing ? QColor(Qt::black) : QColor(Qt::white)};
  // Each paint function must reach its p.restore(), so don't return early between the two.
  p.save();
  if (antialiased) p.setRenderHint(QPainter::Antialiasing, true);
  if (fill && !plot.isValid()) p.fillRect(area, ink.background);
  QFont font = p.font();
  // Set before anything is measured: LinesPerLabel, ClearsTheTop and LegendDrop all read the
  // height of the painter's current font.
  font.setPointSizeF(7.0);
  p.setFont(font);
  return ink;
}

// How many grid lines go to one level label: every line while the lines
// stand a text height apart, else every second, third ... so that in a short
// graph window no two labels run into each other.
int LinesPerLabel(QPainter& p, double spacingPx) {
  const double h = QFontMetricsF(p.font()).height();
  return spacingPx >= h ? 1 : int(std::ceil(h / std::max(spacingPx, 1e-3)));
}

// Whether a level label at this height clears the unit label at the top.
bool ClearsTheTop(QPainter& p, const QPointF& at, const QPointF& top) {
  return at.y() - top.y() >= QFontMetricsF(p.font()).height();
}

}  // namespace

void PaintReverbGraph(QPainter& p, const QRect& area, const ReverbGraphData& d) {
  const auto [background, line] = BeginGraph(p, area, d.plot, d.printing, true);
  const QColor grid = QColor(128, 128, 128);
  // Frame is linear, so frequencies pass through LogFrequencyScale here and again at every point
  // plotted; a raw hertz value would land in the wrong place. The top is at least 1 ms, so the
  // level range can't be empty.
  Frame f{PlotIn(area, d.plot, 90),
          LogFrequencyScale(50.0f), LogFrequencyScale(20000.0f), 0.0, std::max(d.maximumMs, 1.0)};
  // The optimum band between speech and music, softer strips beside it.
  if (d.speechOptimumMs > 0.0 && d.musicOptimumMs > 0.0) {
    const QColor blue(0, 0, 255);
    // The side strips are a fifth of the band's width. With speech at 600 ms and music at 1100 ms,
    // w is 100, so the strips cover 500 to 600 and 1100 to 1200.
    const double s = d.speechOptimumMs, m = d.musicOptimumMs, w = 0.2 * (m - s);
    auto band = [&](double lo, double hi, double share) {
      // Normalized because the corners come out swapped if the music optimum is below the speech
      // optimum.
      p.fillRect(QRectF(f.At(f.x0, hi), f.At(f.x1, lo)).normalized(), Blend(background, blue, share));
    };
    // The optimum times aren't limited to maximumMs, so the band could otherwise run out over the
    // title.
    p.setClipRect(f.plot);
    band(s, m, 0.25);
    band(m, m + w, 0.125);
    band(s - w, s, 0.125);
    p.setClipping(false);
    p.setPen(line);
    // This label stands on the lower edge and the next hangs from the upper one, so both lie
    // inside the band when music is the longer time.
    Text(p, f.At(f.x0, s), "  Speech", Qt::AlignLeft | Qt::AlignBottom);
    Text(p, f.At(f.x1, m), "Music  ", Qt::AlignRight | Qt::AlignTop);
  }
  // Grid and labels.
  QPen dotted(grid, 1, Qt::DotLine);
  const int perLabel = LinesPerLabel(p, f.plot.height() * 0.1);
  // Only the nine inner lines; the frame drawn later forms the top and bottom.
  for (int i = 1; i < 10; ++i) {
    const double y = f.y1 * 0.1 * i;
    p.setPen(dotted);
    p.drawLine(f.At(f.x0, y), f.At(f.x1, y));
    p.setPen(line);
    if (i % perLabel == 0 && ClearsTheTop(p, f.At(f.x0, y), f.At(f.x0, f.y1)))
      Text(p, f.At(f.x0, y) - QPointF(4, 0), QString::number(y, 'f', 0) + " ", Qt::AlignRight | Qt::AlignVCenter);
  }
  // The top of the axis carries the unit in place of a number, which is why the loop drops labels
  // that come too close to it.
  Text(p, f.At(f.x0, f.y1) - QPointF(4, 0), "ms ", Qt::AlignRight | Qt::AlignVCenter);
  // The step grows with the decade: 50, 60 ... 100, 200 ... 1000, 2000 ... 10000, 20000. All are
  // whole numbers that a double holds exactly, so the == tests for the labelled lines work.
  for (double hz = 50; hz <= 20000; hz += hz < 100 ? 10 : hz < 1000 ? 100 : hz < 10000 ? 1000 : 10000) {
    const double x = LogFrequencyScale(float(hz));
    p.setPen(dotted);
    p.drawLine(f.At(x, f.y0), f.At(x, f.y1));
    if (hz == 100 || hz == 1000 || hz == 10000) {
      p.setPen(line);
      Text(p, f.At(x, f.y0) + QPointF(0, 4),
           hz < 1000 ? QString::number(hz, 'f', 0) + "Hz" : QString::number(hz * 0.001, 'f', 0) + "kHz",
           Qt::AlignHCenter | Qt::AlignTop);
    }
  }
  p.setPen(QPen(line, 1));
  p.drawRect(QRectF(f.At(f.x0, f.y1), f.At(f.x1, f.y0)));
  // The curves.
  static const QColor kColours[3] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0)};
  static const char* const kNames[3] = {"Sabine", "Norris-Eyring", "Millington-Sette"};
  for (int c = 0; c < 3; ++c) {
    if (d.curves == 1 && c != 1) continue;
    QPen pen;
    if (d.allAlgorithms) {
      pen = QPen(kColours[c], c == d.emphasised ? 3 : 1);
    } else {
      // One colour for all the curves, told apart by line style: dashed for empty, solid and wide
      // for the chosen occupancy, dotted for full. The clamp keeps the formula inside the colour
      // table.
      pen = QPen(kColours[std::clamp(d.formula, 0, 2)], c == 1 ? 3 : 1, c == 0 ? Qt::DashLine : c == 2 ? Qt::DotLine : Qt::SolidLine);
    }
    p.setPen(pen);
    QPolygonF curve;
    // No clip is set here, so a value above the top of the axis is drawn above the plot; maximumMs
    // has to cover the series.
    for (int b = 0; b < kReverbBands; ++b) curve << f.At(LogFrequencyScale(float(kBandHz[b])), d.series[c][b]);
    p.drawPolyline(curve);
    if (d.stored) {
      QPen marks = pen;
      // A dashed or dotted pen would break up the short strokes of the crosses.
      marks.setStyle(Qt::SolidLine);
      p.setPen(marks);
      QPointF last;
      for (int b = 0; b < kReverbBands; ++b) {
        const QPointF at = f.At(LogFrequencyScale(float(kBandHz[b])), d.storedSeries[c][b]);
        p.drawLine(at + QPointF(-3, -3), at + QPointF(3, 3));
        p.drawLine(at + QPointF(-3, 3), at + QPointF(3, -3));
        // Nine dots at tenths of the way from the previous cross; the first band has no
        // predecessor.
        if (b > 0)
          for (int k = 1; k < 10; ++k) p.drawPoint(last + (at - last) * (k / 10.0));
        last = at;
      }
      // Back to the curve's own style, because the legend sample below is drawn with it.
      p.setPen(pen);
    }
    // The legend below the frequency labels.
    const double h = f.plot.width() / 9.0;
    // In a plot 450 pixels wide h is 50, so the entries start at 0, 65 and 130 and their samples
    // are 30 long.
    const QPointF at(f.plot.left() + h * c * 1.3, f.plot.bottom() + LegendDrop(p, d.plot));
    p.drawLine(at, at + QPointF(h * 0.6, 0));
    p.setPen(line);
    const QString label = d.allAlgorithms ? kNames[c]
                          : c == 0        ? QString("Empty")
                          : c == 2        ? QString("Full")
                                          : QString("%1% Full").arg(d.percentageFull);
    Text(p, at + QPointF(0, -2), label, Qt::AlignLeft | Qt::AlignBottom);
  }
  // Changed only after the last LegendDrop call, which depends on the smaller font.
  QFont font = p.font();
  font.setPointSizeF(8.0);
  font.setBold(true);
  p.setFont(font);
  p.setPen(line);
  Text(p, f.At(f.x0, f.y1) - QPointF(0, 4), "STATISTICAL REVERBERATION TIME", Qt::AlignLeft | Qt::AlignBottom);
  Text(p, f.At(f.x1, f.y1) - QPointF(0, 4), d.zone, Qt::AlignRight | Qt::AlignBottom);
  p.restore();
}

namespace {

// The level axis, time axis and frame of the response graphs (45, 46, 47).
void ResponseAxes(QPainter& p, const Frame& f, double step, const QColor& line) {
  const QPen dotted(QColor(128, 128, 128), 1, Qt::DotLine);
  // The pixel distance between two level lines, from the step's share of the level range.
  const int perLabel = LinesPerLabel(p, step / (f.y1 - f.y0) * f.plot.height());
  int i = 0;
  // Stops short of the top, where the unit label goes; the small margin absorbs the rounding that
  // builds up from adding the step repeatedly.
  for (double y = f.y0; y < f.y1 - 1e-6; y += step, ++i) {
    p.setPen(dotted);
    p.drawLine(f.At(f.x0, y), f.At(f.x1, y));
    p.setPen(line);
    p.drawLine(f.At(f.x0, y), f.At(f.x0, y) - QPointF(4, 0));
    if (i % perLabel == 0 && ClearsTheTop(p, f.At(f.x0, y), f.At(f.x0, f.y1)))
      Text(p, f.At(f.x0, y) - QPointF(5, 0), QString::number(y, 'f', 0) + " ", Qt::AlignRight | Qt::AlignVCenter);
  }
  Text(p, f.At(f.x0, f.y1) - QPointF(4, 0), "dB ", Qt::AlignRight | Qt::AlignVCenter);
  const double r = f.x1;
  // About a tenth of the time range, rounded with a step of 10 ms, or 100 ms above 2000 ms. The
  // lower limit of 1 keeps the loop below moving if a short range rounds to 0.
  const double t = std::max(1.0, double(RoundToStep(float(r * 0.1), r > 2000 ? 100.0f : 10.0f)));
  // Counts from 0, so the frame's x0 must be 0. The margin lets a line that falls exactly on the
  // end of the range still be drawn.
  for (double x = 0.0; x <= r + 1e-6; x += t) {
    p.setPen(dotted);
    p.drawLine(f.At(x, f.y0), f.At(x, f.y1));
    p.setPen(line);
    p.drawLine(f.At(x, f.y0), f.At(x, f.y0) + QPointF(0, 4));
    Text(p, f.At(x, f.y0) + QPointF(0, 5),
         r >= 2000 ? QString::number(x * 0.001, 'f', 1) + "s" : QString::number(x, 'f', 0) + "ms",
         Qt::AlignHCenter | Qt::AlignTop);
  }
  p.setPen(QPen(line, 1));
  p.drawRect(QRectF(f.At(f.x0, f.y1), f.At(f.x1, f.y0)));
  // Marks the 60 dB fall on deeper graphs; with a floor of exactly -60 it would coincide with the
  // bottom edge.
  if (f.y0 < -60.0) {
    p.setPen(QPen(line, 1, Qt::DashLine));
    p.drawLine(f.At(f.x0, -60.0), f.At(f.x1, -60.0));
  }
}

// The level step of the decay graphs (46 and 47) for a floor of B dB.
double DecayLevelStep(double floor) { return floor >= -60 ? 6.0 : floor > -100 ? 10.0 : -floor * 0.1; }

// The nine bands' pale colours, drawn from the store's colour seed: the
// curves and their legend get the same ones.
std::vector<QColor> PaleBandColours(int seed) {
  // Created anew on every call, so the same seed repeats the same colours at each repaint.
  Random15 random{uint32_t(seed)};
  // A fraction of 0.5 gives 155. The base of 55 keeps the colours away from black.
  auto channel = [&random] { return int(55.0f + 200.0f * random.NextFraction()); };
  std::vector<QColor> colours;
  for (int k = 0; k < kOctaveBands; ++k) {
    // Drawn into variables first, because declarators are evaluated in order while the order of
    // function arguments is unspecified; calling channel() inside emplace_back could swap the
    // channels between compilers.
    const int r = channel(), g = channel(), b = channel();
    colours.emplace_back(r, g, b);
  }
  return colours;
}

// The legend row of the nine band frequencies below the time labels, in
// units h = R / 35: entry k a segment of 2h from L + 3h k.
void BandLegend(QPainter& p, const Frame& f, const QRectF& plot, const std::vector<QColor>& colours, int band,
                const QColor& line) {
  // The ninth entry starts at 24h and its line ends at 26h, which leaves room for its text within
  // the 35h of the plot.
  const double h = f.plot.width() / 35.0;
  const double y = f.plot.bottom() + LegendDrop(p, plot);
  for (int k = 0; k < kOctaveBands; ++k) {
    const QPointF at(f.plot.left() + 3.0 * h * k, y);
    p.setPen(QPen(colours[size_t(k)], k == band ? 3 : 1));
    p.drawLine(at, at + QPointF(2.0 * h, 0));
    p.setPen(line);
    Text(p, at + QPointF(0, -2), QString::asprintf("%0.0fHz", kBandHz[k]), Qt::AlignLeft | Qt::AlignBottom);
  }
}

}  // namespace

void PaintDecayGraph(QPainter& p, const QRect& area, const DecayGraphData& d) {
  const auto [background, line] = BeginGraph(p, area, d.plot, d.printing, true);
  const double range = d.estimate && d.estimate->timeRangeMs > 0 ? d.estimate->timeRangeMs : 1000.0;
  // An explicit range wins, then the estimate's own, then 1000 ms, so the axes can be drawn before
  // there is an estimate.
  const double shown = d.timeRangeMs > 0.0 ? d.timeRangeMs : range;
  // A floor of 0 or above would leave no level range below the 0 dB top, so -60 replaces it.
  const double floor = d.floorDb < 0.0 ? d.floorDb : -60.0;
  Frame f{PlotIn(area, d.plot, 80), 0.0, shown, floor, 0.0};
  ResponseAxes(p, f, DecayLevelStep(floor), line);
  if (d.estimate && !d.estimate->curves.empty()) {
    const std::vector<QColor> colours = PaleBandColours(d.colourSeed);
    // The last point of a curve may lie below the floor, and the clip cuts the line at the bottom
    // edge.
    p.setClipRect(f.plot);
    for (int k = 0; k < kOctaveBands; ++k) {
      p.setPen(QPen(colours[size_t(k)], k == d.band ? 3 : 1));
      // From 0 dB at the start through the hundred points; the curve ends at
      // a rise of more than 1 dB (the tail of too few samples, not drawn) or
      // below the floor (drawn).
      QPolygonF curve;
      curve << f.At(0.0, 0.0);
      double previous = 0.0;
      for (int j = 0; j < kDecayCurvePoints; ++j) {
        const double l = d.estimate->Curve(j, k);
        if (j > 0 && l > previous + 1.0) break;
        curve << f.At(j * shown / kDecayCurvePoints, l);
        // Tested after the point is added, so the line reaches the bottom edge instead of ending
        // above it.
        if (l < floor) break;
        previous = l;
      }
      p.drawPolyline(curve);
    }
    p.setClipping(false);
    BandLegend(p, f, d.plot, colours, d.band, line);
  }
  QFont font = p.font();
  font.setPointSizeF(8.0);
  font.setBold(true);
  p.setFont(font);
  p.setPen(line);
  Text(p, f.At(f.x0, f.y1) - QPointF(0, 4), "ESTIMATED DECAY", Qt::AlignLeft | Qt::AlignBottom);
  if (const QString title = DecayGraphTitle(d); !title.isEmpty())
    Text(p, f.At(f.x1, f.y1) - QPointF(0, 4), title, Qt::AlignRight | Qt::AlignBottom);
  p.restore();
}

QString DecayGraphTitle(const DecayGraphData& d) {
  // Also covers a missing estimate, so the line below may read its depth when the caller gives
  // none.
  if (!d.estimate || d.estimate->rays <= 0) return {};
  return QString("Points: %1 (%2 Reflections)").arg(d.points).arg(d.depth > 0 ? d.depth : d.estimate->depth);
}

namespace {

// Leaves the bold font and the pen set on the painter; call it last, just before the restore.
void Titles(QPainter& p, const Frame& f, const QString& left, const QString& right, const QColor& line) {
  QFont font = p.font();
  font.setPointSizeF(8.0);
  font.setBold(true);
  p.setFont(font);
  p.setPen(line);
  Text(p, f.At(f.x0, f.y1) - QPointF(0, 4), left, Qt::AlignLeft | Qt::AlignBottom);
  Text(p, f.At(f.x1, f.y1) - QPointF(0, 4), right, Qt::AlignRight | Qt::AlignBottom);
}

// A TColor holds red in its lowest byte, then green, then blue, so 0x0000FF is pure red.
QColor FromTColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

void PaintHistogramGraph(QPainter& p, const QRect& area, const HistogramGraphData& d) {
  const auto [background, line] = BeginGraph(p, area, d.plot, d.printing, false);
  const double floor = d.floorDb < 0.0 ? d.floorDb : -60.0;
  const double r = d.timeMs > 0.0 ? d.timeMs : 10.0;
  Frame f{PlotIn(area, d.plot, 80), 0.0, r, floor, 0.0};
  // The cells, the fullest at full colour, the faintest at a tenth.
  if (d.histogram && d.histogram->maximum > 0.0f) {
    const double top = d.histogram->maximum;
    // A floor of -60 over 24 bins makes rows of 2.5 dB; row 0 rests on the floor and row 23
    // touches 0 dB.
    const double rowDb = -floor / kHistogramLevelBins;
    for (int i = 0; i < kHistogramTimeBins; ++i)
      for (int j = 0; j < kHistogramLevelBins; ++j) {
        const double v = d.histogram->Cell(i, j);
        if (v <= 0.0) continue;
        const double x0 = i * r / kHistogramTimeBins, x1 = (i + 1) * r / kHistogramTimeBins;
        const double y0 = floor + j * rowDb, y1 = floor + (j + 1) * rowDb;
        QColor cell = d.printing ? QColor(Qt::black) : QColor(255, 255, 0);
        // The class colour is looked up in steps of 5 dB and 10 ms from the cell's lower left
        // corner: -30 dB at 40 ms asks for 6 and 4. Print keeps to shades of black.
        if (d.relative && !d.printing)
          cell = FromTColor(RayClassColourAt(int(std::lround(y0 * -0.2)), int(std::lround(x0 * 0.1))));
        QRectF box(f.At(x0, y1), f.At(x1, y0));
        if (j == kHistogramLevelBins - 1) box.setTop(box.top() - 1);
        // The tenth added keeps sparse cells visible: with a top of 100, a cell of 50 gets 0.45 +
        // 0.1 = 0.55 of the colour.
        p.fillRect(box.normalized(), Blend(background, cell, v * 0.9 / top + 0.1));
      }
  }
  const double step = floor >= -80 ? 6.0 : floor >= -160 ? 10.0 : 20.0;
  // Drawn after the cells, which would otherwise cover the grid lines.
  ResponseAxes(p, f, step, line);
  // The fitted lines, from where they cross the top (or the left) to the bottom (or the right).
  auto fit = [&](double slope, double intercept, const QColor& colour) {
    // Only a falling line is drawn. This also prevents a division by zero below, and the negated
    // test rejects NaN too.
    if (!(slope < -0.00001)) return;
    // With a slope of -0.06 dB/ms and an intercept of -3, the line meets 0 dB at -50 ms, so it
    // starts at the left edge; it meets -60 dB at 950 ms, so a 100 ms graph ends it at the right
    // edge.
    const double xa = std::max(f.x0, (f.y1 - intercept) / slope);
    const double xb = std::min(f.x1, (f.y0 - intercept) / slope);
    if (xb <= xa) return;
    p.setPen(QPen(colour, 1, Qt::DashLine));
    p.drawLine(f.At(xa, slope * xa + intercept), f.At(xb, slope * xb + intercept));
  };
  const RayManagementClass* s = d.store;
  if (s) {
    p.setClipRect(f.plot);
    fit(s->results.edtSlope, s->results.edtIntercept, QColor(0, 0, 255));
    fit(s->results.rtSlope, s->results.rtIntercept, QColor(255, 0, 0));
    // The selected ray's steps.
    if (s->IsValidRay(s->selectedRay)) {
      const RayRecord& ray = s->Ray(s->selectedRay);
      p.setPen(QPen(QColor(255, 0, 0), 1));
      QPolygonF steps;
      double level = 0.0;
      steps << f.At(0.0, level);
      for (int n = ray.firstNode; n < ray.endNode && s->IsValidNode(n); ++n) {
        const RayNode& node = s->Node(n);
        // Each node adds two points, so the order around the level update matters. A first node at
        // 12 ms reflecting -4 dB gives (0, 0), (12, 0), (12, -4): a flat run, then a drop.
        steps << f.At(node.time, level);  // the level holds until the next reflection
        level = node.GetReflectedLevel();
        steps << f.At(node.time, level);
      }
      p.drawPolyline(steps);
    }
    p.setClipping(false);
  }
  // The legend row below the time labels.
  const double h = f.plot.width() / 35.0;
  const double y = f.plot.bottom() + LegendDrop(p, d.plot);
  p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DashLine));
  p.drawLine(QPointF(f.plot.left(), y), QPointF(f.plot.left() + 6 * h, y));
  p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
  // The fixed 110 pixels make room for the first entry's text, whose width doesn't shrink with the
  // plot as h does.
  p.drawLine(QPointF(f.plot.left() + 7 * h + 110, y), QPointF(f.plot.left() + 13 * h + 110, y));
  p.setPen(line);
  Text(p, QPointF(f.plot.left(), y - 2), "Early Decay Time (10dB)", Qt::AlignLeft | Qt::AlignBottom);
  Text(p, QPointF(f.plot.left() + 7 * h + 110, y - 2), "Reverberation Time (60dB)", Qt::AlignLeft | Qt::AlignBottom);
  Titles(p, f, QString("EXISTING SOUND RAYS - ") + (d.relative ? "Relative Levels" : "Absolute Levels"),
         s ? QString("Rays: %1 (%2 Reflections)").arg(s->GetCount()).arg(s->maxReflections) : QString(), line);
  p.restore();
}

void PaintSpatialGraph(QPainter& p, const QRect& area, const SpatialGraphData& d) {
  // Without the axes only the curve is drawn, over what the picture holds.
  const auto [background, line] = BeginGraph(p, area, d.plot, d.printing, false, d.axes);
  const double floor = d.floorDb < 0.0 ? d.floorDb : -60.0;
  const double r = d.timeMs > 0.0 ? d.timeMs : 200.0;
  Frame f{PlotIn(area, d.plot, 80), 0.0, r, floor, 0.0};
  if (d.axes) ResponseAxes(p, f, DecayLevelStep(floor), line);
  double total = 0.0;
  for (double e : d.binEnergy) total += e;
  // Without any energy there is no ratio to form, and only the axes appear.
  if (total > 0.0) {
    p.setClipRect(f.plot);
    p.setPen(QPen(d.colour.isValid() ? d.colour : QColor::fromHsv(200, 120, 255), 2));
    // The curve shows the energy still to come at the start of each bin. Bins of 90, 9 and 1 give
    // levels of 0, -10 and -20 dB.
    double remaining = total, previous = 0.0;
    QPointF last = f.At(0.0, 0.0);
    // A shorter list draws a shorter curve; entries past kSpatialBins add to the total but aren't
    // plotted.
    const int n = int(std::min<size_t>(d.binEnergy.size(), kSpatialBins));
    for (int i = 0; i < n; ++i) {
      const double ratio = remaining / total;
      // Once nothing remains, 0 stands in for the logarithm of zero; the test on remaining below
      // keeps that point from being drawn.
      const double level = ratio > 0.0 ? 10.0 * std::log10(ratio) : 0.0;
      // Ends the curve before a fall of more than 20 dB in one bin, such as the plunge when only a
      // rounding remnant is left.
      if (i > 0 && level < previous - 20.0) break;
      const QPointF at = f.At(i * r / kSpatialBins, level);
      if (i > 0 && remaining > 0.0) p.drawLine(last, at);
      last = at;
      previous = level;
      // Subtracted after the point is placed, so that bin 0 starts at 0 dB.
      remaining -= d.binEnergy[size_t(i)];
    }
    p.setClipping(false);
  }
  if (d.axes) {
    BandLegend(p, f, d.plot, PaleBandColours(d.colourSeed), d.band, line);
    Titles(p, f, "SPATIAL RESPONSE", QString("Points: %1 (%2 Reflections)").arg(d.points).arg(d.reflections), line);
  }
  p.restore();
}
