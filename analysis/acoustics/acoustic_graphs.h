#pragma once
// The acoustic graphs of the results window as pictures: the reverberation
// times over a logarithmic frequency axis with the optimum band for speech
// and music (graph code 40), and the estimated decay curves of the nine
// octave bands (graph code 46). Drawn with a painter on any paint device,
// so the results window, a saved picture and a printout share them.
#include <QColor>
#include <QRect>
#include <QString>

#include <vector>

#include "analysis/acoustics/acoustic_response.h"
#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/reverberation.h"

class QPainter;

struct ReverbGraphData {
  double series[3][kReverbBands] = {};  // ms
  int curves = 3;             // 1: only the middle series (the selected formula)
  bool allAlgorithms = true;  // labels Sabine / Norris-Eyring / Millington-Sette, else Empty / n% Full / Full
  int emphasised = 0;         // the curve drawn wide
  int formula = kSabine;      // the colour of every curve in the occupancy modes
  int percentageFull = 50;
  double speechOptimumMs = 0.0, musicOptimumMs = 0.0;
  double maximumMs = 1000.0;
  // The stored comparison: each drawn curve's counterpart as crosses at
  // the bands and points between them.
  bool stored = false;
  double storedSeries[3][kReverbBands] = {};
  QString zone;  // the right title: the zone, or "(As per traced rays)"
  bool printing = false;
  // The plot's place when a window's view decides it (zoomed or moved);
  // empty: inside the area with room for the labels, on a filled background.
  QRectF plot;
};
void PaintReverbGraph(QPainter& p, const QRect& area, const ReverbGraphData& data);

struct DecayGraphData {
  const DecayEstimate* estimate = nullptr;
  int band = 4;  // drawn wide
  double floorDb = -60.0;
  bool printing = false;
  double timeRangeMs = 0.0;  // the x axis; 0: the estimate's
  // The right title "Points: n (d Reflections)": the points the report
  // counts (the store's reflection count over the nine bands) and the
  // trace depth (0: the estimate's).
  int points = 0;
  int depth = 0;
  int colourSeed = 7700;     // the bands' pale colours
  QRectF plot;
};
void PaintDecayGraph(QPainter& p, const QRect& area, const DecayGraphData& data);
// The decay graph's right title; empty before an estimate.
QString DecayGraphTitle(const DecayGraphData& data);

// The existing rays' histogram (graph code 45): per time step and level bin
// a cell blended from the background towards yellow (or the ray class's
// colour with relative levels) by its share, the fitted early-decay (blue)
// and reverberation (red) lines, and the selected ray's steps in red.
struct HistogramGraphData {
  const ResponseHistogram* histogram = nullptr;
  const RayManagementClass* store = nullptr;  // the fits, titles and the selected ray
  double timeMs = 100.0;
  double floorDb = -60.0;
  bool relative = true;
  bool printing = false;
  QRectF plot;
};
void PaintHistogramGraph(QPainter& p, const QRect& area, const HistogramGraphData& data);

// The spatial response (graph code 47): the remaining energy of the time
// bins (column 0 of 100 rows) as a level falling from 0 dB. Without the
// axes (while the run goes on, one listener point after another) only the
// curve is drawn, over the picture as it is.
struct SpatialGraphData {
  std::vector<double> binEnergy;  // 100 bins
  double timeMs = 200.0;
  double floorDb = -60.0;
  int points = 0, reflections = 0;
  bool axes = true;
  QColor colour;  // the curve's; none: the graph's own
  int band = 4, colourSeed = 7700;  // the legend of the bands (with the axes)
  bool printing = false;
  QRectF plot;
};
void PaintSpatialGraph(QPainter& p, const QRect& area, const SpatialGraphData& data);
