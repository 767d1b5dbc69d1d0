#include "panels/widgets/transform_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "canvas/edit_cursor.h"
#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "model/model3d.h"
#include "model/object_transforms.h"
#include "panels/transform_panel.h"

namespace {

std::string Text(const QLineEdit* e) { return e->text().toLatin1().toStdString(); }

}  // namespace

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
  grid->addWidget(plane_, 1, 1);
  vectors_ = new QCheckBox("Transform &Vectors", group);
  vectors_->setToolTip("Include object vectors in calculation");
  cap_ = new QCheckBox("Cap E&xtrusions", group);
  cap_->setToolTip("Create top object");
  grid->addWidget(vectors_, 4, 0, 1, 2);
  grid->addWidget(cap_, 5, 0, 1, 2);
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
  form->addRow("Azimuth:", azimuth_);
  form->addRow("Altitude:", altitude_);
  form->addRow(orient_);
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
  layout->addStretch(1);

  Model3DClass& m = cursor_.model;
  vectors_->setChecked(m.IsOptionSet(kOptTransformVectors));
  cap_->setChecked(m.IsOptionSet(kOptCapExtrusions));
  connect(kind_, &QComboBox::currentIndexChanged, this, [this](int k) { SetKind(k); });
  connect(vectors_, &QCheckBox::toggled, this, [this](bool on) { cursor_.model.SetOption(kOptTransformVectors, on); });
  connect(cap_, &QCheckBox::toggled, this, [this](bool on) { cursor_.model.SetOption(kOptCapExtrusions, on); });
  connect(apply_, &QPushButton::clicked, this, [this] { ApplyTransform(false); });
  connect(array_, &QPushButton::clicked, this, [this] { ApplyTransform(true); });
  connect(orient_, &QPushButton::clicked, this, [this] { ApplyOrientation(); });
  connect(polar_, &QPushButton::clicked, this, [this] { ApplyPolarArray(); });
  SetKind(0);
  SelectionChanged(0, false, 0.0f, false, 0.0f);
}

void TransformPage::SetKind(int kind) {
  const TransformLayout l = TransformLayoutFor(kind, GlobalLengthUnits);
  for (int i = 0; i < 3; ++i) {
    labels_[i]->setText(l.labels[i]);
    labels_[i]->setVisible(l.labels[i][0] != '\0');
    edits_[i]->setVisible(l.edits[i]);
    if (l.edits[i]) edits_[i]->setText(QString::fromLatin1(l.texts[i].c_str()));
  }
  plane_->setVisible(l.planeChoice);
  if (l.planeChoice) plane_->setItemText(3, l.fourthChoice);
  // The plane list takes the first entry's place for the mirror and revolve.
  vectors_->setVisible(l.vectors);
  cap_->setVisible(l.cap);
  array_->setEnabled(l.createArray && cursor_.model.selectedCount > 0);
}

int TransformPage::ApplyTransform(bool copies) {
  const int kind = kind_->currentIndex();
  TransformData t = cursor_.transform;
  const std::string texts[3] = {Text(edits_[0]), Text(edits_[1]), Text(edits_[2])};
  std::string message;
  if (!BuildPanelTransform(kind, texts, plane_->currentIndex(), GlobalLengthUnits, t, message)) {
    if (host_.message) host_.message(message);
    return 0;
  }
  Model3DClass& m = cursor_.model;
  if (kind == kPanelMirror) MirrorPlaneFor(m, plane_->currentIndex(), t.origin, t.plane);
  if ((t.flags & kTransformAboutSelection) && !(t.flags & kTransformAboutEach)) t.origin = m.GetObjectCentre(-1);
  int count = 0;
  if (copies) {
    count = int(LeadingInteger(Text(copies_)));
    if (count < 1) {
      if (host_.message) host_.message("The number of copies must be at least 1.");
      return 0;
    }
  }
  cursor_.transform = t;
  const int done = ApplyPanelTransform(cursor_, kind, t, count);
  cursor_.StartTool(0, 0, 0);
  if (host_.changed) host_.changed(count > 0);
  return done;
}

bool TransformPage::ApplyOrientation() {
  const bool done = ApplyOrientationTexts(cursor_.model, Text(azimuth_), Text(altitude_), host_.northAngle);
  if (done && host_.changed) host_.changed(false);
  return done;
}

int TransformPage::ApplyPolarArray() {
  Model3DClass& m = cursor_.model;
  const float increment = EvaluateNumber(Text(polarIncrement_));
  const int n = int(LeadingInteger(Text(polarCount_)));
  const int made = PolarArray(m, polarAxis_->currentIndex(), increment, n, polarGroup_->isChecked(),
                              cursor_.transform.origin);
  if (host_.changed) host_.changed(true);
  return made;
}

void TransformPage::SelectionChanged(int selected, bool azimuthCommon, float azimuth, bool altitudeCommon,
                                     float altitude) {
  const bool any = selected > 0;
  apply_->setEnabled(any);
  orient_->setEnabled(any);
  polar_->setEnabled(any);
  array_->setEnabled(any && kind_->currentIndex() <= kPanelMirror);
  if (!any) {
    azimuth_->clear();
    altitude_->clear();
    return;
  }
  azimuth_->setText(azimuthCommon ? QString::fromLatin1(FormatInCLocale("%0.1f\xB0", double(azimuth)).c_str())
                                  : QString("<<Varies>>"));
  altitude_->setText(altitudeCommon ? QString::fromLatin1(FormatInCLocale("%0.1f\xB0", double(altitude)).c_str())
                                    : QString("<<Varies>>"));
}
