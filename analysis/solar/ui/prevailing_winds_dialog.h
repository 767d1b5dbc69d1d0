#pragma once
// "ORIELUX: Prevailing Winds": which months and hours the wind rose covers
// and what it shows. The month and hour presets write their spans into the
// rose at once (so Cancel keeps them); OK stores the rest. The caller then
// computes the rose and shows it.
#include <QDialog>
#include <functional>
#include <string>

#include "common/wind_rose.h"

class QCheckBox;
class QComboBox;

class PrevailingWindsDialog : public QDialog {
  Q_OBJECT
 public:
  // climateData: the "Climate &Data..." button (a weather file to load).
  PrevailingWindsDialog(WindRose& rose, bool southern, std::function<void()> climateData, QWidget* parent = nullptr);
  void accept() override;
  // Where "&Help" shows its topic.
  void SetHelp(std::function<void(const std::string&)> help) { help_ = std::move(help); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-wind-tab.htm";

 private:
  void MonthsChanged(int item);
  void HoursChanged(int item);

  WindRose& rose_;
  bool southern_;
  std::function<void(const std::string&)> help_;
  QComboBox* months_;
  QComboBox* monthStart_;
  QComboBox* monthStop_;
  QComboBox* hours_;
  QComboBox* hourStart_;
  QComboBox* hourStop_;
  QComboBox* data_;
  QCheckBox* percent_;
  QCheckBox* legend_;
};
