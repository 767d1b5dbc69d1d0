#pragma once
// "Skyvane: Scale Data": the hourly data set, the expression (with the
// last eight kept under "Eqn00".."Eqn07"), the variables' legend, and the
// ranges of dates and times the run applies it to.
#include <QDialog>

#include <string>
#include <vector>

#include "tools/weather/scale_data.h"

class QComboBox;
class QLabel;
class QSlider;

class ScaleDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ScaleDialog(QWidget* parent = nullptr);
  ~ScaleDialog() override;  // writes the history

  // The run as the controls stand.
  ScaleRun Run() const;
  // "&Go": the expression joins the history, the dialog closes with OK.
  void Go();

  QComboBox* Equations() const { return equation_; }
  QComboBox* DataSet() const { return data_; }
  QSlider* StartDay() const { return start_; }
  QSlider* StopDay() const { return stop_; }
  QSlider* StartHour() const { return startHour_; }
  QSlider* StopHour() const { return stopHour_; }

 private:
  QComboBox *data_ = nullptr, *equation_ = nullptr;
  QSlider *start_ = nullptr, *stop_ = nullptr, *startHour_ = nullptr, *stopHour_ = nullptr;
};
