#pragma once
// The two acoustic pages of the results window: Reverberation Times (the
// statistical reverberation of one zone by three formulas, its report and
// the graph over the octave bands) and Acoustic Response (the decay
// estimate with the reverberation derived from it, or the stored rays'
// histogram and fits with one ray picked), with their graph painters and the
// Calculate rows that open them.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/acoustics/acoustic_graphs.h"
#include "analysis/acoustics/acoustic_response.h"
#include "analysis/acoustics/decay_estimate.h"
#include "analysis/acoustics/reverberation.h"
#include "analysis/thermal/ui/results_window.h"
#include "commands/widgets/installed_part.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;
class ThermalAnalysisClass;

namespace olx::app {

class CommandSet;
class ProgramInterface;
class ResultsParts;
class WindowInterface;

// The result state while the derived curve is on show.
inline constexpr int kDerivedCurveShown = 765;

class ReverberationPage : public QWidget, public ResultsPage {
 public:
  ReverberationPage(ProgramInterface& program, ResultsParts& results);
  void PageShown() override;
  void ResultsForgotten() override;
  std::string HelpTopic() const override { return "technical/dialog-boxes/calc-reverb-tab.htm"; }

  // "&Recalculate": the report, the series and the zone's times; false when
  // the adjacency check was declined (nothing changed).
  bool Recalculate();
  void ZoneChanged();
  void RecalcVolume();

  // What the graph of code 40 draws (the derived curve of the response
  // page puts its own series here).
  ReverbPageResult last;
  bool derived = false;

  QPushButton* ButtonRTCalc = nullptr;
  QComboBox* ComboBoxMethod = nullptr;
  QComboBox* ComboBoxRTCalc = nullptr;
  QLineEdit* EditSeating = nullptr;
  QComboBox* ComboBoxRTSeating = nullptr;
  QLineEdit* EditFull = nullptr;
  QComboBox* ComboBoxRTZone = nullptr;
  QLineEdit* EditVolume = nullptr;
  QPushButton* ButtonVolume = nullptr;
  QPlainTextEdit* MemoReverb = nullptr;

  int& Zone();
  void Paint(GraphContext& c);

 private:
  ThermalAnalysisClass& Engine();
  void ShowZoneInputs();
  void SaveZoneInputs();
  void FillZones();
  ProgramInterface& program_;
  ResultsParts& results_;
  // The surfaces without a material the user was last told of, and in
  // which model.
  std::vector<int> warnedBare_;
  std::string warnedModel_;
};

class AcousticResponsePage : public QWidget, public ResultsPage {
 public:
  AcousticResponsePage(ProgramInterface& program, ResultsParts& results, ReverberationPage& reverb);
  void PageShown() override;
  void ResultsForgotten() override;
  std::string HelpTopic() const override { return "technical/dialog-boxes/calc-acoustic-tab.htm"; }
  void PageLeft() override {}

  // "&Recalculate" (byButton: a click, which always runs a new estimate);
  // true when it calculated, false when it showed why not or was stopped.
  bool Recalculate(bool byButton);
  void MethodChanged();
  void FrequencyChanged();
  // Selects the typed ray and shows its end values.
  void SelectTypedRay();
  // The typed ray limited to the store; -1 for an empty edit.
  int TypedRay();
  void Spin(int step);
  // "Show &Derived Curve".
  void ShowDerivedCurve();
  // A click in the histogram picks the nearest ray.
  void PickAt(float timeMs, float level);
  // The same at a pixel of the graph.
  void PickAtPixel(int x, int y);

  DecayEstimate estimate;
  DerivedReverb derivedTimes;
  ResponseHistogram histogram;
  // The arrival energy per time bin of the listener point rated last, and
  // how many points' curves the last spatial run drew.
  std::vector<double> spatialBins;
  int spatialCurvesShown = 0;
  // The estimate's seed (0: from the clock; tests give one so runs repeat).
  uint32_t seed = 0;
  // Repaints the model canvas (the picked ray's path).
  std::function<void()> redrawCanvas;

  QPushButton* ButtonAcousticResponse = nullptr;
  QComboBox* ComboBoxResponseMethod = nullptr;
  QLineEdit* EditResponseRay = nullptr;
  QToolButton* SpinUp = nullptr;
  QToolButton* SpinDown = nullptr;
  QLabel* LabelRayIndex = nullptr;
  QGroupBox* GroupBoxResponse = nullptr;
  QLabel* LabelResponse = nullptr;
  QLabel* LabelResponseClick = nullptr;
  QPlainTextEdit* MemoResponseRay = nullptr;
  QLineEdit* EditResponseTime = nullptr;
  QLabel* LabelBounces = nullptr;
  QLineEdit* EditBounces = nullptr;
  QLabel* LabelRange = nullptr;
  QComboBox* ComboBoxRange = nullptr;
  QPushButton* ButtonRayCurve = nullptr;
  QComboBox* ComboBoxResponseAbsolute = nullptr;
  QComboBox* ComboBoxFrequency = nullptr;
  // The spatial response's settings (shown for that method only): the
  // capture radius as a fraction of the grid's diagonal (the bar runs the
  // other way: 10 gives 110, 110 gives 10), background noise and source.
  QLabel* LabelRayTolerance = nullptr;
  QSlider* TrackBarRayTolerance = nullptr;
  QLabel* LabelNoise1 = nullptr;
  QLineEdit* EditBkgndNoise = nullptr;
  QLabel* LabelNoise2 = nullptr;
  QLineEdit* EditSourceLevel = nullptr;
  QPlainTextEdit* MemoResponse = nullptr;

  void PaintHistogram(GraphContext& c);
  void PaintDecay(GraphContext& c);
  void PaintSpatial(GraphContext& c);
  SpatialGraphData SpatialData(GraphContext& c);
  DecayGraphData DecayData(GraphContext& c);

 private:
  ThermalAnalysisClass& Engine();
  bool EstimatedReverberation(bool byButton);
  bool ExistingRays();
  bool DistributedResponse();
  void ShowRayCurveButton();
  void ToleranceChanged();
  ProgramInterface& program_;
  ResultsParts& results_;
  ReverberationPage& reverb_;
  // While the estimate traces, its button reads "&Cancel" and stops it.
  bool estimating_ = false;
};

// The pages in the results window and the Calculate rows 9035 and 9037.
class AcousticPages : public InstalledPart {
 public:
  AcousticPages(ProgramInterface& program, ResultsParts& results);
  ReverberationPage& Reverberation() { return *reverb_; }
  AcousticResponsePage& Response() { return *response_; }

 private:
  ReverberationPage* reverb_ = nullptr;
  AcousticResponsePage* response_ = nullptr;
};

std::unique_ptr<AcousticPages> InstallAcousticPages(ProgramInterface& program, WindowInterface& window,
                                                    CommandSet& commands, ResultsParts& results);

}  // namespace olx::app
