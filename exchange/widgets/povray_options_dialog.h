#pragma once
// The POV-Ray export's options: ground, materials, cameras, the current
// view, scale and gamma, the sky and whether it is included, render or edit,
// the image size and whether POV-Ray is started. OK stores them; "Save as
// Default" writes "POV_Data" without changing the settings in use.
#include <QDialog>

#include <functional>
#include <string>

#include "exchange/povray_export.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace olx::exchange {

class PovRayOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `hasCamera`: the model holds a camera (otherwise the current view is
  // always used).
  PovRayOptionsDialog(PovRayExportSettings& settings, bool hasCamera, QWidget* parent = nullptr);
  void LoadControls();
  void StoreControls();
  // The flags of the check boxes alone.
  int ControlFlags() const;
  int SaveDefaults();
  QCheckBox* Box(int bit) const;
  QLineEdit* Edit(const char* name) const;
  QComboBox* List(const char* name) const;
  std::function<void(const std::string&)> help;
  std::function<void(const std::string&)> confirm;

 private:
  PovRayExportSettings& settings_;
  bool hasCamera_;
};

// Shows the dialog over the program's settings: 1 OK, 0 Cancel.
int RunPovRayOptionsDialog(bool hasCamera, QWidget* parent, const std::function<void(const std::string&)>& help,
                           const std::function<void(const std::string&)>& confirm = {});

}  // namespace olx::exchange
