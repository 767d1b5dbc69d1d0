#pragma once
// The acoustic graphs of the results window as pictures: the reverberation
// times over a logarithmic frequency axis with the optimum band for speech
// and music (graph code 40), and the estimated decay curves of the nine
// octave bands (graph code 46). Drawn with a painter on any paint device,
// so the results window, a saved picture and a printout share them.
#include <QRect>
#include <QString>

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
  QString zone;
  bool printing = false;
};
void PaintReverbGraph(QPainter& p, const QRect& area, const ReverbGraphData& data);

struct DecayGraphData {
  const DecayEstimate* estimate = nullptr;
  int band = 4;  // drawn wide
  double floorDb = -60.0;
  bool printing = false;
};
void PaintDecayGraph(QPainter& p, const QRect& area, const DecayGraphData& data);
