#pragma once
// The Radiance export's options: check boxes of the flag bits, the sky,
// lights, view, image, variability, detail, quality, indirect and action
// lists and the image size; OK stores them, "Save as Default" writes them
// as the start-up values.
#include <QDialog>
#include <functional>
#include <string>

#include "exchange/radiance_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace olx::app {

class RadianceExportDialog : public QDialog {
  Q_OBJECT
 public:
  // `hasCamera`: the model holds a camera object (otherwise the current
  // view is always used).
  RadianceExportDialog(RadianceExportSettings& settings, bool hasCamera, QWidget* parent = nullptr);
  void LoadControls();
  RadianceExportSettings Read() const;
  void StoreControls();
  int SaveDefaults();
  void UpdateEnabling();
  QCheckBox* Box(int32_t bit) const;
  QComboBox* List(const char* name) const;

  // "Sa&ve as Default" tells the user that the start-up values were written.
  std::function<void(const std::string&)> confirm;
  // Where "&Help" shows this dialog's topic; the button shows once given.
  void SetHelp(std::function<void(const std::string&)> show);
  // "...": sets the sky's date and time (the model settings on their
  // location page); the button shows once given.
  void SetSkyDate(std::function<void()> setDate);
  QPushButton* HelpButton() const { return helpButton_; }
  QPushButton* SkyDateButton() const { return skyDateButton_; }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/export-radiance.htm";

 private:
  RadianceExportSettings& settings_;
  bool hasCamera_;
  QLineEdit *width_, *height_;
  QPushButton* helpButton_ = nullptr;
  QPushButton* skyDateButton_ = nullptr;
  std::function<void(const std::string&)> help_;
  std::function<void()> setDate_;
};

}  // namespace olx::app
