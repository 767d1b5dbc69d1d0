#pragma once
// The DXF import options: the conversion check boxes, the circle and arc
// increment, the import scale and the zone allocation list, over the file
// context. OK applies them; "Save as Default" writes them as the start-up
// values ("DXF_Data") without applying them.
#include <QDialog>

#include <functional>
#include <string>

class ImportExportClass;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace olx::exchange {

class DxfOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DxfOptionsDialog(ImportExportClass& io, QWidget* parent = nullptr);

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

  // Says that the defaults were saved (by default a message box).
  std::function<void(const std::string& text)> confirm;
  // Opens the help topic (none by default).
  std::function<void(const std::string& topic)> help;

 private:
  ImportExportClass& io_;
  QComboBox* zones_;
  QLineEdit* scale_;
  QLineEdit* angle_;
};

// Shows the dialog modally over the parent: 0 when cancelled, else 1 (the
// options applied).
int RunDxfOptionsDialog(ImportExportClass& io, QWidget* parent,
                        const std::function<void(const std::string&)>& help = {});

}  // namespace olx::exchange
