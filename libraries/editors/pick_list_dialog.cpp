/*
 * Fills a list with the names of zones, library materials or schedules and hands back the source
 * index of the row chosen. Showing the dialog runs FormShow, which sets the title, the visible
 * controls and the rows for ListMode. Each row added here carries its source index as user data,
 * and OK copies that index from the selected row into SelectedValue. Pick wraps the whole
 * exchange: it sets the inputs first, because FormShow reads them while the dialog is opening,
 * then turns the outcome into one number.
 */
#include "libraries/editors/pick_list_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"

TFormSelect::TFormSelect(const Model3DClass* model, const LibraryClass* library, ScheduleClass* schedules,
                         QWidget* parent)
    : QDialog(parent), model_(model), library_(library), schedules_(schedules) {
  setObjectName("FormSelect");
  auto* layout = new QVBoxLayout(this);
  ComboBoxCategory = new QComboBox;
  ComboBoxCategory->setObjectName("ComboBoxCategory");
  ListBoxSelect = new QListWidget;
  ListBoxSelect->setObjectName("ListBoxSelect");
  layout->addWidget(ComboBoxCategory);
  layout->addWidget(ListBoxSelect);
  auto* buttons = new QHBoxLayout;
  ButtonEdit = new QPushButton("&Edit...");
  ButtonEdit->setObjectName("ButtonEdit");
  ButtonEdit->setToolTip("Edit schedule library");
  ButtonClear = new QPushButton("C&lear");
  ButtonClear->setObjectName("ButtonClear");
  ButtonClear->setToolTip("Clear selection");
  ButtonOK = new QPushButton("&OK");
  ButtonOK->setObjectName("ButtonOK");
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton("&Cancel");
  ButtonCancel->setObjectName("ButtonCancel");
  buttons->addWidget(ButtonEdit);
  buttons->addWidget(ButtonClear);
  buttons->addStretch();
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  ButtonEdit->hide();
  ButtonClear->hide();
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonEdit, &QPushButton::clicked, this, [this] { ButtonEditClick(); });
  connect(ButtonClear, &QPushButton::clicked, this, [this] { ButtonClearClick(); });
  connect(ListBoxSelect, &QListWidget::itemDoubleClicked, this, [this] { ButtonOKClick(); });
  // activated comes from the user's choice alone, so the setCurrentIndex call in FormShow does not
  // refill the list a second time.
  connect(ComboBoxCategory, &QComboBox::activated, this, [this] { ComboBoxCategoryChange(); });
}

void TFormSelect::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// The index is kept in Qt::UserRole, so reading a choice does not depend on the row number. With a
// category filter, row 0 may stand for library element 7. A null name gives a blank row.
void TFormSelect::AddItem(const char* name, int value) {
  auto* item = new QListWidgetItem(QString::fromLatin1(name ? name : ""));
  item->setData(Qt::UserRole, value);
  ListBoxSelect->addItem(item);
}

void TFormSelect::FillMaterials() {
  ListBoxSelect->clear();
  if (!library_) return;
  for (int i = 0; i < library_->GetCount(); ++i)
    if (MaterialCategory < 0 || library_->GetElementType(i) == MaterialCategory) AddItem(library_->GetName(i), i);
  ListBoxSelect->setCurrentRow(-1);
}

void TFormSelect::FillSchedules() {
  ListBoxSelect->clear();
  // Negative starts, kClearedValue among them, become -1. Row values begin at 0, so the search
  // below then finds no match and the list opens with nothing selected.
  if (SelectedValue < 0) SelectedValue = -1;
  if (schedules_) {
    for (int i = 0; i < schedules_->GetCount(); ++i) AddItem(schedules_->GetName(i), i);
  }
  ListBoxSelect->setCurrentRow(-1);
  ListBoxSelect->clearSelection();
  for (int row = 0; row < ListBoxSelect->count(); ++row) {
    if (ListBoxSelect->item(row)->data(Qt::UserRole).toInt() == SelectedValue) {
      ListBoxSelect->setCurrentRow(row);
      break;
    }
  }
}

void TFormSelect::FormShow() {
  const bool schedules = ListMode == kSchedules;
  // A caller's list may have asked for more than one item at a time.
  if (ListMode != kCallerList) ListBoxSelect->setSelectionMode(QAbstractItemView::SingleSelection);
  ComboBoxCategory->setVisible(ListMode == kMaterials);
  ButtonClear->setVisible(schedules);
  ButtonEdit->setVisible(schedules && editSchedules != nullptr);
  switch (ListMode) {
    case kZones:
      SelectedValue = -1;
      setWindowTitle("ORIELUX: Select Zone");
      ListBoxSelect->clear();
      if (model_) {
        for (int z = 0; z < model_->GetZoneCount(); ++z) AddItem(model_->GetZoneName(z, 0), z);
      }
      ListBoxSelect->setCurrentRow(-1);
      break;
    case kMaterials: {
      SelectedValue = -1;
      setWindowTitle("ORIELUX: Select Material");
      if (MaterialCategory < 0 || MaterialCategory >= kElementTypeCount) MaterialCategory = -1;
      ComboBoxCategory->clear();
      ComboBoxCategory->addItem("[Show All]", -1);
      for (int t = 0; t < kElementTypeCount; ++t) ComboBoxCategory->addItem(LibraryClass::GetTypeName(t), t);
      // Entry 0 is "[Show All]", so the combo index is the category plus one: -1 selects entry 0
      // and type 3 selects entry 4. ComboBoxCategoryChange subtracts the one again.
      ComboBoxCategory->setCurrentIndex(MaterialCategory + 1);
      FillMaterials();
      break;
    }
    case kSchedules:
      setWindowTitle("ORIELUX: Select Schedule");
      FillSchedules();
      break;
    default:
      // The caller's list, caption and selection stay as set.
      SelectedValue = -1;
      break;
  }
}

void TFormSelect::ButtonOKClick() {
  if (ListMode != kCallerList) {
    QListWidgetItem* item = ListBoxSelect->currentItem();
    // A current item can exist without being selected, so both are checked. With nothing selected
    // SelectedValue keeps what it held, which is how kClearedValue gets through OK.
    if (item && item->isSelected()) SelectedValue = item->data(Qt::UserRole).toInt();
  }
  accept();
}

void TFormSelect::ButtonClearClick() {
  ListBoxSelect->clearSelection();
  ListBoxSelect->setCurrentRow(-1);
  SelectedValue = kClearedValue;
}

void TFormSelect::ComboBoxCategoryChange() {
  if (ListMode != kMaterials) return;
  MaterialCategory = ComboBoxCategory->currentIndex() - 1;
  FillMaterials();
}

void TFormSelect::ButtonEditClick() {
  if (!editSchedules) return;
  QListWidgetItem* item = ListBoxSelect->currentItem();
  // Makes the selected schedule the library's current one before the editor opens, since the
  // callback takes no argument to say where to start.
  if (schedules_ && item && item->isSelected()) schedules_->SetCurrentSchedule(item->data(Qt::UserRole).toInt());
  editSchedules();
  // Names may have changed and schedules been added.
  FillSchedules();
}

// `start` means a category for materials and an index for schedules; the other modes ignore it. A
// cancelled dialog returns -1 even if Clear had already changed SelectedValue.
int TFormSelect::Pick(int mode, int start, bool* accepted) {
  ListMode = mode;
  if (mode == kMaterials) MaterialCategory = start;
  if (mode == kSchedules) SelectedValue = start;
  const bool ok = exec() == QDialog::Accepted;
  if (accepted) *accepted = ok;
  if (!ok) return -1;
  return SelectedValue;
}
