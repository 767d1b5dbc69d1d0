/*
 * Edits the POV-Ray export settings in a modal dialog. The constructor builds the controls and
 * fills them through LoadControls; OK writes them back with StoreControls, which passes over
 * numbers out of range. SaveDefaults borrows the same path and then restores the settings in use.
 * Widgets are found again by object name, or by the bit kept on each check box, so the names used
 * for building and for reading must agree.
 */
#include "exchange/widgets/povray_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "commands/widgets/dialog_form.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace olx::exchange {
namespace {

struct PovBoxSpec {
  int bit;
  const char* name;
  const char* text;
};
// The order counts: the constructor places rows 0 to 3 under output, row 4 under sky and row 5 on
// its own, by index. A new row must be given a place there too, as LoadControls uses the box of
// each row unchecked.
const PovBoxSpec kPovBoxes[] = {
    {kPovGround, "CheckBoxPovGround", "Include a &ground plane"},
    {kPovMaterials, "CheckBoxPovMaterials", "Include &material definitions"},
    {kPovCameraViews, "CheckBoxPovCamera", "Include camera views"},
    {kPovCurrentView, "CheckBoxPovView", "Use current model &view"},
    {kPovSky, "CheckBoxPovSky", "Include sky definition"},
    {kPovRun, "CheckBoxPovRun", "&Invoke POVRay program"},
};

}  // namespace

PovRayOptionsDialog::PovRayOptionsDialog(PovRayExportSettings& settings, bool hasCamera, QWidget* parent)
    : QDialog(parent), settings_(settings), hasCamera_(hasCamera) {
  using olx::app::NamedEdit;
  using olx::app::NamedList;
  setObjectName("DlgExport_POV");
  setWindowTitle("ORIELUX: POV-Ray Export...");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Export to POV-Ray for rendering and visualisation."));
  auto box = [&](int index) {
    auto* b = new QCheckBox(kPovBoxes[index].text);
    b->setObjectName(kPovBoxes[index].name);
    b->setProperty("bit", kPovBoxes[index].bit);
    return b;
  };
  auto* output = new QGroupBox(" Output Options ");
  auto* outputForm = new QFormLayout(output);
  for (int i = 0; i < 4; ++i) outputForm->addRow(box(i));
  outputForm->addRow("Scale Factor:", NamedEdit("EditPovScale"));
  outputForm->addRow("Gamma:", NamedEdit("EditPovGamma"));
  layout->addWidget(output);
  auto* sky = new QGroupBox(" Background Sky ");
  auto* skyForm = new QFormLayout(sky);
  skyForm->addRow(NamedList("ComboBoxPovSky", {"Simple Blue sky", "Graduated blue sky", "Light cloudy sky", "Sunset"}));
  skyForm->addRow(box(4));
  layout->addWidget(sky);
  auto* invoke = new QGroupBox(" Invoke POVRay ");
  auto* invokeForm = new QFormLayout(invoke);
  invokeForm->addRow("View type:", NamedList("ComboBoxPovAction", {"Render Image", "Edit Scene"}));
  auto* size = new QHBoxLayout;
  size->addWidget(NamedEdit("EditPovX"));
  size->addWidget(new QLabel("x"));
  size->addWidget(NamedEdit("EditPovY"));
  invokeForm->addRow("Image Size:", size);
  layout->addWidget(invoke);
  layout->addWidget(box(5));
  QPushButton* save = olx::app::SaveDefaultButton(this, "Sa&ve as Default", [this] { SaveDefaults(); });
  save->setToolTip("Save current settings as startup defaults");
  auto* helpButton = new QPushButton("&Help...");
  connect(helpButton, &QPushButton::clicked, this, [this] {
    if (help) help("technical/dialog-boxes/export-pov.htm");
  });
  layout->addWidget(helpButton);
  olx::app::AddAcceptRow(this, layout, "&OK", [this] { StoreControls(); }, save);
  confirm = [this](const std::string& text) { QMessageBox::information(this, "ORIELUX", QString::fromLatin1(text)); };
  LoadControls();
}

QCheckBox* PovRayOptionsDialog::Box(int bit) const {
  for (QCheckBox* b : findChildren<QCheckBox*>())
    if (b->property("bit").toInt() == bit) return b;
  return nullptr;
}
// Gives null for an unknown name; the callers here use the result unchecked.
QLineEdit* PovRayOptionsDialog::Edit(const char* name) const { return findChild<QLineEdit*>(name); }
QComboBox* PovRayOptionsDialog::List(const char* name) const { return findChild<QComboBox*>(name); }

void PovRayOptionsDialog::LoadControls() {
  const PovRayExportSettings& s = settings_;
  for (const PovBoxSpec& b : kPovBoxes) Box(b.bit)->setChecked((s.flags & b.bit) != 0);
  // Without a camera the current view is ticked whatever the stored flag says. The settings
  // themselves change on OK.
  if (!hasCamera_) Box(kPovCurrentView)->setChecked(true);
  SetControlNumber(Edit("EditPovScale"), "%0.4f", s.scale);
  SetControlNumber(Edit("EditPovGamma"), "%0.4f", s.gamma);
  // A stored type outside 0 to 3, such as 4, shows as the first item. Passed on as it is, it would
  // leave nothing selected, and StoreControls would then store -1.
  List("ComboBoxPovSky")->setCurrentIndex(s.skyType >= 0 && s.skyType <= 3 ? s.skyType : 0);
  List("ComboBoxPovAction")->setCurrentIndex(s.action == 1 ? 1 : 0);
  SetControlNumber(Edit("EditPovX"), "%0.0f", float(s.imageWidth));
  SetControlNumber(Edit("EditPovY"), "%0.0f", float(s.imageHeight));
}

int PovRayOptionsDialog::ControlFlags() const {
  int flags = 0;
  for (const PovBoxSpec& b : kPovBoxes)
    if (Box(b.bit)->isChecked()) flags |= b.bit;
  return flags;
}

void PovRayOptionsDialog::StoreControls() {
  PovRayExportSettings& s = settings_;
  // Flags without a check box survive OK: just the table's bits are cleared and set again.
  int flags = s.flags;
  for (const PovBoxSpec& b : kPovBoxes) flags &= ~b.bit;
  s.flags = flags | ControlFlags();
  // A value that is not a usable number keeps the stored one.
  const float scale = ReadControlNumber(Edit("EditPovScale")), gamma = ReadControlNumber(Edit("EditPovGamma"));
  if (scale > 0.0f && scale < 1e9f) s.scale = scale;
  if (gamma > 0.0f && gamma <= 100.0f) s.gamma = gamma;
  s.skyType = List("ComboBoxPovSky")->currentIndex();
  s.action = List("ComboBoxPovAction")->currentIndex();
  const float w = ReadControlNumber(Edit("EditPovX")), h = ReadControlNumber(Edit("EditPovY"));
  // The fraction is dropped, so 640.9 becomes 640. A width of 0.5 is below 1 and leaves the stored
  // width alone, as does NaN, which fails the comparisons.
  if (w >= 1.0f && w <= 100000.0f) s.imageWidth = int32_t(w);
  if (h >= 1.0f && h <= 100000.0f) s.imageHeight = int32_t(h);
}

int PovRayOptionsDialog::SaveDefaults() {
  // The controls' values, the settings in use left as they are.
  const PovRayExportSettings inUse = settings_;
  // StoreControls works on settings_ itself, so its result is copied out and the snapshot put
  // back. For an edit out of range, the value in use is therefore what gets saved.
  StoreControls();
  PovRayExportSettings fromControls = settings_;
  settings_ = inUse;
  // Replaces the merged flags, so the saved defaults hold no bits beyond the check boxes.
  fromControls.flags = ControlFlags();
  if (!WriteSetting(orielux_settings::kPovRayData, FormatPovRayData(fromControls))) return 0;
  if (confirm) confirm("Current POV-Ray setting successfully saved as default startup values.");
  return 1;
}

int RunPovRayOptionsDialog(bool hasCamera, QWidget* parent, const std::function<void(const std::string&)>& help,
                           const std::function<void(const std::string&)>& confirm) {
  // The dialog holds a reference to the shared settings, so what OK stores is what the next export
  // uses.
  PovRayOptionsDialog dialog(ThePovRaySettings(), hasCamera, parent);
  dialog.help = help;
  if (confirm) dialog.confirm = confirm;
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace olx::exchange
