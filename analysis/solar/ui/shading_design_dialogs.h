#pragma once
// "ORIELUX: Design Shading Device": the kind of device, the window offsets,
// the shade angle (or the pergola's fin depth) and the design period. The
// date sliders are symmetric about the June solstice. OK holds the hours
// within the design day's daylight, asks before an extremely large shade
// and leaves the design request in Result(); the caller builds the device
// and stores the settings. Cancel, or declining the question, gives
// Rejected.
#include <QDialog>
#include <functional>
#include <string>

#include "analysis/solar/shading_design_settings.h"
#include "common/length_units.h"
#include "analysis/solar/ui/dialog_parts.h"
#include "model/analysis.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

class ShadingDeviceDialog : public QDialog {
  Q_OBJECT
 public:
  struct Outcome {
    ShadingDesignRequest request;
    int startPosition = 0;
    int stopPosition = 0;
    bool updateSun = false;
    ShadeDialogData stored;  // the "ShadeData" fields (offsets as entered)
  };

  ShadingDeviceDialog(const ShadeDialogData& stored, const AnalysisSettings& period, const SunPositionClass& site,
                      const LengthUnits& units, QWidget* parent = nullptr);
  // Replaces the OK/Cancel question (tests answer it); true continues.
  void SetQuestion(std::function<bool(const std::string&)> ask) { ask_ = std::move(ask); }
  // Where "&Help" shows its topic.
  void SetHelp(std::function<void(const std::string&)> help) { help_ = std::move(help); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-design-shade-tab.htm";
  const Outcome& Result() const { return outcome_; }

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KindChanged(int kind);
  void StartMoved(int position);
  void StopMoved(int position);
  void StepTime(QLineEdit* edit, int direction);
  void ShowDates();

  const LengthUnits& units_;
  SunPositionClass site_;
  std::function<bool(const std::string&)> ask_;
  std::function<void(const std::string&)> help_;
  Outcome outcome_;
  bool coupling_ = false;
  QComboBox* kind_;
  QLineEdit* top_;
  QLineEdit* side_;
  QLabel* angleLabel_;
  QLineEdit* angle_;
  // What the angle edit held for the other meaning (a fin depth while it
  // shows an angle, an angle while it shows a fin depth): switching the kind
  // to or from the pergola puts it back, so nothing typed is lost.
  QString otherAngleText_;
  QSlider* start_;
  QSlider* stop_;
  QLabel* startLabel_;
  QLabel* stopLabel_;
  QLineEdit* from_;
  QLineEdit* to_;
  QCheckBox* updateSun_;
};

// "ORIELUX: Shading Profile": the dates and whole hours of the solar
// profile. The date bars start from the "ShadeStart" and "ShadeStop"
// settings, the hour bars from the analysis period's hours. The caller runs
// the profile with Result() and writes the settings back.
class SolarProfileDialog : public QDialog {
  Q_OBJECT
 public:
  struct Outcome {
    int startDay = 0;
    int stopDay = 0;
    float fromHour = 0.0f;
    float toHour = 0.0f;
  };
  SolarProfileDialog(float shadeStart, float shadeStop, const AnalysisSettings& period, QWidget* parent = nullptr);
  Outcome Result() const;
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/shading-profile.htm";

 private:
  void ShowLabels();

  solar_dialogs::DialogHelp help_;

  QSlider* start_;
  QSlider* stop_;
  QSlider* timeStart_;
  QSlider* timeStop_;
  QLabel* startLabel_;
  QLabel* stopLabel_;
  QLabel* timeStartLabel_;
  QLabel* timeStopLabel_;
};
