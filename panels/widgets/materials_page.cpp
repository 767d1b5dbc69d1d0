#include "panels/widgets/materials_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "libraries/element_library.h"
#include "model/model3d.h"

namespace {

constexpr int kElementRole = Qt::UserRole + 1;

void Fill(QListWidget* list, const std::vector<MaterialLine>& lines, int chosen) {
  list->clear();
  for (const MaterialLine& l : lines) {
    auto* item = new QListWidgetItem(QString::fromLatin1(l.text.c_str()), list);
    item->setData(kElementRole, l.element);
  }
  list->setCurrentRow(chosen);
  if (chosen < 0) list->clearSelection();
}

}  // namespace

MaterialsPage::MaterialsPage(Model3DClass& model, const LibraryClass& library, std::function<void()> applied,
                             QWidget* parent)
    : QWidget(parent), model_(model), library_(library), applied_(std::move(applied)) {
  setObjectName("TabSheetMaterials");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  type_ = new QComboBox(this);
  type_->setObjectName("ComboBoxObjectType");
  type_->setToolTip("Element type");
  for (const char* item : kMaterialTypeItems) type_->addItem(item);
  layout->addWidget(type_);
  auto* labels = new QGridLayout;
  labels->addWidget(new QLabel("Primary:", this), 0, 0);
  primaryLabel_ = new QLabel("[No Selection]", this);
  primaryLabel_->setObjectName("LabelPrimary");
  labels->addWidget(primaryLabel_, 0, 1);
  labels->addWidget(new QLabel("Alternate:", this), 1, 0);
  alternateLabel_ = new QLabel("[No Selection]", this);
  alternateLabel_->setObjectName("LabelAlternate");
  labels->addWidget(alternateLabel_, 1, 1);
  layout->addLayout(labels);
  primary_ = new QListWidget(this);
  primary_->setObjectName("ListBoxPrimary");
  alternate_ = new QListWidget(this);
  alternate_->setObjectName("ListBoxAlternate");
  layout->addWidget(primary_, 2);
  layout->addWidget(alternate_, 1);
  autoApply_ = new QCheckBox("Automatically Apply Changes", this);
  autoApply_->setObjectName("CheckBoxMaterialsApply");
  autoApply_->setChecked(true);
  apply_ = new QPushButton("&Apply Changes", this);
  apply_->setObjectName("ButtonApplyMaterials");
  apply_->setToolTip("Apply material selection");
  layout->addWidget(autoApply_);
  layout->addWidget(apply_);

  connect(type_, &QComboBox::activated, this, [this](int item) { FillLists(item - 1); });
  connect(primary_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ChoosePrimaryLine(primary_->row(item));
  });
  connect(alternate_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ChooseAlternateLine(alternate_->row(item));
  });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  FillLists(-1);
  ShowSelection(0, -1, -1, -1);
}

void MaterialsPage::FillLists(int type) {
  filling_ = true;
  const MaterialLists lists = FillMaterialLists(library_, type, choice_.primary, choice_.alternate);
  Fill(primary_, lists.primary, lists.primaryChosen);
  Fill(alternate_, lists.alternate, lists.alternateChosen);
  primaryLabel_->setText(QString::fromLatin1(lists.primaryLabel.c_str()));
  alternateLabel_->setText(QString::fromLatin1(lists.alternateLabel.c_str()));
  filling_ = false;
}

void MaterialsPage::ShowSelection(int selected, int type, int primary, int alternate) {
  apply_->setEnabled(selected > 0);
  if (selected <= 0) {
    type_->setCurrentIndex(-1);
    primaryLabel_->setText("[No Selection]");
    alternateLabel_->setText("[No Selection]");
    primary_->clearSelection();
    alternate_->clearSelection();
    choice_ = {};
    return;
  }
  choice_.primary = primary;
  choice_.alternate = alternate;
  type_->setCurrentIndex(type >= 0 && type <= 15 ? type + 1 : 0);
  FillLists(type >= 0 && type <= 15 ? type : -1);
  if (primary < 0) primaryLabel_->setText("<<Varies>>");
  if (alternate < 0) alternateLabel_->setText("<<Varies>>");
}

void MaterialsPage::ChoosePrimaryLine(int line) {
  if (filling_ || line < 0 || line >= primary_->count()) return;
  const int element = primary_->item(line)->data(kElementRole).toInt();
  const bool together = choice_.alternate == choice_.primary;
  choice_.ChoosePrimary(element);
  if (together) {
    int row = -1;
    for (int i = 0; i < alternate_->count(); ++i)
      if (alternate_->item(i)->data(kElementRole).toInt() == element) row = i;
    alternate_->setCurrentRow(row);
    if (row < 0) alternate_->clearSelection();
  }
  primaryLabel_->setText(QString::fromLatin1(library_.GetName(element)));
  AfterChoice();
}

void MaterialsPage::ChooseAlternateLine(int line) {
  if (filling_ || line < 0 || line >= alternate_->count()) return;
  const int element = alternate_->item(line)->data(kElementRole).toInt();
  choice_.ChooseAlternate(element);
  alternateLabel_->setText(QString::fromLatin1(library_.GetName(element)));
  AfterChoice();
}

void MaterialsPage::AfterChoice() {
  if (autoApply_->isChecked() && model_.selectedCount > 0) Apply();
}

int MaterialsPage::Apply() {
  auto chosen = [](QListWidget* list) {
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->data(kElementRole).toInt() : -1;
  };
  const int done = ApplyMaterialChoice(model_, type_->currentIndex(), chosen(primary_), chosen(alternate_));
  if (done > 0 && applied_) applied_();
  return done;
}
