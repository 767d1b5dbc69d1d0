/*
 * Fills a table with the sizes and position of a child object in display units, then reads it back
 * to create the object. The constructor makes only empty rows and buttons, so Prepare has to run
 * before each showing: it writes the position rows and calls ChooseType, which writes the captions
 * and the sizes remembered for the type. Insert parses the same cells, stores the sizes and hands
 * everything to CreateChildObject. A caption shorter than two characters marks a row the type does
 * not use, and the edit handler, ChooseType and Insert all go by that test.
 */
#include "panels/widgets/child_object_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "canvas/edit_cursor.h"
#include "common/length_units.h"
#include "common/settings_keys.h"
#include "model/child_objects.h"
#include "model/model3d.h"
#include "panels/child_sizes.h"

namespace {

// These three arrays and buttons_ share one index, so a new type needs an entry at the same place
// in each.
constexpr int kTypes[4] = {kWindow, kVoid, kPanel, kDoor};
constexpr const char* kButtonNames[4] = {"SpeedButtonWindow", "SpeedButtonVoid", "SpeedButtonPanel",
                                         "SpeedButtonDoor"};
constexpr const char* kButtonCaptions[4] = {"Window", "Void", "Panel", "Door"};

QString LengthText(float millimetres) {
  return QString::fromLatin1(FormatLengthText(GlobalLengthUnits, millimetres).c_str()).trimmed();
}

}  // namespace

ChildObjectDialog::ChildObjectDialog(Model3DClass& model, EditCursorClass& cursor, QWidget* parent)
    : QDialog(parent), model_(model), cursor_(cursor) {
  setObjectName("FormChild");
  setWindowTitle("ORIELUX - Add Child Object");
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setObjectName(kButtonNames[i]);
    b->setText(kButtonCaptions[i]);
    b->setCheckable(true);
    // The type number itself is the button's id, so idClicked hands ChooseType a type and not an
    // index.
    group->addButton(b, kTypes[i]);
    row->addWidget(b);
    buttons_[i] = b;
  }
  // Index 0 is the window button, in step with the initial type_ of 6.
  buttons_[0]->setChecked(true);
  layout->addLayout(row);
  connect(group, &QButtonGroup::idClicked, this, [this](int type) { ChooseType(type); });

  grid_ = new QTableWidget(kChildRows, 2, this);
  grid_->setObjectName("StringGridChild");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  // The seven rows share the grid's height: all of them stay in view.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(grid_);
  // A value typed into a size or position row is read as a length and shown
  // again in the display units as soon as it is entered (Enter with the cell
  // editor open does only that; a further Enter inserts).
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!item || item->column() != 1 || !(item->flags() & Qt::ItemIsEditable)) return;
    const QTableWidgetItem* label = grid_->item(item->row(), 0);
    if (!label || label->text().size() < 2) return;
    // Without the block, setText would raise itemChanged again and re-enter this handler.
    const QSignalBlocker hold(grid_);
    item->setText(LengthText(ParseLengthText(GlobalLengthUnits, item->text().toLatin1().toStdString())));
  });

  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  box->button(QDialogButtonBox::Help)->setObjectName("ButtonHelp");
  connect(box, &QDialogButtonBox::helpRequested, this, [this] {
    if (showHelp) showHelp(kHelpTopic);
  });
  box->button(QDialogButtonBox::Ok)->setObjectName("ButtonOK");
  box->button(QDialogButtonBox::Ok)->setDefault(true);
  layout->addWidget(box);
  // Insert runs before accept, so the objects have been dealt with by the time a modal caller gets
  // control back.
  connect(box, &QDialogButtonBox::accepted, this, [this] {
    Insert();
    accept();
  });
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(320, 300);
}

QToolButton* ChildObjectDialog::TypeButton(int type) const {
  for (int i = 0; i < 4; ++i)
    if (kTypes[i] == type) return buttons_[i];
  return nullptr;
}

void ChildObjectDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  grid_->setFocus();
}

// Position goes into rows 4 to 6 as x, y and z. ChooseType leaves those cells alone, so a position
// typed by the user survives a change of type but not another Prepare.
void ChildObjectDialog::Prepare() {
  Vector3D centre;
  // Only the current object is tested for being a surface, and its centre is shown; in every other
  // case the cursor point is the starting position.
  if (model_.selectedCount > 0 && model_.IsValidObject(model_.currentObject) &&
      model_.IsObjectFlagSet(model_.currentObject, kObjSurface)) {
    setWindowTitle("ORIELUX: Insert Child Object(s)");
    centre = model_.GetObjectCentre(model_.currentObject);
  } else {
    setWindowTitle("ORIELUX: Add New Object");
    centre = cursor_.cursorPoint;
  }
  const float position[3] = {centre.x, centre.y, centre.z};
  for (int row = 4; row < kChildRows; ++row) grid_->setItem(row, 1, new QTableWidgetItem(LengthText(position[row - 4])));
  ChooseType(type_);
}

// Sizes come from the setting each time, so sizes typed but not yet inserted are replaced when a
// type is chosen, even the same one.
void ChildObjectDialog::ChooseType(int type) {
  const SettingKey* key = ChildSizesSetting(type);
  // An unknown type changes nothing. type_ is assigned only below this test, which matters because
  // Insert dereferences the same lookup directly.
  if (!key) return;
  type_ = type;
  // Needed when the call comes from Prepare or other code; setChecked does not emit idClicked, so
  // there is no recursion.
  if (QToolButton* b = TypeButton(type)) b->setChecked(true);
  std::string text = ReadSetting(*key);
  // A stored text of two characters or fewer counts as not set.
  if (text.size() <= 2) text = key->defaultText;
  const std::array<float, 4> sizes = ScanChildSizes(text, key->defaultText);
  const std::array<const char*, kChildRows> labels = ChildRowLabels(type);
  for (int row = 0; row < kChildRows; ++row) {
    auto* label = new QTableWidgetItem(QString::fromLatin1(labels[size_t(row)]));
    label->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(row, 0, label);
    // From row 4 on only the caption is renewed, since the value belongs to Prepare.
    if (row >= 4) continue;
    const bool used = std::string(labels[size_t(row)]).size() >= 2;
    auto* value = new QTableWidgetItem(used ? LengthText(sizes[size_t(row)]) : QString());
    // Dropping the editable flag also makes the itemChanged handler pass over this cell.
    if (!used) value->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(row, 1, value);
  }
}

int ChildObjectDialog::Insert() {
  const std::array<const char*, kChildRows> labels = ChildRowLabels(type_);
  float v[kChildRows] = {};
  for (int row = 0; row < kChildRows; ++row) {
    const QTableWidgetItem* item = grid_->item(row, 1);
    // Skipped rows keep the 0 from the initialiser, so an unused size is stored and passed on as
    // 0.
    if (std::string(labels[size_t(row)]).size() < 2 || !item) continue;
    v[row] = ParseLengthText(GlobalLengthUnits, item->text().toLatin1().toStdString());
  }
  // Written before the object is created, so the sizes are remembered whatever the builder
  // returns. Position is not stored; Prepare works it out afresh.
  WriteSetting(*ChildSizesSetting(type_), FormatChildSizes(v[0], v[1], v[2]));
  ChildObjectSettings s;
  s.height = v[0];
  s.width = v[1];
  s.sill = v[2];
  // Index 3 is passed over because x, y and z sit in rows 4, 5 and 6, matching position[row - 4]
  // in Prepare.
  s.x = v[4];
  s.y = v[5];
  s.z = v[6];
  result_ = CreateChildObject(model_, type_, s);
  return result_;
}
