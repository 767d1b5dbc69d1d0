#pragma once
// The duplicate dialog: the offset by which the selection is duplicated,
// whether duplicates are linked to their sources as child objects, and
// whether Duplicate asks again. OK stores them and duplicates.
#include <QDialog>

#include <functional>
#include <string>
#include <cstdint>

class QCheckBox;
class QLineEdit;

struct DuplicateOptions {
  float offset[3] = {1000.0f, 0.0f, 0.0f};
  bool linkAsChildren = false;
  bool dontAskAgain = false;
};

class DuplicateDialog : public QDialog {
  Q_OBJECT
 public:
  // The dialog's help page, shown by its Help button through showHelp.
  static constexpr const char* kHelpTopic = "technical/dialog-boxes/calcset-duplicate-tab.htm";
  std::function<void(const std::string& topic)> showHelp;
  explicit DuplicateDialog(const DuplicateOptions& options, QWidget* parent = nullptr);

  // The options as the controls hold them; false (with the offending box
  // focused) when an offset does not read as a length.
  bool Read(DuplicateOptions& out);

  QLineEdit* Offset(int axis) const { return edits_[axis]; }
  QCheckBox* Link() const { return link_; }
  QCheckBox* DontAsk() const { return dontAsk_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edits_[3] = {};
  QCheckBox* link_ = nullptr;
  QCheckBox* dontAsk_ = nullptr;
};
