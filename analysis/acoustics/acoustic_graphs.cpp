#include "analysis/acoustics/acoustic_graphs.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "libraries/building_physics.h"

namespace {

constexpr double kBandHz[kReverbBands] = {63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};

QColor Blend(const QColor& a, const QColor& b, double f) {
  return QColor(int(a.red() + (b.red() - a.red()) * f), int(a.green() + (b.green() - a.green()) * f),
                int(a.blue() + (b.blue() - a.blue()) * f));
}

// The plot inside the area, with room for the labels.
struct Frame {
  QRectF plot;
  double x0, x1, y0, y1;
  QPointF At(double x, double y) const {
    return {plot.left() + (x - x0) / (x1 - x0) * plot.width(), plot.bottom() - (y - y0) / (y1 - y0) * plot.height()};
  }
};

void Text(QPainter& p, const QPointF& at, const QString& text, Qt::Alignment align) {
  QRectF r(at.x() - 200, at.y() - 20, 400, 40);
  if (align & Qt::AlignLeft) r.moveLeft(at.x());
  if (align & Qt::AlignRight) r.moveRight(at.x());
  if (align & Qt::AlignTop) r.moveTop(at.y());
  if (align & Qt::AlignBottom) r.moveBottom(at.y());
  p.drawText(r, int(align), text);
}

}  // namespace

void PaintReverbGraph(QPainter& p, const QRect& area, const ReverbGraphData& d) {
  const QColor background = d.printing ? Qt::white : QColor(0, 0, 0);
  const QColor line = d.printing ? Qt::black : Qt::white;
  const QColor grid = QColor(128, 128, 128);
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(area, background);
  QFont font = p.font();
  font.setPointSizeF(7.0);
  p.setFont(font);
  Frame f{QRectF(area.left() + 50, area.top() + 30, area.width() - 70, area.height() - 90),
          LogFrequencyScale(50.0f), LogFrequencyScale(20000.0f), 0.0, std::max(d.maximumMs, 1.0)};
  // The optimum band between speech and music, softer strips beside it.
  if (d.speechOptimumMs > 0.0 && d.musicOptimumMs > 0.0) {
    const QColor blue(0, 0, 255);
    const double s = d.speechOptimumMs, m = d.musicOptimumMs, w = 0.2 * (m - s);
    auto band = [&](double lo, double hi, double share) {
      p.fillRect(QRectF(f.At(f.x0, hi), f.At(f.x1, lo)).normalized(), Blend(background, blue, share));
    };
    p.setClipRect(f.plot);
    band(s, m, 0.25);
    band(m, m + w, 0.125);
    band(s - w, s, 0.125);
    p.setClipping(false);
    p.setPen(line);
    Text(p, f.At(f.x0, s), "  Speech", Qt::AlignLeft | Qt::AlignBottom);
    Text(p, f.At(f.x1, m), "Music  ", Qt::AlignRight | Qt::AlignTop);
  }
  // Grid and labels.
  QPen dotted(grid, 1, Qt::DotLine);
  for (int i = 1; i < 10; ++i) {
    const double y = f.y1 * 0.1 * i;
    p.setPen(dotted);
    p.drawLine(f.At(f.x0, y), f.At(f.x1, y));
    p.setPen(line);
    Text(p, f.At(f.x0, y) - QPointF(4, 0), QString::number(y, 'f', 0) + " ", Qt::AlignRight | Qt::AlignVCenter);
  }
  Text(p, f.At(f.x0, f.y1) - QPointF(4, 0), "ms ", Qt::AlignRight | Qt::AlignVCenter);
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
      pen = QPen(kColours[std::clamp(d.formula, 0, 2)], c == 1 ? 3 : 1, c == 0 ? Qt::DashLine : c == 2 ? Qt::DotLine : Qt::SolidLine);
    }
    p.setPen(pen);
    QPolygonF curve;
    for (int b = 0; b < kReverbBands; ++b) curve << f.At(LogFrequencyScale(float(kBandHz[b])), d.series[c][b]);
    p.drawPolyline(curve);
    // The legend below the frequency labels.
    const double h = f.plot.width() / 9.0;
    const QPointF at(f.plot.left() + h * c * 1.3, f.plot.bottom() + 40);
    p.drawLine(at, at + QPointF(h * 0.6, 0));
    p.setPen(line);
    const QString label = d.allAlgorithms ? kNames[c]
                          : c == 0        ? QString("Empty")
                          : c == 2        ? QString("Full")
                                          : QString("%1% Full").arg(d.percentageFull);
    Text(p, at + QPointF(0, -2), label, Qt::AlignLeft | Qt::AlignBottom);
  }
  font.setPointSizeF(8.0);
  font.setBold(true);
  p.setFont(font);
  p.setPen(line);
  Text(p, f.At(f.x0, f.y1) - QPointF(0, 4), "STATISTICAL REVERBERATION TIME", Qt::AlignLeft | Qt::AlignBottom);
  Text(p, f.At(f.x1, f.y1) - QPointF(0, 4), d.zone, Qt::AlignRight | Qt::AlignBottom);
  p.restore();
}

void PaintDecayGraph(QPainter& p, const QRect& area, const DecayGraphData& d) {
  const QColor background = d.printing ? Qt::white : QColor(0, 0, 0);
  const QColor line = d.printing ? Qt::black : Qt::white;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(area, background);
  QFont font = p.font();
  font.setPointSizeF(7.0);
  p.setFont(font);
  const double range = d.estimate && d.estimate->timeRangeMs > 0 ? d.estimate->timeRangeMs : 1000.0;
  const double shown = range * kDecayCurvePoints / kDecaySteps;
  Frame f{QRectF(area.left() + 50, area.top() + 30, area.width() - 70, area.height() - 80), 0.0, shown, d.floorDb, 0.0};
  QPen dotted(QColor(128, 128, 128), 1, Qt::DotLine);
  for (double y = 0.0; y >= d.floorDb; y -= 5.0) {
    p.setPen(dotted);
    p.drawLine(f.At(f.x0, y), f.At(f.x1, y));
    p.setPen(line);
    Text(p, f.At(f.x0, y) - QPointF(4, 0), QString::number(y, 'f', 0) + " ", Qt::AlignRight | Qt::AlignVCenter);
  }
  for (int i = 0; i <= 10; ++i) {
    const double x = shown * 0.1 * i;
    p.setPen(dotted);
    p.drawLine(f.At(x, f.y0), f.At(x, f.y1));
    p.setPen(line);
    Text(p, f.At(x, f.y0) + QPointF(0, 4), QString::number(x, 'f', 0), Qt::AlignHCenter | Qt::AlignTop);
  }
  Text(p, f.At(f.x1, f.y0) + QPointF(0, 18), "ms", Qt::AlignRight | Qt::AlignTop);
  Text(p, f.At(f.x0, f.y1) - QPointF(4, 0), "dB ", Qt::AlignRight | Qt::AlignBottom);
  p.setPen(QPen(line, 1));
  p.drawRect(QRectF(f.At(f.x0, f.y1), f.At(f.x1, f.y0)));
  if (d.estimate && !d.estimate->curves.empty()) {
    p.setClipRect(f.plot);
    for (int k = 0; k < kOctaveBands; ++k) {
      const QColor colour = QColor::fromHsv(k * 300 / 8, 200, 255);
      p.setPen(QPen(colour, k == d.band ? 3 : 1));
      QPolygonF curve;
      for (int j = 0; j < kDecayCurvePoints; ++j) {
        const double l = d.estimate->Curve(j, k);
        if (l < d.floorDb - 10) break;
        curve << f.At(j * d.estimate->StepMs(), l);
      }
      p.drawPolyline(curve);
    }
    p.setClipping(false);
    for (int k = 0; k < kOctaveBands; ++k) {
      const QPointF at(f.plot.left() + f.plot.width() / 9.0 * k, f.plot.bottom() + 40);
      p.setPen(QPen(QColor::fromHsv(k * 300 / 8, 200, 255), k == d.band ? 3 : 1));
      p.drawLine(at, at + QPointF(f.plot.width() / 18.0, 0));
      p.setPen(line);
      Text(p, at + QPointF(0, -2), OctaveBandName(k), Qt::AlignLeft | Qt::AlignBottom);
    }
  }
  font.setPointSizeF(8.0);
  font.setBold(true);
  p.setFont(font);
  p.setPen(line);
  Text(p, f.At(f.x0, f.y1) - QPointF(0, 4), "ESTIMATED DECAY", Qt::AlignLeft | Qt::AlignBottom);
  p.restore();
}
