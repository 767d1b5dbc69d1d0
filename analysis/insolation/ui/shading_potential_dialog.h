#pragma once
// The shading-potential dialog ("ORIELUX: Project Shading Potential"): the
// sample spacing, the source of the radiation, how far rays are followed,
// both sides, the date range (kept in the settings "ShadeStart" and
// "ShadeStop", not in the model), the date step, the time range and step.
// OK stores the hours, steps and options in the analysis settings; the
// caller runs the calculation over Period() with the model's own dates put
// back afterwards.
#include <QDialog>
#include <functional>
#include <string>

#include "analysis/solar/ui/dialog_parts.h"

#include "model/analysis.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class ShadingPotentialDialog : public QDialog {
  Q_OBJECT
 public:
  ShadingPotentialDialog(AnalysisSettings& settings, bool gridShown, QWidget* parent = nullptr);

  void FillFromSettings();
  void accept() override;
  // The settings to run with: the stored ones with the dialog's dates.
  AnalysisSettings RunSettings() const;
  bool AutoSave() const;
  void UpdateLabels();
  // Where "&Help" shows this dialog's topic (and the credit note its page).
  void SetHelp(std::function<void(const std::string&)> show) {
    show_ = show;
    help_.Set(std::move(show));
  }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/project-solar-rays.htm";
  // The credit note's page, shown while the grid is displayed.
  static constexpr const char* kCreditsTopic = "analysis/shadow-project-rays.htm#credits";

  QLineEdit* sampleGrid = nullptr;
  QComboBox* source = nullptr;
  QComboBox* points = nullptr;
  QCheckBox* bothSides = nullptr;
  QSlider* startDay = nullptr;
  QSlider* stopDay = nullptr;
  QLabel* startLabel = nullptr;
  QLabel* stopLabel = nullptr;
  QLineEdit* dateStep = nullptr;
  QSlider* startHour = nullptr;
  QSlider* stopHour = nullptr;
  QLabel* startHourLabel = nullptr;
  QLabel* stopHourLabel = nullptr;
  QLineEdit* timeStep = nullptr;
  QCheckBox* autoSave = nullptr;
  QLabel* credits = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AnalysisSettings& settings_;
  bool gridShown_;
  solar_dialogs::DialogHelp help_;
  std::function<void(const std::string&)> show_;
};
