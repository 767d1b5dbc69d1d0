#pragma once
// The import-scale question before a geometry file is read: open or import,
// and the scale its points are multiplied by (a unit choice fills it in; a
// zero scale is refused).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace olx::app {

class MessageService;

class ImportScaleDialog : public QDialog {
  Q_OBJECT
 public:
  // `importOnly` hides the explanation and offers Load alone.
  ImportScaleDialog(float scale, bool importOnly, MessageService& messages, QWidget* parent = nullptr);
  // 6 Import (or Load), 7 Open, 2 Cancel.
  int Run();
  float Scale() const { return scale_; }
  QComboBox* Units() const { return units_; }
  QLineEdit* ScaleEdit() const { return edit_; }
  // Import (6) or Open (7) pressed: closes with it unless the scale is zero.
  void Choose(int result);

 private:
  MessageService& messages_;
  float scale_;
  QComboBox* units_;
  QLineEdit* edit_;
};

}  // namespace olx::app
