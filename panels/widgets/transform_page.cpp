/*
 * Lays out the entries for transforming, orienting and arraying the selection, and turns their
 * texts into calls on the editing cursor and its model. Choosing a kind makes SetKind rearrange
 * the entries; the Apply buttons then read them, run the change and report to the host. The option
 * boxes mirror flags kept in the model and the cursor, not in the page: ShowOptions copies the
 * flags into the boxes, with showing_ set so that the boxes' handlers do not write them back. The
 * window is expected to call SelectionChanged when the selection changes, since the buttons are
 * enabled there.
 */
#include "panels/widgets/transform_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QVBoxLayout>

#include "canvas/edit_cursor.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/transform_panel.h"
#include "panels/widgets/numeric_edit_keys.h"

namespace {

// The panel functions take Latin-1 bytes, in which the degree sign written by SelectionChanged is
// the single byte B0.
std::string Text(const QLineEdit* e) { return e->text().toLatin1().toStdString(); }

// Translates the layout's entry types into the key handling of the edit lines; a type not listed
// gets none.
NumericEditKeys EntryKeys(TransformEntryKeys keys) {
  switch (keys) {
    case kEntryDistance: return NumericEditKeys::kDistance;
    case kEntryAngle: return NumericEditKeys::kAngle;
    case kEntryValue: return NumericEditKeys::kValue;
    case kEntryCount: return NumericEditKeys::kCount;
    default: return NumericEditKeys::kNone;
  }
}

// The command numbers whose help the options give in context-help mode.
constexpr int kApplyToCopyHelp = 12005;
constexpr int kTransformVectorsHelp = 12240;
constexpr int kCapExtrusionsHelp = 12241;

}  // namespace

// The cursor is held by reference and must outlive the page. The host's functions may be empty and
// are tested before they are called.
TransformPage::TransformPage(EditCursorClass& cursor, TransformPageHost host, QWidget* parent)
    : QWidget(parent), cursor_(cursor), host_(std::move(host)) {
  setObjectName("TabSheetTransform");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  auto* group = new QGroupBox("Transform", this);
  auto* grid = new QGridLayout(group);
  kind_ = new QComboBox(group);
  kind_->setObjectName("ComboBoxTransform");
  kind_->setToolTip("Select transformation type");
  // The position in this list is the kind itself: SetKind, ApplyTransform and the extrusion menu
  // use the index directly.
  for (const char* name : kTransformKindNames) kind_->addItem(name);
  grid->addWidget(kind_, 0, 0, 1, 2);
  for (int i = 0; i < 3; ++i) {
    labels_[i] = new QLabel(group);
    edits_[i] = new QLineEdit(group);
    edits_[i]->setObjectName(QString("EditTransform%1").arg(i + 1));
    grid->addWidget(labels_[i], 1 + i, 0);
    grid->addWidget(edits_[i], 1 + i, 1);
  }
  plane_ = new QComboBox(group);
  plane_->setObjectName("ComboBoxTransform2");
  plane_->setToolTip("Select transformation axis");
  plane_->addItems({"Z Axis", "X Axis", "Y Axis", "Cutting Plane"});
  // The same grid cell as the first entry line; SetKind shows or hides the two according to the
  // kind's layout.
  grid->addWidget(plane_, 1, 1);
  vectors_ = new QCheckBox("Transform &Vectors", group);
  vectors_->setToolTip("Include object vectors in calculation");
  cap_ = new QCheckBox("Cap E&xtrusions", group);
  cap_->setToolTip("Create top object");
  grid->addWidget(vectors_, 4, 0, 1, 2);
  grid->addWidget(cap_, 5, 0);
  extrusionOptions_ = new QToolButton(group);
  extrusionOptions_->setObjectName("ButtonExtrusionOptions");
  extrusionOptions_->setArrowType(Qt::DownArrow);
  extrusionOptions_->setToolTip("Extrusion options");
  grid->addWidget(extrusionOptions_, 5, 1, Qt::AlignRight);
  copy_ = new QCheckBox("&Apply to Copy", group);
  copy_->setObjectName("CheckBoxCopy");
  copy_->setToolTip("Apply transform to a copy of the selection");
  grid->addWidget(copy_, 8, 0, 1, 2);
  apply_ = new QPushButton("Apply Transform", group);
  apply_->setObjectName("ButtonApplyTransform");
  apply_->setToolTip("Apply to current selection");
  array_ = new QPushButton("Create Array", group);
  array_->setObjectName("ButtonDuplicate");
  array_->setToolTip("Apply transformation to copies of selection");
  copies_ = new QLineEdit("1", group);
  copies_->setObjectName("EditTransformNo");
  copies_->setToolTip("Number of duplicates to create");
  grid->addWidget(apply_, 6, 0, 1, 2);
  grid->addWidget(array_, 7, 0);
  grid->addWidget(copies_, 7, 1);
  layout->addWidget(group);

  auto* orientation = new QGroupBox("Orientation", this);
  auto* form = new QFormLayout(orientation);
  azimuth_ = new QLineEdit(orientation);
  azimuth_->setObjectName("EditOri1");
  altitude_ = new QLineEdit(orientation);
  altitude_->setObjectName("EditOri2");
  orient_ = new QPushButton("Apply Orientation", orientation);
  orient_->setObjectName("ButtonOrientation");
  orientationOptions_ = new QToolButton(orientation);
  orientationOptions_->setObjectName("ButtonOrientationOptions");
  orientationOptions_->setArrowType(Qt::DownArrow);
  orientationOptions_->setToolTip("Orientation options");
  auto* orientRow = new QHBoxLayout;
  orientRow->addWidget(orient_, 1);
  orientRow->addWidget(orientationOptions_);
  form->addRow("Azimuth:", azimuth_);
  form->addRow("Altitude:", altitude_);
  form->addRow(orientRow);
  layout->addWidget(orientation);

  auto* polar = new QGroupBox("Polar Array", this);
  auto* pf = new QFormLayout(polar);
  polarIncrement_ = new QLineEdit("0.0", polar);
  polarIncrement_->setObjectName("EditPolarRotation");
  polarCount_ = new QLineEdit("1", polar);
  polarCount_->setObjectName("EditPolarNumber");
  polarAxis_ = new QComboBox(polar);
  polarAxis_->setObjectName("ComboBoxPolarAxis");
  polarAxis_->addItems({"Z Axis", "X Axis", "Y Axis"});
  polarGroup_ = new QCheckBox("Group array", polar);
  polarGroup_->setChecked(true);
  polar_ = new QPushButton("Create Array", polar);
  polar_->setObjectName("ButtonPolar");
  pf->addRow("Increment angle:", polarIncrement_);
  pf->addRow("No. of objects:", polarCount_);
  pf->addRow("Axis:", polarAxis_);
  pf->addRow(polarGroup_);
  pf->addRow(polar_);
  layout->addWidget(polar);

  // The transformation origin: its menu and whether its marker is shown.
  auto* originRow = new QHBoxLayout;
  originButton_ = new QToolButton(this);
  originButton_->setObjectName("SpeedButtonOrigin");
  originButton_->setText("Origin");
  originButton_->setToolTip("Transformation origin");
  showOrigin_ = new QToolButton(this);
  showOrigin_->setObjectName("SpeedButtonShowOrigin");
  showOrigin_->setText("Show Origin");
  showOrigin_->setToolTip("Show the transformation origin");
  showOrigin_->setCheckable(true);
  originRow->addWidget(originButton_);
  originRow->addWidget(showOrigin_);
  originRow->addStretch(1);
  layout->addLayout(originRow);
  layout->addStretch(1);

  orientationMenu_ = new QMenu(this);
  orientationMenu_->setObjectName("MenuOrientation");
  const char* aligns[] = {"Align with the &Sun", "Align with &X Axis", "Align with &Y Axis", "Align with &Z Axis"};
  // The host receives the position in the menu: 0 for the sun, then 1, 2 and 3 for the X, Y and Z
  // axes.
  for (int axis = 0; axis < 4; ++axis)
    connect(orientationMenu_->addAction(aligns[axis]), &QAction::triggered, this, [this, axis] {
      if (host_.alignWith) host_.alignWith(axis);
    });
  // The selection is looked at when the menu opens, so the items need no updating in
  // SelectionChanged.
  connect(orientationMenu_, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : orientationMenu_->actions()) a->setEnabled(cursor_.model.selectedCount > 0);
  });
  connect(orientationOptions_, &QToolButton::clicked, this, [this] {
    const QPoint corner = orientationOptions_->mapToGlobal(QPoint(orientationOptions_->width(), 0));
    orientationMenu_->popup(corner);
  });

  extrusionMenu_ = new QMenu(this);
  extrusionMenu_->setObjectName("MenuExtrusion");
  // A single distance is the extrusion along each object's normal.
  connect(extrusionMenu_->addAction("Enter as a Single &Distance"), &QAction::triggered, this,
          [this] { kind_->setCurrentIndex(kPanelExtrudeNormal); });
  connect(extrusionMenu_->addAction("&Align to Surface Normal"), &QAction::triggered, this, [this] {
    if (host_.alignToNormal) host_.alignToNormal();
  });
  endCaps_ = extrusionMenu_->addAction("&Create End Caps");
  endCaps_->setCheckable(true);
  // The option is flipped from the model's value, not from the item's own tick, and ShowOptions
  // brings the Cap Extrusions box into line. The tick is set from the model each time the menu
  // opens, so one left wrong by a help request does not last.
  connect(endCaps_, &QAction::triggered, this, [this] {
    if (HelpInstead(kCapExtrusionsHelp)) return;
    Model3DClass& m = cursor_.model;
    m.SetOption(kOptCapExtrusions, !m.IsOptionSet(kOptCapExtrusions));
    ShowOptions();
  });
  connect(extrusionMenu_, &QMenu::aboutToShow, this, [this] {
    for (QAction* a : extrusionMenu_->actions()) a->setEnabled(cursor_.model.selectedCount > 0);
    endCaps_->setChecked(cursor_.model.IsOptionSet(kOptCapExtrusions));
  });
  connect(extrusionOptions_, &QToolButton::clicked, this, [this] {
    extrusionMenu_->popup(extrusionOptions_->mapToGlobal(QPoint(extrusionOptions_->width(), 0)));
  });

  originMenu_ = new QMenu(this);
  originMenu_->setObjectName("PopupMenuOrigin");
  const char* origins[] = {"Use global transformation origin", "Use geometric centre of current selection set",
                           "Use the geometric centre of each object", "Interactively set global transformation origin"};
  // The host gets the position, 0 to 3, in the order of the texts above. The boxes are read again
  // afterwards in case the choice changed the flags they show.
  for (int k = 0; k < 4; ++k)
    connect(originMenu_->addAction(origins[k]), &QAction::triggered, this, [this, k] {
      if (host_.origin) host_.origin(k);
      ShowOptions();
    });
  // At the bottom centre of the button.
  connect(originButton_, &QToolButton::clicked, this, [this] {
    originMenu_->popup(originButton_->mapToGlobal(QPoint(originButton_->width() / 2, originButton_->height())));
  });
  // toggled is also sent when ShowOptions sets the button, hence the test of showing_; without it
  // a mere refresh would ask for a redraw.
  connect(showOrigin_, &QToolButton::toggled, this, [this](bool on) {
    if (showing_) return;
    cursor_.originShown = on ? 1 : 0;
    if (host_.redraw) host_.redraw();
  });
  connect(copy_, &QCheckBox::toggled, this, [this](bool on) {
    // showing_ is tested first, so a refresh never asks for help. If help was given, HelpInstead
    // has already put the box back, and the flag stays as it was.
    if (showing_ || HelpInstead(kApplyToCopyHelp)) return;
    // Only the copy bit changes; the other flags of the record, such as those for the origin, are
    // kept.
    if (on) cursor_.transform.flags |= kTransformCopy;
    else cursor_.transform.flags &= ~kTransformCopy;
  });

  for (QLineEdit* e : {azimuth_, altitude_, polarIncrement_}) SetNumericEditKeys(e, NumericEditKeys::kAngle);
  for (QLineEdit* e : {copies_, polarCount_}) SetNumericEditKeys(e, NumericEditKeys::kCount);

  // The boxes are set before their handlers are connected, so building the page writes nothing
  // into the model.
  Model3DClass& m = cursor_.model;
  vectors_->setChecked(m.IsOptionSet(kOptTransformVectors));
  cap_->setChecked(m.IsOptionSet(kOptCapExtrusions));
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int k) { SetKind(k); });
  connect(vectors_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_ && !HelpInstead(kTransformVectorsHelp)) cursor_.model.SetOption(kOptTransformVectors, on);
  });
  connect(cap_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showing_ && !HelpInstead(kCapExtrusionsHelp)) cursor_.model.SetOption(kOptCapExtrusions, on);
  });
  connect(apply_, &QPushButton::clicked, this, [this] { ApplyTransform(false); });
  connect(array_, &QPushButton::clicked, this, [this] { ApplyTransform(true); });
  connect(orient_, &QPushButton::clicked, this, [this] { ApplyOrientation(); });
  connect(polar_, &QPushButton::clicked, this, [this] { ApplyPolarArray(); });
  // Called by hand because the list took its first entry before the handler was connected.
  // SelectionChanged then disables the buttons until a selection is reported.
  SetKind(0);
  SelectionChanged(0, false, 0.0f, false, 0.0f);
  ShowOptions();
}

// True means the click was used up by context help and the caller must not store anything. The box
// has already changed by then, so ShowOptions returns it to the stored state.
bool TransformPage::HelpInstead(int number) {
  if (!host_.helpInstead || !host_.helpInstead(number)) return false;
  ShowOptions();
  return true;
}

void TransformPage::ShowOptions() {
  // Each box that changes here sends toggled at once, while the flag is still set, so its handler
  // returns without storing.
  showing_ = true;
  const Model3DClass& m = cursor_.model;
  vectors_->setChecked(m.IsOptionSet(kOptTransformVectors));
  cap_->setChecked(m.IsOptionSet(kOptCapExtrusions));
  copy_->setChecked((cursor_.transform.flags & kTransformCopy) != 0);
  showOrigin_->setChecked(cursor_.originShown != 0);
  showing_ = false;
}

// Rebuilds the entries for a kind in the current length units. Visible lines get the layout's
// default texts, which replaces what was typed; hidden lines keep their old text.
void TransformPage::SetKind(int kind) {
  const TransformLayout l = TransformLayoutFor(kind, GlobalLengthUnits);
  for (int i = 0; i < 3; ++i) {
    labels_[i]->setText(l.labels[i]);
    labels_[i]->setVisible(l.labels[i][0] != '\0');
    edits_[i]->setVisible(l.edits[i]);
    if (l.edits[i]) edits_[i]->setText(QString::fromLatin1(l.texts[i].c_str()));
    SetNumericEditKeys(edits_[i], EntryKeys(l.keys[i]));
  }
  plane_->setVisible(l.planeChoice);
  // Only the fourth entry's wording depends on the kind; its index stays 3.
  if (l.planeChoice) plane_->setItemText(3, l.fourthChoice);
  // The plane list takes the first entry's place for the mirror and revolve.
  vectors_->setVisible(l.vectors);
  cap_->setVisible(l.cap);
  extrusionOptions_->setVisible(l.cap);
  // SelectionChanged sets this button too, by the kind's number instead of the layout's
  // createArray. A kind that gains or loses arrays has to be changed in both places.
  array_->setEnabled(l.createArray && cursor_.model.selectedCount > 0);
}

int TransformPage::ApplyTransform(bool copies) {
  const int kind = kind_->currentIndex();
  // Works on a copy, so a text that cannot be read or a bad number of copies returns 0 with the
  // cursor's record untouched.
  TransformData t = cursor_.transform;
  const std::string texts[3] = {Text(edits_[0]), Text(edits_[1]), Text(edits_[2])};
  std::string message;
  if (!BuildPanelTransform(kind, texts, plane_->currentIndex(), GlobalLengthUnits, t, message)) {
    if (host_.message) host_.message(message);
    return 0;
  }
  Model3DClass& m = cursor_.model;
  if (kind == kPanelMirror) MirrorPlaneFor(m, plane_->currentIndex(), t.origin, t.plane);
  // About the selection as a whole, one centre is taken now and serves as the origin for the
  // transform. With kTransformAboutEach also set, the record's origin is left alone.
  if ((t.flags & kTransformAboutSelection) && !(t.flags & kTransformAboutEach)) t.origin = m.GetObjectCentre(-1);
  // Zero stands for a plain transform without copies, so the count typed for an array must be 1 or
  // more; the text 0 is answered with a message.
  int count = 0;
  if (copies) {
    count = int(LeadingInteger(Text(copies_)));
    if (count < 1) {
      if (host_.message) host_.message("The number of copies must be at least 1.");
      return 0;
    }
  }
  // From here on nothing is refused: the record is kept in the cursor, so the next transform
  // starts from its flags and origin.
  cursor_.transform = t;
  if (host_.repeatCode) host_.repeatCode(TransformCommandCode(kind));
  if (host_.focusEntry) host_.focusEntry();
  const int done = ApplyPanelTransform(cursor_, kind, t, count);
  cursor_.StartTool(0, 0, 0);
  // True when copies were asked for, false for a plain transform.
  if (host_.changed) host_.changed(count > 0);
  return done;
}

bool TransformPage::ApplyOrientation() {
  // Azimuths are read from the site's north, as the page shows them.
  const bool done = ApplyOrientationTexts(cursor_.model, Text(azimuth_), Text(altitude_), SunPosition.northAngle);
  // The focus moves on only if it was on the button; when it is elsewhere it stays there. If the
  // texts were not accepted, neither the focus nor the host is touched.
  if (done && orient_->hasFocus() && host_.focusEntry) host_.focusEntry();
  if (done && host_.changed) host_.changed(false);
  return done;
}

// Unlike ApplyTransform, this changes the cursor's record in place, so the record remains a
// rotation with zero values after the array is made. PolarArray gets the increment and the axis
// separately, not through those values.
int TransformPage::ApplyPolarArray() {
  Model3DClass& m = cursor_.model;
  const float increment = EvaluateNumber(Text(polarIncrement_));
  const int n = int(LeadingInteger(Text(polarCount_)));
  // The editing cursor's record becomes a plain rotation; the array keeps
  // its flags, plane and origin.
  TransformData& t = cursor_.transform;
  t.kind = kTransformRotate;
  t.values[0] = t.values[1] = t.values[2] = 0.0f;
  // The axis index follows the list: 0 for Z, 1 for X and 2 for Y, the order the plane list also
  // starts with.
  const int made = PolarArray(m, polarAxis_->currentIndex(), increment, n, polarGroup_->isChecked(), t);
  if (host_.focusEntry) host_.focusEntry();
  if (host_.changed) host_.changed(true);
  return made;
}

// Enables the buttons by the number of selected objects and shows their direction. An angle is
// written only when the caller says the objects share it; the two angles are judged separately, so
// one may show a number while the other varies.
void TransformPage::SelectionChanged(int selected, bool azimuthCommon, float azimuth, bool altitudeCommon,
                                     float altitude) {
  const bool any = selected > 0;
  apply_->setEnabled(any);
  orient_->setEnabled(any);
  polar_->setEnabled(any);
  // Kinds after kPanelMirror offer no array, whatever is selected.
  array_->setEnabled(any && kind_->currentIndex() <= kPanelMirror);
  if (!any) {
    azimuth_->clear();
    altitude_->clear();
    return;
  }
  // One decimal and the degree sign: 12.5 is shown as 12.5 followed by the sign. The C locale
  // keeps the decimal point a point, and the sign is a Latin-1 byte, which is why the text is
  // converted with fromLatin1.
  azimuth_->setText(azimuthCommon ? QString::fromLatin1(FormatInCLocale("%0.1f\xB0", double(azimuth)).c_str())
                                  : QString("<<Varies>>"));
  altitude_->setText(altitudeCommon ? QString::fromLatin1(FormatInCLocale("%0.1f\xB0", double(altitude)).c_str())
                                    : QString("<<Varies>>"));
}
