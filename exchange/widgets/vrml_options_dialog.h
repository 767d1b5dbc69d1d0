#pragma once
// The VRML export's options: version, part files by material or zone,
// short part names, cameras, the current view, collision, the OpenGL view's
// look, lights, material definitions, the user's snippets, the sky, a
// transparency floor, whether the viewer starts, and (for the preview)
// "Don't prompt me for this again". The version greys the collision box
// and the sky, which keep their values. OK stores the controls; "Save as
// Default" writes "WRL_Data" without changing the settings in use.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "exchange/vrml_settings.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QSlider;
class QWidget;

namespace olx::exchange {

class VrmlOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // `hasCamera`: the model holds a camera (otherwise the current view is
  // always used). `preview`: shown for the preview (the viewer always
  // starts; the don't-ask box is offered). `dontAsk`: the user's word.
  VrmlOptionsDialog(VrmlExportSettings& settings, bool hasCamera, bool preview, int32_t& dontAsk,
                    QWidget* parent = nullptr);
  void LoadControls();
  void StoreControls();
  // The option word of the controls alone.
  int32_t ControlOptions() const;
  int SaveDefaults();
  void VersionChanged();
  QCheckBox* Box(int32_t bit) const;
  QCheckBox* DontAskBox() const { return dontAskBox_; }
  QComboBox* List(const char* name) const;
  QSlider* Transparency() const { return slider_; }
  QGroupBox* SkyGroup() const { return skyGroup_; }
  QWidget* DontAskPanel() const { return dontAskPanel_; }
  std::function<void(const std::string&)> help;
  std::function<void(const std::string&)> confirm;

 private:
  VrmlExportSettings& settings_;
  bool hasCamera_;
  int32_t& dontAsk_;
  QCheckBox* dontAskBox_ = nullptr;
  QSlider* slider_ = nullptr;
  QGroupBox* skyGroup_ = nullptr;
  QWidget* dontAskPanel_ = nullptr;
};

// Shows the dialog over the program's settings: 1 OK, 0 Cancel.
int RunVrmlOptionsDialog(bool hasCamera, bool preview, int32_t& dontAsk, QWidget* parent,
                         const std::function<void(const std::string&)>& help, const std::function<void(const std::string&)>& confirm = {});

}  // namespace olx::exchange
