/*
 * Builds the page on which a user filters library elements by type, picks a primary and an
 * alternate line, and writes them to the selected objects. FillLists and ShowSelection carry the
 * library and the selection into the widgets, with choice_ holding the pair of elements to
 * highlight and filter_ the last filter used. A click travels the other way: it updates choice_,
 * the labels and the library's current element, then AfterChoice decides whether Apply runs at
 * once. Apply reads the highlighted lines themselves, so the highlights and choice_ have to be
 * kept in step. Library, selection and focus requests leave through the host callbacks, each
 * tested before it is called.
 */
#include "panels/widgets/materials_page.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "libraries/element_library.h"
#include "model/model3d.h"

namespace {

// The library index of a line's element is stored in the item under this role, so a row can be
// traced to its element whatever the filter has left out.
constexpr int kElementRole = Qt::UserRole + 1;

// Whether the list holds exactly these lines.
bool Shows(const QListWidget* list, const std::vector<MaterialLine>& lines) {
  // Equal counts are settled first, which keeps lines[i] in range in the loop below.
  if (list->count() != int(lines.size())) return false;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(kElementRole).toInt() != lines[i].element ||
        list->item(i)->text() != QString::fromLatin1(lines[i].text.c_str()))
      return false;
  return true;
}

// The list shows these lines with the chosen one (-1: none). Lines it shows
// already are kept: a click that applies to the selection writes the page
// again, and a new line under the mouse would lose that click's double
// click (which opens the material library).
void Fill(QListWidget* list, const std::vector<MaterialLine>& lines, int chosen) {
  if (!Shows(list, lines)) {
    list->clear();
    for (const MaterialLine& l : lines) {
      auto* item = new QListWidgetItem(QString::fromLatin1(l.text.c_str()), list);
      item->setData(kElementRole, l.element);
    }
  }
  // Runs for kept lines too, since the chosen line can change while the texts stay the same.
  list->setCurrentRow(chosen);
  if (chosen < 0) list->clearSelection();
}

// The element of the list's chosen line; -1 when no line is chosen.
int ChosenMaterialOf(const QListWidget* list) {
  // A list can have a current item that is not highlighted, as after clearSelection in
  // ShowSelection, so being current is not enough to count as chosen.
  QListWidgetItem* item = list->currentItem();
  return item && item->isSelected() ? item->data(kElementRole).toInt() : -1;
}

constexpr int kMaterialLibraryCommand = 7010;
constexpr int kPrimaryMaterialRule = -7;
constexpr int kAlternateMaterialRule = -8;

}  // namespace

MaterialsPage::MaterialsPage(Model3DClass& model, LibraryClass& library, std::function<void()> applied,
                             QWidget* parent)
    : QWidget(parent), model_(model), library_(library), applied_(std::move(applied)) {
  setObjectName("TabSheetMaterials");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  type_ = new QComboBox(this);
  type_->setObjectName("ComboBoxObjectType");
  type_->setToolTip("Element type");
  for (const char* item : kMaterialTypeItems) type_->addItem(item);
  auto* top = new QHBoxLayout;
  top->addWidget(type_, 1);
  menuButton_ = new QToolButton(this);
  menuButton_->setObjectName("ButtonMaterialMenu");
  menuButton_->setToolTip("Materials menu");
  menuButton_->setArrowType(Qt::DownArrow);
  top->addWidget(menuButton_);
  showAll_ = new QPushButton("Show All", this);
  showAll_->setObjectName("ButtonAll");
  top->addWidget(showAll_);
  layout->addLayout(top);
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

  // Rows of the type list are the element type plus one: row 3 filters for type 2 and row 0 gives
  // -1, every type. The activated signal comes from the user's choice only, so setCurrentIndex in
  // ShowSelection does not refill the lists through here.
  connect(type_, &QComboBox::activated, this, [this](int item) { FillLists(item - 1); });
  // itemClicked comes from the mouse, not from setCurrentRow, so filling a list does not count as
  // choosing a line.
  connect(primary_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ChoosePrimaryLine(primary_->row(item));
  });
  connect(alternate_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    ChooseAlternateLine(alternate_->row(item));
  });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(showAll_, &QPushButton::clicked, this, [this] { FillLists(-1); });
  connect(primary_, &QListWidget::itemDoubleClicked, this, [this] { OpenLibrary(primary_); });
  connect(alternate_, &QListWidget::itemDoubleClicked, this, [this] { OpenLibrary(alternate_); });

  menu_ = new QMenu(this);
  menu_->setObjectName("PopupMenuMaterials");
  menuApply_ = menu_->addAction("&Apply to Selection");
  menuApply_->setObjectName("MenuMaterialApply");
  menu_->addSeparator();
  menuPrimary_ = menu_->addAction("Select P&rimary Material");
  menuPrimary_->setObjectName("MenuMaterialsPrimary");
  menuAlternate_ = menu_->addAction("Select A&lternate Material");
  menuAlternate_->setObjectName("MenuMaterialsAlternate");
  // Kept as a member because PrepareMenu needs it as the place to insert in front of.
  beforeProperties_ = menu_->addSeparator();
  menuProperties_ = menu_->addAction("Material &Properties...");
  menuProperties_->setObjectName("MenuMaterialProperties");
  connect(menuApply_, &QAction::triggered, this, [this] { Apply(); });
  connect(menuPrimary_, &QAction::triggered, this, [this] { SelectByPrimary(); });
  connect(menuAlternate_, &QAction::triggered, this, [this] { SelectByAlternate(); });
  connect(menuProperties_, &QAction::triggered, this, [this] { MaterialProperties(); });
  connect(menu_, &QMenu::aboutToShow, this, [this] { PrepareMenu(); });
  // The menu hangs from the button's top-right corner, right-aligned.
  connect(menuButton_, &QToolButton::clicked, this, [this] {
    const QPoint corner = menuButton_->mapToGlobal(menuButton_->rect().topRight());
    // Prepared before the width is asked for, because the search row may widen the menu. With the
    // corner at x = 500 and a width of 180, the menu opens at x = 320.
    PrepareMenu();
    menu_->popup(corner - QPoint(menu_->sizeHint().width(), 0));
  });
  // The lists' own pop-up is this menu (whatever policy the window sets).
  for (QListWidget* list : {primary_, alternate_}) {
    // Both are watched because a right click arrives at the viewport, while the keyboard's menu
    // key goes to the list that has the focus.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }
  FillLists(-1);
  // Comes after the fill, whose label texts it replaces with "[No Selection]"; it also disables
  // the apply button until something is selected.
  ShowSelection(0, -1, -1, -1);
}

// Rebuilds both lists for the type and highlights the lines of choice_, so a caller that wants
// other lines highlighted sets choice_ first. The type is remembered for the refill ShowSelection
// does when nothing is selected.
void MaterialsPage::FillLists(int type) {
  filter_ = type;
  filling_ = true;
  const MaterialLists lists = FillMaterialLists(library_, type, choice_.primary, choice_.alternate);
  Fill(primary_, lists.primary, lists.primaryChosen);
  Fill(alternate_, lists.alternate, lists.alternateChosen);
  primaryLabel_->setText(QString::fromLatin1(lists.primaryLabel.c_str()));
  alternateLabel_->setText(QString::fromLatin1(lists.alternateLabel.c_str()));
  filling_ = false;
}

void MaterialsPage::ShowSelection(int selected, int type, int primary, int alternate, bool primaryVaries,
                                  bool alternateVaries) {
  apply_->setEnabled(selected > 0);
  if (selected <= 0) {
    // The lists keep their filter but follow the library, whose elements an
    // import adds and a replacing open empties; unchanged lines are left as
    // they are (their scroll position with them).
    const MaterialLists lists = FillMaterialLists(library_, filter_, -1, -1);
    // Both lists are refilled when either differs, since they come from the same library state.
    if (!Shows(primary_, lists.primary) || !Shows(alternate_, lists.alternate)) {
      filling_ = true;
      Fill(primary_, lists.primary, -1);
      Fill(alternate_, lists.alternate, -1);
      filling_ = false;
    }
    type_->setCurrentIndex(-1);
    primaryLabel_->setText("[No Selection]");
    alternateLabel_->setText("[No Selection]");
    // Needed even when the refill was skipped: kept lines would otherwise keep their highlight,
    // and ChosenMaterialOf would still report them.
    primary_->clearSelection();
    alternate_->clearSelection();
    choice_ = {};
    return;
  }
  // Stored before FillLists, which takes the lines to highlight from choice_.
  choice_.primary = primary;
  choice_.alternate = alternate;
  // Types 0 to 15 have a row of their own: type 4 shows row 5. Anything else, such as -1 for mixed
  // types, shows row 0 and unfiltered lists.
  type_->setCurrentIndex(type >= 0 && type <= 15 ? type + 1 : 0);
  FillLists(type >= 0 && type <= 15 ? type : -1);
  // Of mixed element types, a material that is no element reads as varying
  // too; of one type the refill's "[Undefined]" stands for it.
  const bool typeVaries = type < 0 || type > 15;
  // Has to follow FillLists, which writes both labels. With type 3, primary -1 and primaryVaries
  // false the refill's text stays; with type -1 the same primary reads "<<Varies>>".
  if (primaryVaries || (typeVaries && !library_.IsValidIndex(primary))) primaryLabel_->setText("<<Varies>>");
  if (alternateVaries || (typeVaries && !library_.IsValidIndex(alternate))) alternateLabel_->setText("<<Varies>>");
}

// Takes a row of the primary list, not an element index. Rows out of range, and calls made while
// the lists are being filled, are ignored.
void MaterialsPage::ChoosePrimaryLine(int line) {
  if (filling_ || line < 0 || line >= primary_->count()) return;
  const int element = primary_->item(line)->data(kElementRole).toInt();
  // Compared before ChoosePrimary changes the pair. With both at element 4, choosing 9 moves the
  // alternate list and label to 9 as well; with 4 and 6 the alternate line is left alone.
  const bool together = choice_.alternate == choice_.primary;
  choice_.ChoosePrimary(element);
  if (together) {
    int row = -1;
    // The alternate list may not hold the element; row then stays -1 and the highlight is removed
    // rather than left on the old line.
    for (int i = 0; i < alternate_->count(); ++i)
      if (alternate_->item(i)->data(kElementRole).toInt() == element) row = i;
    alternate_->setCurrentRow(row);
    if (row < 0) alternate_->clearSelection();
    // The alternate moved with the primary: its label says so too.
    alternateLabel_->setText(QString::fromLatin1(library_.GetName(element)));
  }
  primaryLabel_->setText(QString::fromLatin1(library_.GetName(element)));
  library_.SetCurrentIndex(element);
  AfterChoice();
}

// The counterpart for the alternate list; unlike a primary choice, it leaves the other list and
// its label untouched.
void MaterialsPage::ChooseAlternateLine(int line) {
  if (filling_ || line < 0 || line >= alternate_->count()) return;
  const int element = alternate_->item(line)->data(kElementRole).toInt();
  choice_.ChooseAlternate(element);
  alternateLabel_->setText(QString::fromLatin1(library_.GetName(element)));
  library_.SetCurrentIndex(element);
  AfterChoice();
}

// Both kinds of choice end here, after the highlights, choice_ and the library's current element
// are up to date, because Apply reads the lists.
void MaterialsPage::AfterChoice() {
  if (autoApply_->isChecked() && model_.selectedCount > 0) Apply();
}

// Passes on the row of the type list, not the element type, and -1 for a list with no highlighted
// line.
int MaterialsPage::Apply() {
  const int done = ApplyMaterialChoice(model_, type_->currentIndex(), ChosenMaterialOf(primary_),
                                       ChosenMaterialOf(alternate_));
  // The owner is told only when at least one object was written, but the keyboard goes back to the
  // command entry either way.
  if (done > 0 && applied_) applied_();
  if (host_.focusEntry) host_.focusEntry();
  return done;
}

void MaterialsPage::OpenLibrary(QListWidget* list) {
  const int element = ChosenMaterialOf(list);
  if (element < 0) return;
  // The command carries just -1, so the element is handed over as the library's current one, and
  // this must come before the command.
  library_.SetCurrentIndex(element);
  if (host_.command) host_.command(kMaterialLibraryCommand, -1);
}

// Shared by both menu rows; the rule tells the host which of an object's two materials to compare.
// Without a chosen line nothing happens, not even a change of the library's current element.
void MaterialsPage::SelectBy(QListWidget* list, int rule) {
  const int element = ChosenMaterialOf(list);
  if (element < 0) return;
  library_.SetCurrentIndex(element);
  if (host_.selectMatching) host_.selectMatching(rule, element);
}

void MaterialsPage::SelectByPrimary() { SelectBy(primary_, kPrimaryMaterialRule); }
void MaterialsPage::SelectByAlternate() { SelectBy(alternate_, kAlternateMaterialRule); }

void MaterialsPage::MaterialProperties() {
  // The list being worked in first, then the primary, then the alternate.
  QListWidget* from = nullptr;
  // Focus counts only if the alternate list also has a chosen line; otherwise the primary's choice
  // wins over the alternate's.
  if (alternate_->hasFocus() && ChosenMaterialOf(alternate_) >= 0) from = alternate_;
  else if (ChosenMaterialOf(primary_) >= 0) from = primary_;
  else if (ChosenMaterialOf(alternate_) >= 0) from = alternate_;
  if (from) OpenLibrary(from);
}

// Safe to repeat, and it is repeated: the button calls it directly and aboutToShow calls it again.
// The search action stays a child of the page after joining the menu, so the contains test is what
// stops a second insertion.
void MaterialsPage::PrepareMenu() {
  // The window gives the page its search row as a child action.
  if (QAction* find = findChild<QAction*>("MenuMaterialFind", Qt::FindDirectChildrenOnly);
      find && !menu_->actions().contains(find)) {
    menu_->insertAction(beforeProperties_, find);
    // Goes in front of the search row, which then stands between two separators, above the
    // properties row.
    menu_->insertSeparator(find);
  }
  const bool chosen = ChosenMaterialOf(primary_) >= 0 || ChosenMaterialOf(alternate_) >= 0;
  menuPrimary_->setEnabled(chosen);
  menuAlternate_->setEnabled(chosen);
  menuProperties_->setEnabled(chosen);
  menuApply_->setEnabled(chosen && model_.selectedCount > 0);
}

bool MaterialsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu) {
    auto* e = static_cast<QContextMenuEvent*>(event);
    // No PrepareMenu call is needed here, since popup emits aboutToShow. Returning true keeps the
    // list from handling the event as well.
    menu_->popup(e->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
