#pragma once
// The three modal settings dialogs of surface subdivision, inter-zonal
// adjacency and surface shading. Each shows its values when built, steps a
// value with Page Up and Page Down (Ctrl finer, Shift coarser) and, on OK,
// hands the edited values back through Values(); the caller stores them
// (Apply...Values) and starts its calculation. Cancel changes nothing.
#include <QDialog>
#include <functional>
#include <string>

#include "analysis/solar/ui/dialog_parts.h"

#include "analysis/solar/shading_settings.h"
#include "common/length_units.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class SubdivisionDialog : public QDialog {
  Q_OBJECT
 public:
  SubdivisionDialog(const SubdivisionSettings& values, const LengthUnits& units, QWidget* parent = nullptr);
  // The settings with the dialog's five values; other flag bits kept.
  SubdivisionSettings Values() const;
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-subdivision-tab.htm";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  solar_dialogs::DialogHelp help_;
  SubdivisionSettings values_;
  const LengthUnits& units_;
  QLineEdit* x_;
  QLineEdit* y_;
  QLineEdit* z_;
  QLineEdit* offset_;
  QCheckBox* grid_;
  QCheckBox* inside_;
  QCheckBox* trim_;
};

class AdjacencyDialog : public QDialog {
  Q_OBJECT
 public:
  AdjacencyDialog(const AdjacencyValues& values, const LengthUnits& units, QWidget* parent = nullptr);
  AdjacencyValues Values() const;
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-adjacencies-tab.htm";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  solar_dialogs::DialogHelp help_;
  const LengthUnits& units_;
  QLineEdit* spacing_;
  QLineEdit* tolerance_;
  QCheckBox* altMaterial_;
  QComboBox* accuracy_;
  QCheckBox* bothSides_;
  QCheckBox* showRays_;
  QCheckBox* autoSave_;
};

class SurfaceShadingDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SurfaceShadingDialog(const SurfaceShadingValues& values, QWidget* parent = nullptr);
  SurfaceShadingValues Values() const;
  // Where "&Help" shows this dialog's topic.
  void SetHelp(std::function<void(const std::string&)> show) { help_.Set(std::move(show)); }
  QPushButton* HelpButton() const { return help_.Button(); }
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-surface-shading-tab.htm";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  solar_dialogs::DialogHelp help_;
  QLineEdit* azimuth_;
  QLineEdit* altitude_;
  QComboBox* accuracy_;
  QCheckBox* showRays_;
  QCheckBox* bothSides_;
  QComboBox* displayed_;
};
