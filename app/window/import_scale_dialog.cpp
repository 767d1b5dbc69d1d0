/*
 * Asks how a geometry file is to be read and by what factor its points are scaled. A unit choice
 * only fills in the scale box; the box's text is what counts, read when Import or Open is pressed.
 * Choose closes the dialog with 6 or 7 once the scale is accepted, and Run turns every other
 * ending into 2.
 */
#include "app/window/import_scale_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/calculate_commands.h"
#include "commands/message_catalogue.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace olx::app {

ImportScaleDialog::ImportScaleDialog(float scale, bool importOnly, MessageService& messages, QWidget* parent)
    : QDialog(parent), messages_(messages), scale_(scale) {
  setObjectName("DlgImportScale");
  setWindowTitle("ORIELUX: Load Geometry");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("<b>Open or Import New Geometry...</b>"));
  auto* text = new QLabel(
      "You can either import or open this file.  Opening will clear the current model first whereas importing will "
      "simply insert the file contents into the current model.");
  text->setObjectName("LabelText");
  text->setWordWrap(true);
  layout->addWidget(text);
  units_ = new QComboBox;
  units_->setObjectName("ComboBoxUnits");
  units_->addItems({"[Don't Care]", "Millimetres", "Metres", "Inches", "Feet", "Yards"});
  edit_ = new QLineEdit(QString::fromStdString(FormatImportScale(scale)));
  edit_->setObjectName("EditScale");
  auto* form = new QFormLayout;
  form->addRow("Base Units in File:", units_);
  form->addRow("Scale all Points By:", edit_);
  layout->addLayout(form);
  // Connected after the units are added, so the initial selection does not overwrite the caller's
  // scale. The handler passes the item's index, so the order of the list must match
  // UnitMillimetres; a result of zero or less leaves the box alone.
  connect(units_, &QComboBox::currentIndexChanged, this, [this](int item) {
    const float mm = UnitMillimetres(item);
    if (mm > 0.0f) SetControlNumberText(edit_, "%0.1f", mm);
  });
  auto* import = new QPushButton(importOnly ? "Load" : "&Import");
  import->setObjectName("ButtonImport");
  import->setDefault(true);
  auto* open = new QPushButton("&Open");
  open->setObjectName("ButtonOpen");
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("ButtonCancel");
  connect(import, &QPushButton::clicked, this, [this] { Choose(6); });
  connect(open, &QPushButton::clicked, this, [this] { Choose(7); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(import);
  buttons->addWidget(open);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  if (importOnly) {
    text->hide();
    open->hide();
  }
}

// A refused scale keeps the dialog open with 1.000 in the box, and scale_ keeps its earlier value.
void ImportScaleDialog::Choose(int result) {
  float scale = 0.0f;
  if (!ReadImportScale(ControlText(edit_), scale)) {
    messages_.Show(kZeroScaleMessage, kSetOk, kKindWarning);
    SetControlNumberText(edit_, "%0.3f", 1.0f);
    return;
  }
  scale_ = scale;
  done(result);
}

int ImportScaleDialog::Run() {
  const int r = exec();
  // Esc or the close box ends exec() with 0, which is returned as 2, the same as Cancel.
  return r == 6 || r == 7 ? r : 2;
}

}  // namespace olx::app
