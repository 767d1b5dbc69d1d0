/*
 * Three dialogs follow one pattern. The constructor builds the form, fills the controls from the
 * values passed in and installs the dialog as event filter on its edits; Values() reads the
 * controls back into a new struct. Lengths go through the same units object both ways, so what is
 * shown and what is returned agree on the unit, while shading angles are plain numbers. Page keys
 * reach eventFilter before the edit sees them and are used up there. Nothing is written to the
 * caller's struct, so the caller must take Values() while the dialog still exists.
 */
#include "analysis/solar/ui/shading_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include <algorithm>

#include "analysis/solar/ui/dialog_parts.h"
#include "common/widgets/numeric_edit_widgets.h"

namespace {

using namespace solar_dialogs;

// Items are added in order from 0 up to and including kAccuracyItemNone, so a row's index is its
// accuracy item number. The dialogs rely on this: they select by the stored number and return
// currentIndex() unchanged, so sorting the list or inserting a row would change the meaning of
// stored values.
QComboBox* AccuracyBox(QWidget* parent, const char* name) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (int i = 0; i <= kAccuracyItemNone; ++i) box->addItem(QString::fromLatin1(AccuracyItemText(i)));
  return box;
}

// Page Up or Page Down on a length edit: its length stepped (true).
bool StepLengthOnPageKey(const LengthUnits& units, QObject* watched, QEvent* event) {
  const int step = PageStep(event);
  // The cast gives null for a watched object that is not a line edit, and such events are left to
  // the caller.
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (step == 0 || edit == nullptr) return false;
  SpinLengthEdit(units, edit, float(step), kNoMinimum, KeysOf(event));
  return true;
}

}  // namespace

// --- Surface subdivision.

SubdivisionDialog::SubdivisionDialog(const SubdivisionSettings& values, const LengthUnits& units, QWidget* parent)
    : QDialog(parent), values_(values), units_(units) {
  setObjectName("DlgSubdivisions");
  QFormLayout* form = FormWithButtons(this, "ORIELUX: Surface Subdivision");
  // The button box is looked up among the dialog's children, so this has to come after
  // FormWithButtons, which creates it.
  help_.Attach(findChild<QDialogButtonBox*>(), kHelpTopic);
  x_ = NamedEdit(this, "EditSubdivideX");
  y_ = NamedEdit(this, "EditSubdivideY");
  z_ = NamedEdit(this, "EditSubdivideZ");
  offset_ = NamedEdit(this, "EditSubdivideOffset");
  form->addRow("X:", x_);
  form->addRow("Y:", y_);
  form->addRow("Z:", z_);
  form->addRow("Offset:", offset_);
  grid_ = NamedCheck(this, "CheckBoxSubdivideGrid", "Align to display grid", values.flags & kSubdivideGrid);
  grid_->setToolTip("Start tiles on grid lines");
  inside_ = NamedCheck(this, "CheckBoxSubdivideInside", "Fully inside", values.flags & kSubdivideInside);
  inside_->setToolTip("Only tile inside object");
  trim_ = NamedCheck(this, "CheckBoxSubdivideTrim", "Trim to fit object(s)", values.flags & kSubdivideTrim);
  trim_->setToolTip("Only tile inside object");
  form->addRow(grid_);
  form->addRow(inside_);
  form->addRow(trim_);
  SetControlLength(units_, x_, values.sizeX);
  SetControlLength(units_, y_, values.sizeY);
  SetControlLength(units_, z_, values.sizeZ);
  SetControlLength(units_, offset_, values.offset);
  // Without the filter the Page keys would go straight to the edits and eventFilter would not see
  // them.
  for (QLineEdit* e : {x_, y_, z_, offset_}) e->installEventFilter(this);
}

// Work starts from the copy kept at construction, so whatever has no control here comes back as it
// went in.
SubdivisionSettings SubdivisionDialog::Values() const {
  SubdivisionSettings v = values_;
  v.sizeX = ReadControlLength(units_, x_);
  v.sizeY = ReadControlLength(units_, y_);
  v.sizeZ = ReadControlLength(units_, z_);
  v.offset = ReadControlLength(units_, offset_);
  // Sets or clears one bit and leaves the rest alone. With flags 13 and a bit of 4, off gives 9
  // and on gives 13 again.
  auto bit = [&v](std::int32_t b, bool on) { v.flags = on ? (v.flags | b) : (v.flags & ~b); };
  bit(kSubdivideGrid, grid_->isChecked());
  bit(kSubdivideInside, inside_->isChecked());
  bit(kSubdivideTrim, trim_->isChecked());
  return v;
}

// A handled Page key returns true at once and skips the base class; everything else gets the
// normal dialog handling.
bool SubdivisionDialog::eventFilter(QObject* watched, QEvent* event) {
  return StepLengthOnPageKey(units_, watched, event) || QDialog::eventFilter(watched, event);
}

// --- Inter-zonal adjacencies.

AdjacencyDialog::AdjacencyDialog(const AdjacencyValues& values, const LengthUnits& units, QWidget* parent)
    : QDialog(parent), units_(units) {
  setObjectName("DlgAdjacency");
  QFormLayout* form = FormWithButtons(this, "ORIELUX: Inter-Zonal Adjacencies");
  help_.Attach(findChild<QDialogButtonBox*>(), kHelpTopic);
  spacing_ = NamedEdit(this, "EditSampleGrid");
  tolerance_ = NamedEdit(this, "EditTolerance");
  form->addRow("&Surface Point Sampling Grid Size:", spacing_);
  form->addRow("Surface &Adjacency Tolerance:", tolerance_);
  altMaterial_ = NamedCheck(this, "CheckBoxAltMat", "Use Each Object's Alternate Material Thickness", values.altMaterial);
  form->addRow(altMaterial_);
  accuracy_ = AccuracyBox(this, "ComboBoxOvershadowing");
  // A stored number outside the list is pulled to its nearest end: -2 selects item 0. Unclamped, a
  // negative index would leave the box with no selection, and Values() would return -1.
  accuracy_->setCurrentIndex(std::clamp(values.accuracyItem, 0, kAccuracyItemNone));
  form->addRow("O&vershadowing Accuracy:", accuracy_);
  bothSides_ = NamedCheck(this, "CheckBoxBothSides", "Check Both Sides of Surfaces", values.bothSides);
  showRays_ = NamedCheck(this, "CheckBoxShowRays", "&Display Test Points", values.showRays);
  autoSave_ = NamedCheck(this, "CheckBoxAutoSave", "Auto-save ", values.autoSave);
  autoSave_->setToolTip("Automatically save mode when complete.");
  form->addRow(bothSides_);
  form->addRow(showRays_);
  form->addRow(autoSave_);
  SetControlLength(units_, spacing_, values.spacing);
  SetControlLength(units_, tolerance_, values.tolerance);
  // The box already has its state when the connection below is made, so no toggled signal comes
  // for it and the first enabled state must be set by hand. A disabled tolerance keeps its text,
  // and Values() still reads it.
  tolerance_->setEnabled(!values.altMaterial);
  connect(altMaterial_, &QCheckBox::toggled, this, [this](bool on) { tolerance_->setEnabled(!on); });
  for (QLineEdit* e : {spacing_, tolerance_}) e->installEventFilter(this);
}

// Unlike the subdivision dialog, this starts from a default struct, not from the values passed in.
// A field added to AdjacencyValues must be read here too, or it comes back at its default.
AdjacencyValues AdjacencyDialog::Values() const {
  AdjacencyValues v;
  v.spacing = ReadControlLength(units_, spacing_);
  v.tolerance = ReadControlLength(units_, tolerance_);
  v.altMaterial = altMaterial_->isChecked();
  v.accuracyItem = accuracy_->currentIndex();
  v.bothSides = bothSides_->isChecked();
  v.showRays = showRays_->isChecked();
  v.autoSave = autoSave_->isChecked();
  return v;
}

bool AdjacencyDialog::eventFilter(QObject* watched, QEvent* event) {
  return StepLengthOnPageKey(units_, watched, event) || QDialog::eventFilter(watched, event);
}

// --- Surface shading.

SurfaceShadingDialog::SurfaceShadingDialog(const SurfaceShadingValues& values, QWidget* parent) : QDialog(parent) {
  setObjectName("DlgShading");
  QFormLayout* form = FormWithButtons(this, "ORIELUX: Surface Shading");
  help_.Attach(findChild<QDialogButtonBox*>(), kHelpTopic);
  azimuth_ = NamedEdit(this, "EditAzimuth");
  altitude_ = NamedEdit(this, "EditAltitude");
  // The degree sign is the single Latin-1 byte B0, so the label is converted with fromLatin1; read
  // as UTF-8 that byte would be invalid.
  form->addRow(QString::fromLatin1("A&zimuth increment (minimum 2\xB0):"), azimuth_);
  form->addRow(QString::fromLatin1("A&ltitude increment (minimum 2\xB0):"), altitude_);
  accuracy_ = AccuracyBox(this, "ComboBoxShadingAccuracy");
  // "None" means nothing here: the calculation always samples.
  accuracy_->removeItem(kAccuracyItemNone);
  // The removed item was the last one added, so the others keep their indexes. A stored number
  // above 3 shows as item 3.
  accuracy_->setCurrentIndex(std::clamp(values.accuracyItem, 0, 3));
  form->addRow("O&vershadowing Accuracy:", accuracy_);
  showRays_ = NamedCheck(this, "CheckBoxShowRays", "Display &Test Points", values.showRays);
  bothSides_ = NamedCheck(this, "CheckBoxBothSides", "Check &Both Sides of Surface", values.bothSides);
  form->addRow(showRays_);
  form->addRow(bothSides_);
  displayed_ = new QComboBox(this);
  displayed_->setObjectName("ComboBoxDisplayedData");
  // The row index is the stress mode itself, which is why Values() can return currentIndex() for
  // it.
  for (int i = 0; i < 4; ++i) displayed_->addItem(QString::fromLatin1(StressModeText(i)));
  displayed_->setCurrentIndex(std::clamp(values.stressMode, 0, 3));
  form->addRow("&Displayed Data:", displayed_);
  azimuth_->setText(QString::fromLatin1(DegreeText(values.azimuthStep).c_str()));
  altitude_->setText(QString::fromLatin1(DegreeText(values.altitudeStep).c_str()));
  for (QLineEdit* e : {azimuth_, altitude_}) e->installEventFilter(this);
}

SurfaceShadingValues SurfaceShadingDialog::Values() const {
  SurfaceShadingValues v;
  v.azimuthStep = ReadControlNumber(azimuth_);
  v.altitudeStep = ReadControlNumber(altitude_);
  v.accuracyItem = accuracy_->currentIndex();
  v.showRays = showRays_->isChecked();
  v.bothSides = bothSides_->isChecked();
  v.stressMode = displayed_->currentIndex();
  return v;
}

// The edits here hold angles, so the length helper does not fit: a step is written with one
// decimal and a degree sign, and 2 is passed as the minimum that the labels name.
bool SurfaceShadingDialog::eventFilter(QObject* watched, QEvent* event) {
  const int step = PageStep(event);
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (step != 0 && edit != nullptr) {
    SpinEditValue(edit, float(step), "%0.1f\xB0", 2.0f, 20.0f, KeysOf(event));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
