#pragma once
// The Radiance export's options: check boxes of the flag bits, the sky,
// lights, view, image, variability, detail, quality, indirect and action
// lists and the image size; OK stores them, "Save as Default" writes them
// as the start-up values.
#include <QDialog>

#include "exchange/radiance_settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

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

 private:
  RadianceExportSettings& settings_;
  bool hasCamera_;
  QLineEdit *width_, *height_;
};

}  // namespace olx::app
