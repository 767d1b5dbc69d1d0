#include "thermal/widgets/zone_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "libraries/editors/pick_list_dialog.h"
#include "model/model3d.h"

namespace olx::thermal {

namespace {
QString Latin(const std::string& s) { return QString::fromUtf8(s.c_str()); }
}  // namespace

QLineEdit* TDlgZones::NumberEdit(int field) {
  auto* e = new QLineEdit(this);
  controls_[field] = e;
  connect(e, &QLineEdit::textChanged, this, [this, field] { Mark(field); });
  return e;
}

QComboBox* TDlgZones::Combo(int field) {
  auto* c = new QComboBox(this);
  for (const char* item : ComboItems(field)) c->addItem(QString::fromLatin1(item));
  controls_[field] = c;
  connect(c, &QComboBox::currentIndexChanged, this, [this, field] {
    if (!filling_) Mark(field);
    if (field == kFieldHvac) GroupComfort->setTitle(QString::fromLatin1(ComfortTitle(ComboBoxHVAC->currentIndex())));
  });
  return c;
}

TDlgZones::TDlgZones(const ZoneDialogHost& host, int& startSelection)
    : QDialog(host.parent), host_(host), start_(startSelection), logic_(*host.model, host.undo, host.schedules) {
  setObjectName("DlgZones");
  setWindowTitle("ORIELUX: Zone Management");
  setModal(true);
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  ListBoxZones = new QListWidget(this);
  ListBoxZones->setSelectionMode(QAbstractItemView::ExtendedSelection);
  left->addWidget(ListBoxZones);
  auto* leftButtons = new QHBoxLayout;
  ButtonDelete = new QPushButton("&Delete Zone(s)", this);
  ButtonNew = new QPushButton("&Add New Zone", this);
  leftButtons->addWidget(ButtonDelete);
  leftButtons->addWidget(ButtonNew);
  left->addLayout(leftButtons);
  top->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  auto* general = new QFormLayout;
  EditName = NumberEdit(kFieldName);
  EditName->setMaxLength(kZoneNameMax);
  general->addRow("Name:", EditName);
  CheckBoxShadow = new QCheckBox("Highlight this zone", this);
  controls_[kFieldHighlight] = CheckBoxShadow;
  connect(CheckBoxShadow, &QCheckBox::stateChanged, this, [this] { Mark(kFieldHighlight); });
  general->addRow(CheckBoxShadow);
  ComboBoxVolume = Combo(kFieldVolume);
  general->addRow("Volume:", ComboBoxVolume);
  ComboBoxAxis = Combo(kFieldAxis);
  general->addRow("Axis:", ComboBoxAxis);
  EditPeople = NumberEdit(kFieldPeople);
  general->addRow("Occupants:", EditPeople);
  ComboBoxActivity = Combo(kFieldActivity);
  general->addRow("Activity:", ComboBoxActivity);
  ComboBoxHVAC = Combo(kFieldHvac);
  general->addRow("HVAC System:", ComboBoxHVAC);
  EditEfficiency = NumberEdit(kFieldEfficiency);
  general->addRow("Efficiency (%):", EditEfficiency);
  right->addLayout(general);

  GroupComfort = new QGroupBox("Comfort Band", this);
  auto* comfort = new QFormLayout(GroupComfort);
  EditLowerBand = NumberEdit(kFieldLowerBand);
  EditUpperBand = NumberEdit(kFieldUpperBand);
  comfort->addRow("Lower:", EditLowerBand);
  comfort->addRow("Upper:", EditUpperBand);
  right->addWidget(GroupComfort);

  auto* gains = new QFormLayout;
  EditInfiltration = NumberEdit(kFieldInfiltration);
  EditVentilation = NumberEdit(kFieldVentilation);
  EditSensible = NumberEdit(kFieldSensible);
  EditLatent = NumberEdit(kFieldLatent);
  gains->addRow("Air Change Rate:", EditInfiltration);
  gains->addRow("Wind Sensitivity:", EditVentilation);
  gains->addRow("Sensible Gains:", EditSensible);
  gains->addRow("Latent Gains:", EditLatent);
  EditWeekdayOn = NumberEdit(kFieldWeekdayOn);
  EditWeekdayOff = NumberEdit(kFieldWeekdayOff);
  EditWeekendOn = NumberEdit(kFieldWeekendOn);
  EditWeekendOff = NumberEdit(kFieldWeekendOff);
  gains->addRow("Weekdays On:", EditWeekdayOn);
  gains->addRow("Weekdays Off:", EditWeekdayOff);
  gains->addRow("Weekends On:", EditWeekendOn);
  gains->addRow("Weekends Off:", EditWeekendOff);
  right->addLayout(gains);

  auto schedule = [&](int field, QLabel*& label, const char* caption) {
    auto* row = new QHBoxLayout;
    label = new QLabel(this);
    controls_[field] = label;
    auto* button = new QPushButton(caption, this);
    connect(button, &QPushButton::clicked, this, [this, field, &label] { PickSchedule(field, label); });
    row->addWidget(label, 1);
    row->addWidget(button);
    right->addLayout(row);
  };
  schedule(kFieldOccupancySchedule, LabelSchedule, "Occupancy...");
  schedule(kFieldGainSchedule, LabelGainSchedule, "Gains...");
  schedule(kFieldVentilationSchedule, LabelVentilationSchedule, "Ventilation...");

  MemoZone = new QPlainTextEdit(this);
  MemoZone->setReadOnly(true);
  MemoZone->setMaximumHeight(90);
  right->addWidget(MemoZone);

  auto* buttons = new QHBoxLayout;
  ButtonUndo = new QPushButton("&Undo Changes", this);
  ButtonOK = new QPushButton("OK", this);
  ButtonCancel = new QPushButton("Cancel", this);
  buttons->addWidget(ButtonUndo);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  right->addLayout(buttons);
  top->addLayout(right, 2);
  ButtonOK->setDefault(true);

  connect(ListBoxZones, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) SelectionChanged();
  });
  connect(ButtonNew, &QPushButton::clicked, this, [this] {
    if (ButtonUndo->isEnabled()) WriteBack();
    const int zone = logic_.AddZone();
    if (zone < 0) return;
    start_ = zone;
    FillList();
    logic_.Select({zone});
    FillControls();
  });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] {
    logic_.ToggleDeletion();
    FillList();
    FillControls();
  });
  connect(ButtonUndo, &QPushButton::clicked, this, [this] {
    ButtonUndo->setEnabled(false);
    SelectionChanged();
  });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  resize(640, 560);
}

void TDlgZones::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  logic_.Start();
  const std::vector<int> list = host_.listSelection ? host_.listSelection() : std::vector<int>{};
  logic_.Select(logic_.StartSelection(start_, list));
  FillList();
  FillControls();
}

void TDlgZones::FillList() {
  filling_ = true;
  ListBoxZones->clear();
  const Model3DClass& m = *host_.model;
  for (int z = 0; z < m.GetZoneCount(); ++z) {
    QString text = QString("%1. ").arg(z + 1) + Latin(m.GetZoneName(z, 0));
    if (logic_.IsMarked(z)) text += "  [DELETED]";
    auto* item = new QListWidgetItem(text, ListBoxZones);
    item->setData(Qt::UserRole, z);
    item->setSelected(logic_.IsSelected(z));
  }
  filling_ = false;
}

void TDlgZones::SelectionChanged() {
  if (ButtonUndo->isEnabled()) WriteBack();
  std::vector<int> zones;
  for (QListWidgetItem* item : ListBoxZones->selectedItems()) zones.push_back(item->data(Qt::UserRole).toInt());
  logic_.Select(zones);
  FillList();
  FillControls();
}

void TDlgZones::FillControls() {
  filling_ = true;
  form_ = logic_.Fill();
  const ZoneForm shown = form_;
  for (int f = 0; f < kFieldCount; ++f) {
    if (auto* e = qobject_cast<QLineEdit*>(controls_[f])) e->setText(Latin(shown.text[f]));
    if (auto* c = qobject_cast<QComboBox*>(controls_[f])) c->setCurrentIndex(shown.item[f]);
    if (auto* l = qobject_cast<QLabel*>(controls_[f])) {
      l->setText(Latin(shown.text[f]));
      l->setToolTip(l->text());
    }
  }
  CheckBoxShadow->setTristate(logic_.Selected().size() > 1);
  CheckBoxShadow->setCheckState(shown.check == kGrey      ? Qt::PartiallyChecked
                                : shown.check == kChecked ? Qt::Checked
                                                          : Qt::Unchecked);
  GroupComfort->setTitle(QString::fromLatin1(ComfortTitle(ComboBoxHVAC->currentIndex())));
  const bool undelete = logic_.AllSelectedMarked();
  ButtonDelete->setText(undelete ? "&Undelete" : "&Delete Zone(s)");
  QStringList memo;
  for (const std::string& line : logic_.MemoLines()) memo << Latin(line);
  MemoZone->setPlainText(memo.join('\n'));
  form_.marked.fill(false);
  ButtonUndo->setEnabled(false);
  filling_ = false;
}

void TDlgZones::Mark(int field) {
  if (filling_) return;
  form_.marked[field] = true;
  ButtonUndo->setEnabled(true);
}

void TDlgZones::WriteBack() {
  for (int f = 0; f < kFieldCount; ++f) {
    if (auto* e = qobject_cast<QLineEdit*>(controls_[f])) form_.text[f] = e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(controls_[f])) form_.item[f] = c->currentIndex();
  }
  const Qt::CheckState s = CheckBoxShadow->checkState();
  form_.check = s == Qt::PartiallyChecked ? kGrey : s == Qt::Checked ? kChecked : kUnchecked;
  logic_.WriteBack(form_);
  form_.marked.fill(false);
  ButtonUndo->setEnabled(false);
}

void TDlgZones::PickSchedule(int field, QLabel* label) {
  if (!host_.pickSchedule) return;
  const ZoneData& c = logic_.Common();
  const int current = field == kFieldOccupancySchedule ? c.occupantSchedule
                      : field == kFieldGainSchedule    ? c.sensibleSchedule
                                                       : c.ventilationSchedule;
  const int chosen = host_.pickSchedule(current);
  if (chosen == -1) return;  // cancelled
  logic_.SetSchedule(field, chosen == TFormSelect::kClearedValue ? -1 : chosen);
  label->setText(Latin(logic_.ScheduleText(field)));
  label->setToolTip(label->text());
  Mark(field);
}

void TDlgZones::Ok() {
  if (ButtonUndo->isEnabled()) WriteBack();
  logic_.DeleteMarked();
  host_.model->UpdateInterface(kEventZonesChanged);
  if (host_.changed) host_.changed();
  accept();
}

void TDlgZones::reject() {
  if (logic_.Revert() && host_.changed) host_.changed();
  QDialog::reject();
}

}  // namespace olx::thermal
