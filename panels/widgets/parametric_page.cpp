/*
 * Shows one kind of parametric object at a time, with its picture and a table of editable values,
 * and hands those values over to be built. ShowKind is the centre: it has the shared
 * ParametricTable load a kind, then rewrites the grid and the picture from it. Edits stay in the
 * grid's cells until Create collects the third column and passes it to the table. The pitched
 * roof, kind 0, also gets two drop-down lists laid over its first two value cells.
 */
#include "panels/widgets/parametric_page.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "panels/parametric_pictures.h"

ParametricPage::ParametricPage(ParametricTable& table, ParametricPageHost host, QWidget* parent)
    : QWidget(parent), table_(table), host_(std::move(host)) {
  setObjectName("PanelObjects");
  setProperty("panelPage", 6);  // its number among the side panel's pages
  auto* layout = new QVBoxLayout(this);
  kinds_ = new QComboBox(this);
  kinds_->setObjectName("ComboBoxObjects");
  // Rows of this list are the kind numbers. It is filled before its signal is connected, since the
  // first added item becomes current and would call ShowKind before the grid exists.
  for (int k = 0; k < kParametricPageKinds; ++k) kinds_->addItem(QString::fromLatin1(ParametricKindCaption(k)));
  layout->addWidget(kinds_);

  picture_ = new QLabel(this);
  picture_->setObjectName("ImageObjects");
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setScaledContents(false);
  picture_->setMaximumHeight(160);
  noPicture_ = new QLabel("No Example Images found...", this);
  noPicture_->setObjectName("LabelObjects");
  noPicture_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_);
  layout->addWidget(noPicture_);

  // The columns are the row letter, the label and the value; only value cells can be edited.
  grid_ = new QTableWidget(kParametricRows, 3, this);
  grid_->setObjectName("StringGridObjects");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
  layout->addWidget(grid_, 1);

  create_ = new QPushButton("&Create New Object", this);
  create_->setObjectName("ButtonCreateObject");
  create_->setToolTip("Create a new parametric object");
  layout->addWidget(create_);

  connect(kinds_, &QComboBox::currentIndexChanged, this, [this](int kind) {
    // ShowKind sets this list itself, and the flag keeps that from starting a second ShowKind
    // inside the first.
    if (!filling_) ShowKind(kind);
  });
  connect(create_, &QPushButton::clicked, this, [this] { Create(); });
  ShowKind(0);
}

void ParametricPage::ShowPicture() {
  const int kind = table_.Kind();
  const QString path = QString::fromStdString(host_.picturesFolder) + "/" +
                       QString::fromLatin1(ParametricPictureFile(kind, table_.roofType));
  QPixmap pixmap;
  if (QFileInfo::exists(path)) pixmap.load(path);
  if (pixmap.isNull()) {
    // Without an installed picture the kind is drawn by the model sketch
    // (once per kind and roof type).
    const int key = kind * 2 + (kind == 0 ? table_.roofType : 0);
    auto found = drawn_.find(key);
    if (found == drawn_.end())
      found = drawn_.emplace(key, QPixmap::fromImage(DrawParametricExample(kind, table_.roofType, 240, 160))).first;
    pixmap = found->second;
  }
  if (pixmap.isNull()) return;  // the previous picture (or the label) stays
  picture_->setPixmap(pixmap.scaled(240, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  noPicture_->hide();
}

void ParametricPage::ShowKind(int kind) {
  if (kind < 0 || kind >= kParametricPageKinds) return;
  filling_ = true;
  kinds_->setCurrentIndex(kind);
  // Loads the kind's labels and values into the table, so it must come before the loop that reads
  // them.
  table_.Show(kind);
  // The lists live in their cells only while the pitched roof is shown.
  grid_->removeCellWidget(0, 2);  // deletes the lists
  grid_->removeCellWidget(1, 2);
  // RoofType() and RidgeAxis() hand these pointers out, so they become null instead of pointing at
  // removed lists.
  roofType_ = ridgeAxis_ = nullptr;
  for (int row = 0; row < kParametricRows; ++row) {
    const ParametricRow r = ParametricRowOf(kind, row);
    auto* letter = new QTableWidgetItem(QString(QChar('A' + row)));
    letter->setFlags(Qt::ItemIsEnabled);
    // The grid owns the new item and deletes the one it replaces, so showing a kind again does not
    // pile up items.
    grid_->setItem(row, 0, letter);
    auto* label = new QTableWidgetItem(QString::fromLatin1(table_.labels[size_t(row)].c_str()));
    label->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(row, 1, label);
    auto* value = new QTableWidgetItem(QString::fromLatin1(table_.values[size_t(row)].c_str()).trimmed());
    // A row the kind does not use stays visible but cannot be typed into.
    if (r.cell == ParametricCell::kEmpty) value->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(row, 2, value);
  }
  if (kind == 0) {
    roofType_ = new QComboBox;
    roofType_->setObjectName("ComboBoxRoofType");
    roofType_->addItems({kRoofTypeNames[0], kRoofTypeNames[1]});
    roofType_->setCurrentIndex(table_.roofType);
    ridgeAxis_ = new QComboBox;
    ridgeAxis_->setObjectName("ComboBoxRoofPitch");
    ridgeAxis_->addItems({kRidgeAxisNames[0], kRidgeAxisNames[1]});
    ridgeAxis_->setCurrentIndex(table_.ridgeAxis);
    // Connected after setCurrentIndex, so showing the remembered type does not count as a change.
    connect(roofType_, &QComboBox::currentIndexChanged, this, [this](int index) {
      table_.roofType = index == 1 ? 1 : 0;
      // The text under the list is kept equal to the choice because Create reads the cell's item,
      // not the list. The type is stored in the table first, as ShowPicture picks its picture by
      // it.
      grid_->item(0, 2)->setText(kRoofTypeNames[table_.roofType]);
      ShowPicture();
    });
    connect(ridgeAxis_, &QComboBox::currentIndexChanged, this,
            [this](int index) { grid_->item(1, 2)->setText(kRidgeAxisNames[index == 1 ? 1 : 0]); });
    // The grid takes ownership of the lists, which is why they were made without a parent.
    grid_->setCellWidget(0, 2, roofType_);
    grid_->setCellWidget(1, 2, ridgeAxis_);
  }
  ShowPicture();
  filling_ = false;
}

void ParametricPage::Refresh() { ShowKind(kinds_->currentIndex()); }

int ParametricPage::Create() {
  grid_->setCurrentItem(nullptr);  // a value being typed is committed first
  std::array<std::string, kParametricRows> values;
  for (int row = 0; row < kParametricRows; ++row) {
    const QTableWidgetItem* item = grid_->item(row, 2);
    // A cell without an item counts as empty text. Latin-1 matches the encoding ShowKind used to
    // fill the cells.
    values[size_t(row)] = item ? item->text().toLatin1().toStdString() : std::string();
  }
  const int built = table_.Create(values);
  // Called whatever the result, so the host gets its turn even when nothing was built.
  if (host_.created) host_.created();
  return built;
}
