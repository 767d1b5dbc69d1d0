/*
 * Shows the duplicate options in editable controls and gives them back through Read. The
 * constructor only copies the options in, so the caller's object stays unchanged until Read is
 * called with somewhere to put the result. OK runs Read as a test and closes the dialog only if
 * all three offsets pass, while the event filter lets Page Up and Page Down step an offset in
 * place.
 */
#include "panels/widgets/duplicate_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "common/length_units.h"
#include "common/numeric_edit.h"

namespace {

// The index is the axis throughout: 0 is X, 1 is Y and 2 is Z, as in DuplicateOptions::offset.
constexpr const char* kNames[3] = {"EditDuplicateX", "EditDuplicateY", "EditDuplicateZ"};
constexpr const char* kLabels[3] = {"Offset X:", "Offset Y:", "Offset Z:"};

QString DuplicateLengthText(float millimetres) {
  return QString::fromLatin1(FormatLengthText(GlobalLengthUnits, millimetres).c_str()).trimmed();
}

}  // namespace

DuplicateDialog::DuplicateDialog(const DuplicateOptions& options, QWidget* parent) : QDialog(parent) {
  setObjectName("DlgDuplicate");
  setWindowTitle("ORIELUX: Duplicate");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  for (int i = 0; i < 3; ++i) {
    edits_[i] = new QLineEdit(DuplicateLengthText(options.offset[i]), this);
    edits_[i]->setObjectName(kNames[i]);
    // The dialog sees the box's key presses first, which lets eventFilter take the page keys.
    edits_[i]->installEventFilter(this);
    form->addRow(kLabels[i], edits_[i]);
  }
  layout->addLayout(form);
  link_ = new QCheckBox("&Link Duplicates as Child Objects", this);
  link_->setObjectName("CheckBoxLinkDuplicates");
  link_->setChecked(options.linkAsChildren);
  dontAsk_ = new QCheckBox("&Don't prompt me for this again", this);
  dontAsk_->setObjectName("CheckBoxDuplicateNoMore");
  dontAsk_->setChecked(options.dontAskAgain);
  layout->addWidget(link_);
  layout->addWidget(dontAsk_);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  box->button(QDialogButtonBox::Help)->setObjectName("ButtonHelp");
  connect(box, &QDialogButtonBox::helpRequested, this, [this] {
    if (showHelp) showHelp(kHelpTopic);
  });
  box->button(QDialogButtonBox::Ok)->setObjectName("ButtonOK");
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    // A scratch copy that is dropped after the test; the caller has to call Read again once the
    // dialog is accepted.
    DuplicateOptions check;
    if (Read(check)) accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Offsets are written as they pass, so out is complete only when the result is true. If Y fails,
// out already holds the new X while Y, Z and both flags keep their former values.
bool DuplicateDialog::Read(DuplicateOptions& out) {
  for (int i = 0; i < 3; ++i) {
    const std::string text = edits_[i]->text().toLatin1().toStdString();
    const float v = ParseLengthText(GlobalLengthUnits, text);
    if (!std::isfinite(v) || !IsUsableLength(v)) {
      edits_[i]->setFocus();
      // With the text selected, the next typing replaces the rejected entry.
      edits_[i]->selectAll();
      return false;
    }
    out.offset[i] = v;
  }
  out.linkAsChildren = link_->isChecked();
  out.dontAskAgain = dontAsk_->isChecked();
  return true;
}

// Page Up and Page Down step the offset by the length step of the units.
bool DuplicateDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
      for (QLineEdit* e : edits_) {
        if (e != watched) continue;
        // Stepping starts from the text as it stands, so a value just typed is the base even
        // though it was never confirmed.
        const float v = ParseLengthText(GlobalLengthUnits, e->text().toLatin1().toStdString());
        const SpinKeys keys{bool(key->modifiers() & Qt::ControlModifier), bool(key->modifiers() & Qt::ShiftModifier)};
        const float stepped =
            SpinLengthValue(GlobalLengthUnits, v, key->key() == Qt::Key_PageUp ? 1.0f : -1.0f, -1e9f, keys);
        // The stepped millimetres go back as display text, which the next step or Read parses
        // again.
        e->setText(DuplicateLengthText(stepped));
        // Reporting the key as handled keeps it from the line edit; other keys go on to the base
        // class.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
