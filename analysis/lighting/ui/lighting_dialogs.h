#pragma once
// The lighting dialog ("ORIELUX: Lighting Analysis") and the daylight
// autonomy dialog ("ORIELUX: Daylight Autonomy"). Both edit the analysis
// settings (kept with the model); OK stores them and the caller runs the
// calculation.
#include <QDialog>
#include <functional>
#include <string>

#include "analysis/solar/ui/dialog_parts.h"

#include "analysis/lighting/lighting.h"
#include "model/analysis.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class SunPositionClass;

class LightingDialog : public QDialog {
  Q_OBJECT
 public:
  // `site` gives the design-sky helpers their latitude and climate (may be null).
  LightingDialog(AnalysisSettings& settings, const SunPositionClass* site, QWidget* parent = nullptr);

  // "Display Test Points": the model's option, shown and stored by the caller.
  bool showTestPoints = false;
  // After OK: the design sky illuminance as typed, the 3-D box and the type.
  int Full3D() const;
  int LightType() const;
  bool AutoSave() const;

  void FillFromSettings();
  void accept() override;
  void TregenzaSky();
  void LatitudeSky();
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-lighting-tab.htm";

  QComboBox* lightType = nullptr;
  QComboBox* precision = nullptr;
  QComboBox* windows = nullptr;
  QCheckBox* calc3D = nullptr;
  QCheckBox* showRays = nullptr;
  QCheckBox* roomAveraged = nullptr;
  QComboBox* sky = nullptr;
  QLineEdit* designSky = nullptr;
  QPushButton* skyButton = nullptr;
  QMenu* skyMenu = nullptr;
  QCheckBox* autoSave = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AnalysisSettings& settings_;
  const SunPositionClass* site_;
  solar_dialogs::DialogHelp help_;
};

class AutonomyDialog : public QDialog {
  Q_OBJECT
 public:
  AutonomyDialog(AnalysisSettings& settings, QWidget* parent = nullptr);

  void FillFromSettings();
  void accept() override;
  // The request built from the stored settings (after OK).
  AutonomySettings Request() const;
  void UpdateLabels();
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-autonomy-tab.htm";

  QLineEdit* lux = nullptr;
  QSlider* startDay = nullptr;
  QSlider* stopDay = nullptr;
  QLabel* startLabel = nullptr;
  QLabel* stopLabel = nullptr;
  QSlider* startHour = nullptr;
  QSlider* stopHour = nullptr;
  QLabel* startHourLabel = nullptr;
  QLabel* stopHourLabel = nullptr;
  QCheckBox* weekends = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AnalysisSettings& settings_;
  solar_dialogs::DialogHelp help_;
};
