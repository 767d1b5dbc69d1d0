#pragma once
// The DXF import options: the conversion check boxes, the circle and arc
// increment, the import scale with the drawing's units and the zone
// allocation list, over the file context. When the drawing's header names
// its units ($INSUNITS) the dialog proposes them and the scale they give.
// OK applies them; "Save as Default" writes them as the start-up values
// ("DXF_Data") without applying them.
#include <QDialog>

#include <functional>
#include <string>

class ImportExportClass;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace olx::exchange {

class DxfOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  // drawingUnits: the $INSUNITS of the drawing to be read (-1 none).
  explicit DxfOptionsDialog(ImportExportClass& io, QWidget* parent = nullptr, int drawingUnits = -1);

  // Fills the controls from the context.
  void LoadControls();
  // OK: the controls into the context (bits without a control kept).
  void ApplyControls();
  // The option word of the controls alone (start from 0).
  int ControlOptions() const;
  // "Save as Default": 1 when the value was written (then confirmed).
  int SaveDefaults();

  QCheckBox* Box(int bit) const;
  QComboBox* Zones() const { return zones_; }
  QLineEdit* ScaleEdit() const { return scale_; }
  QLineEdit* AngleEdit() const { return angle_; }
  // "Base Units in File:": each unit fills the scale in.
  QComboBox* Units() const { return units_; }
  QLabel* UnitsNote() const { return unitsNote_; }

  // Says that the defaults were saved (by default a message box).
  std::function<void(const std::string& text)> confirm;
  // Opens the help topic (none by default).
  std::function<void(const std::string& topic)> help;

 private:
  void ShowUnitsScale(int item);

  ImportExportClass& io_;
  int drawingUnits_;
  QComboBox* zones_;
  QComboBox* units_;
  QLabel* unitsNote_;
  QLineEdit* scale_;
  QLineEdit* angle_;
  int busy_ = 0;
};

// Shows the dialog modally over the parent for the drawing at `drawing`
// (its units proposed when its header names them): 0 when cancelled, else
// 1 (the options applied).
int RunDxfOptionsDialog(ImportExportClass& io, QWidget* parent,
                        const std::function<void(const std::string&)>& help = {}, const std::string& drawing = {},
                        const std::function<void(const std::string&)>& confirm = {});

}  // namespace olx::exchange
