#pragma once
// "ORIELUX: Linked Acoustic Rays" (how linked rays are sprayed) and
// "ORIELUX: Cost Settings" (fuel and electricity prices and the tariff
// schedules). Each shows its record when built and gives the edited record
// through Values() after OK.
#include <QDialog>
#include <functional>
#include <string>

#include "analysis/solar/ray_cost_settings.h"
#include "analysis/solar/ui/dialog_parts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SprayRaysDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SprayRaysDialog(const SprayRaySettings& values, QWidget* parent = nullptr);
  SprayRaySettings Values() const;
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-rays-tab.htm";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  solar_dialogs::DialogHelp help_;
  SprayRaySettings values_;
  QLineEdit* increment_;
  QLineEdit* start_;
  QLineEdit* stop_;
  QLineEdit* rotation_;
  QLineEdit* reflections_;
  QComboBox* band_;
  QComboBox* display_;
  QCheckBox* tagged_;
};

class CostsDialog : public QDialog {
  Q_OBJECT
 public:
  // scheduleName: a schedule's name; chooseSchedule: runs the schedule
  // chooser and returns the schedule then current (taken at once, even if
  // the dialog is cancelled afterwards).
  CostsDialog(const CostSettings& values, const std::string& currency,
              std::function<std::string(int)> scheduleName, std::function<int(int)> chooseSchedule,
              QWidget* parent = nullptr);
  CostSettings Values() const;
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calc-consumption-tab.htm#EnergyCosts";
  // The schedules as chosen so far (also after Cancel).
  int BaseSchedule() const { return values_.baseSchedule; }
  int BuyBackSchedule() const { return values_.buyBackSchedule; }

 private:
  solar_dialogs::DialogHelp help_;
  CostSettings values_;
  std::function<std::string(int)> name_;
  QLineEdit* prices_[7];
  QString shownText_[7];  // the prices as first shown
  QLabel* baseName_;
  QLabel* buyBackName_;
};
