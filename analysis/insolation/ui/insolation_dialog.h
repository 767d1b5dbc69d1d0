#pragma once
// The cumulative insolation dialog ("ORIELUX: Culmulative Insolation"): the
// period (presets by season and month, turned for southern sites), the
// shading accuracy, test points, detailed shading and the 3-D grid. OK
// stores them in the analysis settings (days 0..364) and the caller runs
// the calculation with Period().
#include <QDialog>
#include <functional>
#include <string>

#include "analysis/solar/ui/dialog_parts.h"

#include "model/analysis.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

class InsolationDialog : public QDialog {
  Q_OBJECT
 public:
  // `latitude` (radians) picks the seasons; `gridShown` offers the monthly
  // animation and the 3-D grid instead of the surfaces' accuracy options.
  InsolationDialog(AnalysisSettings& settings, float latitude, bool gridShown, QWidget* parent = nullptr);

  // Shown and stored by the caller: the model's test-point option and the
  // shading-mask accuracy (sample density).
  bool showTestPoints = false;
  float accuracy = 0.25f;

  void FillFromSettings();
  void accept() override;
  // The period value of the list's item (item - 7).
  int Period() const;
  bool AutoSave() const;
  // Sets the sliders for a preset item.
  void PresetChanged(int item);
  void UpdateLabels();
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-insolation-tab.htm";

  QComboBox* period = nullptr;
  QSlider* startDay = nullptr;
  QSlider* stopDay = nullptr;
  QLabel* startLabel = nullptr;
  QLabel* stopLabel = nullptr;
  QGroupBox* accuracyGroup = nullptr;
  QComboBox* accuracyList = nullptr;
  QCheckBox* showRays = nullptr;
  QCheckBox* detailed = nullptr;
  QCheckBox* calc3D = nullptr;
  QCheckBox* autoSave = nullptr;

 private:
  void SliderMoved(QSlider* slider);
  AnalysisSettings& settings_;
  float latitude_;
  bool gridShown_;
  bool presetting_ = false;
  solar_dialogs::DialogHelp help_;
};
