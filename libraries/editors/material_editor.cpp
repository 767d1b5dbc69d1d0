// The element editor window: the element tree and its library tabs, the
// working copy, apply and undo, adding, deleting and copying elements, the
// library menus and the questions on switching and closing.
#include "libraries/editors/material_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "common/orielux_settings_keys.h"
#include "common/graph2d.h"
#include "common/numeric_edit.h"
#include "common/settings.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/editor_services.h"
#include "common/widgets/drawing_panel.h"
#include "common/widgets/window_place_widget.h"
#include "libraries/editors/name_order_items.h"
#include "libraries/element_library.h"
#include "libraries/material_library.h"
#include "model/element_indices.h"
#include "model/model3d.h"

namespace {

constexpr const char* kApplyBeforeContinuing = "You have made changes to the current element.\nApply them before continuing?";
constexpr const char* kApplyBeforeClosing = "You have made changes to the current element.\nApply them before closing?";
constexpr int kDataRole = Qt::UserRole;

// A missing item gives -1, the same value group nodes carry, so callers need one test for "no
// element here".
int TreeNodeData(const QTreeWidgetItem* item) { return item ? item->data(0, kDataRole).toInt() : -1; }

// Elements sit exactly one level below the groups, so two loops reach them all. The result is null
// for an element that is not listed, such as a marked one that FillTree leaves out.
QTreeWidgetItem* FindNode(QTreeWidget* tree, int data) {
  for (int g = 0; g < tree->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = tree->topLevelItem(g);
    for (int c = 0; c < group->childCount(); ++c)
      if (TreeNodeData(group->child(c)) == data) return group->child(c);
  }
  return nullptr;
}

// Whether two paths name the same file (letter case aside, as the shipped
// library's name is compared; "./" and "//" aside).
bool SamePath(const std::string& a, const std::string& b) {
  // "C:/Lib/./Main.lib" and "c:/lib//main.lib" count as one file. Only the text is compared:
  // nothing is looked up on disk, so links and relative paths are not resolved.
  const auto normal = [](const std::string& p) {
    return QString::fromStdString(std::filesystem::path(p).lexically_normal().string());
  };
  return normal(a).compare(normal(b), Qt::CaseInsensitive) == 0;
}


}  // namespace

// Built on first use and kept until the program ends, so a copied layer outlives the window it was
// copied in and is shared by all callers.
LayerMaterialRecord& MaterialClipboard() {
  static LayerMaterialRecord clipboard = [] {
    LayerMaterialRecord r{};
    InitLayerMaterial(r);
    r.name[0] = '\0';  // empty name: nothing copied yet
    return r;
  }();
  return clipboard;
}

// Shared and kept in the same way as the single-layer clipboard.
LayerSet& LayerClipboard() {
  static LayerSet set;
  return set;
}

// Builds the controls and their connections but loads no element: FormShow fills the tree and the
// pages. The working copy is initialised first, so the pages built below and SetLibraryControls at
// the end find a valid record in it.
TFormMaterials::TFormMaterials(const MaterialEditorContext& context, QWidget* parent)
    : QDialog(parent), ctx_(context) {
  InitElementRecord(EditElement);
  setWindowTitle("ORIELUX: Elements in Current Model");
  resize(815, 442);

  // The pages reach the window's right edge and the splitter is 3 pixels
  // wide: the client width is the splitter's left + the pages' width + 3.
  Splitter1 = new QSplitter(this);
  Splitter1->setHandleWidth(3);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 0, 2);
  outer->addWidget(Splitter1);

  // Left: library tabs, tree, buttons.
  // The list panel is never narrower than its buttons and both tabs: a
  // fixed minimum let the splitter squeeze them until their captions were cut.
  auto* panelList = PanelList = new QWidget;
  auto* left = new QVBoxLayout(panelList);
  left->setContentsMargins(0, 0, 0, 0);
  auto* tabRow = new QHBoxLayout;
  TabControlLibrary = new QTabBar;
  TabControlLibrary->addTab("   Model   ");
  TabControlLibrary->addTab(" Global Library ");
  TabControlLibrary->setUsesScrollButtons(false);
  TabControlLibrary->setElideMode(Qt::ElideNone);
  ButtonTreeList = new QPushButton("...");
  ButtonTreeList->setMaximumWidth(24);
  tabRow->addWidget(TabControlLibrary);
  tabRow->addWidget(ButtonTreeList);
  left->addLayout(tabRow);
  TreeViewLibrary = new QTreeWidget;
  TreeViewLibrary->setHeaderHidden(true);
  TreeViewLibrary->setRootIsDecorated(false);
  TreeViewLibrary->setEditTriggers(QAbstractItemView::NoEditTriggers);
  left->addWidget(TreeViewLibrary);
  auto* buttons = new QHBoxLayout;
  ButtonDelete = new QPushButton("&Delete Element...");
  ButtonNew = new QPushButton("&Add New Element");
  ButtonLibrary = new QPushButton("&Library");
  ButtonAddModel = new QPushButton("&Add to Model  >>");
  for (auto* b : {ButtonDelete, ButtonNew, ButtonLibrary, ButtonAddModel}) buttons->addWidget(b);
  // The model tab comes first: the global library's buttons take no room
  // until that tab is chosen.
  ButtonLibrary->setVisible(false);
  ButtonAddModel->setVisible(false);
  left->addLayout(buttons);
  Splitter1->addWidget(panelList);

  // Right: pages and the window buttons.
  auto* panelMaterial = PanelMaterial = new QWidget;
  auto* right = new QVBoxLayout(panelMaterial);
  right->setContentsMargins(0, 0, 0, 0);
  PageControlProperties = new QTabWidget;
  right->addWidget(PageControlProperties);
  BuildPropertiesPage();
  BuildLayersPage();
  BuildProfilePage();
  auto* bottom = new QHBoxLayout;
  ButtonAddLib = new QPushButton("<< Add &to Global Library");
  ButtonUndo = new QPushButton("&Undo Changes");
  ButtonHelp = new QPushButton("&Help...");
  ButtonApply = new QPushButton("&Apply Changes");
  ButtonClose = new QPushButton("&Close");
  // Enter applies the edits instead of closing the window.
  ButtonApply->setDefault(true);
  bottom->addWidget(ButtonAddLib);
  bottom->addStretch();
  for (auto* b : {ButtonUndo, ButtonHelp, ButtonApply, ButtonClose}) bottom->addWidget(b);
  right->addLayout(bottom);
  Splitter1->addWidget(panelMaterial);
  Splitter1->setChildrenCollapsible(false);
  // A wider window widens the pages; the list keeps its width.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({257, 558});
  // The splitter itself would stop where the pages reach their smallest
  // width; the window grows instead, so the drag is followed here.
  Splitter1->setOpaqueResize(true);
  // From here on the bar's mouse events pass through eventFilter before the splitter sees them.
  Splitter1->handle(1)->installEventFilter(this);

  // Menus.
  PopupMenuTree = new QMenu(this);
  PopupMenuTree->addAction("&Collapse All", this, [this] { TreeViewLibrary->collapseAll(); });
  PopupMenuTree->addAction("&Expand All", this, [this] { TreeViewLibrary->expandAll(); });
  MenuTreeAlphabetical = PopupMenuTree->addAction("List &Alphabetically", this, [this] { MenuTreeAlphabeticalClick(); });
  PopupMenuTree->addSeparator();
  PopupMenuTree->addAction("&Load Elements...", this, [this] { MenuItemLoadClick(); });
  PopupMenuTree->addAction("&Save Elements...", this, [this] { MenuItemSaveClick(); });
  PopupMenuTree->addSeparator();
  AutoApplyChangesItem = PopupMenuTree->addAction("&Auto-Apply Changes");
  AutoApplyChangesItem->setCheckable(true);
  // The choice is kept as a float in the settings; FormClose writes it back.
  AutoApplyChangesItem->setChecked(int(ReadSettingFloat(orielux_settings::kAutoApplyMaterialDialog)) != 0);
  // The caption names the order a click would switch to, so it is set anew each time the menu
  // opens.
  connect(PopupMenuTree, &QMenu::aboutToShow, this, [this] {
    MenuTreeAlphabetical->setText(ListAlphabetical ? "&List by &Type" : "List &Alphabetically");
  });
  PopupMenuLibrary = new QMenu(this);
  PopupMenuLibrary->addAction("&Load Library into Model...", this, [this] { MenuItemLoadClick(); });
  PopupMenuLibrary->addAction("&Edit Library", this, [this] { MenuLibraryEditClick(); });
  PopupMenuLibrary->addAction("Select &Library...", this, [this] { MenuLibrarySelectClick(); });
  PopupMenuLibrary->addAction("&Save Library...", this, [this] { MenuLibrarySaveClick(); });
  PopupMenuLibrary->addAction("&Make Default...", this, [this] { MenuLibraryDefaultClick(); });
  PopupMenuLibrary->addAction("&Delete Material...", this, [this] { MenuLibraryDeleteClick(); });

  connect(ButtonTreeList, &QPushButton::clicked, this,
          [this] {
            // Right-aligned under the button: the menu drops over the tree it acts on.
            const QPoint corner = ButtonTreeList->mapToGlobal(ButtonTreeList->rect().bottomRight());
            PopupMenuTree->popup(QPoint(corner.x() + 1 - PopupMenuTree->sizeHint().width(), corner.y() + 1));
          });
  connect(ButtonLibrary, &QPushButton::clicked, this,
          [this] { PopupMenuLibrary->popup(ButtonLibrary->mapToGlobal(ButtonLibrary->rect().bottomLeft())); });
  connect(ButtonApply, &QPushButton::clicked, this, [this] { ButtonApplyClick(); });
  connect(ButtonUndo, &QPushButton::clicked, this, [this] { ButtonUndoClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonCloseClick(); });
  connect(ButtonNew, &QPushButton::clicked, this, [this] { ButtonNewClick(); });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
  connect(ButtonAddModel, &QPushButton::clicked, this, [this] { ButtonAddModelClick(); });
  connect(ButtonAddLib, &QPushButton::clicked, this, [this] { ButtonAddLibClick(); });
  connect(ButtonHelp, &QPushButton::clicked, this,
          [this] { ctx_.services->ShowHelp("technical/dialog-boxes/ml-dialog-tab.htm"); });
  connect(TabControlLibrary, &QTabBar::currentChanged, this, [this](int tab) { TabControlLibraryChange(tab); });
  connect(TreeViewLibrary, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            // Filling is set while code rebuilds the tree or moves the selection. Without this
            // test those changes would load elements and ask questions as if the user had clicked.
            if (Filling || !now) return;
            const int data = TreeNodeData(now);
            if (data < 0) return;  // a group: nothing to show, edits stay pending
            // Edits belong to the library's current element, which can differ from the node left:
            // going from element 4 to a group and back to 4 finds data equal to current, so
            // nothing is asked and the edits stay.
            if (HasPendingEdits()) {
              const int current = TabControlLibrary->currentIndex() == 1 ? ctx_.materials->CurrentLibraryElement()
                                                                          : ctx_.library->CurrentIndex();
              if (data == current) return;
              const int answer = AutoApplyChangesItem->isChecked()
                                     ? EditorServices::kResultYes
                                     : ctx_.services->ShowMessage(this, kApplyBeforeContinuing,
                                                                  EditorServices::kButtonsYesNoCancel,
                                                                  EditorServices::kIconQuestion);
              // Cancel puts the selection back under Filling, so this handler does not answer its
              // own change. The working copy is untouched.
              if (answer == EditorServices::kResultCancel) {
                Filling = 1;
                TreeViewLibrary->setCurrentItem(before);
                Filling = 0;
                return;
              }
              if (answer == EditorServices::kResultYes) {
                // Applying may clear the tree, which deletes the node behind "now". The target is
                // therefore looked up again by its index. After a No this block is skipped and
                // ShowElement below overwrites the edits.
                ButtonApplyClick();  // may rebuild the tree
                Filling = 1;
                if (QTreeWidgetItem* node = FindNode(TreeViewLibrary, data)) TreeViewLibrary->setCurrentItem(node);
                Filling = 0;
              }
            }
            // The library's current index has to move before ShowElement, which reads the current
            // element and takes no index. An index that is out of range or already current leaves
            // the pages as they are.
            if (TabControlLibrary->currentIndex() == 0) {
              if (!ctx_.library->IsValidIndex(data) || data == ctx_.library->CurrentIndex()) return;
              ctx_.library->SetCurrentIndex(data);
            } else {
              if (!ctx_.materials->IsValidLibraryElement(data) || data == ctx_.materials->CurrentLibraryElement()) return;
              ctx_.materials->SetCurrentLibraryElementIndex(data);
            }
            ShowElement();
          });
  // Images: an element, a closed group, an open group. "Expand All" and the
  // alphabetical list expand the elements too: only a node with children
  // shows itself open or closed.
  connect(TreeViewLibrary, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) {
    if (i->childCount() > 0) i->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
  });
  connect(TreeViewLibrary, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) {
    if (i->childCount() > 0) i->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
  });
  // Ctrl+Z drops the edits not yet applied, as "&Undo Changes" does.
  auto* undoKey = new QShortcut(QKeySequence::Undo, this);
  // Without pending edits the key does nothing.
  connect(undoKey, &QShortcut::activated, this, [this] {
    if (HasPendingEdits()) ButtonUndoClick();
  });
  SetLibraryControls();
}

TFormMaterials::~TFormMaterials() {
  // The shared graph outlives the window: it must not draw on its canvases
  // any more (another window's editor attaches it afresh).
  if (ctx_.graph && (ctx_.graph->image == GraphCanvas || ctx_.graph->image == LayersCanvas)) {
    ctx_.graph->AttachImage(nullptr, nullptr);
    ctx_.graph->canvas = nullptr;
    ctx_.graph->redrawHandler = nullptr;
  }
}

// The Undo button's enabled state is itself the pending-edits flag; no separate one is kept.
// Enabling or disabling that button anywhere else than in SetChanged would change what the closing
// and switching questions see.
bool TFormMaterials::HasPendingEdits() const { return ButtonUndo->isEnabled(); }

// Call this before reading the grids or testing for pending edits, or the text in a cell that is
// still open is missed.
void TFormMaterials::CommitGridEdits() {
  for (EditGrid* g : {StringGridProperties, StringGridSurface, StringGridCosts, StringGridLayers, GridProfile})
    if (g) g->CommitEdit();
}

// Without force a button is touched only when its state differs; with force both are set
// regardless.
void TFormMaterials::SetChanged(int changed, int force) {
  const bool on = changed != 0;
  if (force || ButtonApply->isEnabled() != on) ButtonApply->setEnabled(on);
  if (force || ButtonUndo->isEnabled() != on) ButtonUndo->setEnabled(on);
}

// Prepares each showing and has to run before exec(). The window object is reused, so the tree,
// the page and the element shown are all set again from the current context.
void TFormMaterials::FormShow() {
  if (ctx_.analysisDataMode == 0x4000) CfdMode = 1;
  // A model just read has no current element; the editor shows the first
  // one, so what the user edits and applies has a record to go to.
  if (!ctx_.library->IsValidIndex(ctx_.library->CurrentIndex()) && ctx_.library->GetCount() > 0)
    ctx_.library->SetCurrentIndex(0);
  FillTree();
  Splitter1Moved();
  PageControlProperties->setCurrentWidget(PageProperties);
  SetPropertyLabels();
  ShowElement();
  // Arms one undo step for this showing: the first Apply stores it and later ones add none.
  FirstApplyPending = 1;
}

void TFormMaterials::Splitter1Moved() {
  // Before the first showing the layout gives the window its size.
  if (!shown_) return;
  SizeToSplitter(PanelList->width(), PageControlProperties->width());
}

// With the splitter at x 2, a list of 300 and pages of 558, the bar stands at 302 and the window
// becomes 302 + 558 + 3 = 863 wide. The list is first held to its minimum, so the sizes given to
// the splitter match the window.
void TFormMaterials::SizeToSplitter(int list, int pages) {
  // The list gains or gives up what the splitter moved; the pages keep
  // their width and the window grows or shrinks by as much.
  list = std::max(list, PanelList->minimumSizeHint().width());
  const int left = Splitter1->x() + list;  // the bar follows the list
  resize(left + pages + 3, height());
  Splitter1->setSizes({list, pages});
}

// Turns a drag of the splitter bar into a new window width; events of other objects go straight to
// the base class.
bool TFormMaterials::eventFilter(QObject* watched, QEvent* event) {
  if (watched != Splitter1->handle(1)) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* e = static_cast<QMouseEvent*>(event);
    // Each move is measured from the widths at the press, so steps do not add up errors while the
    // window itself changes size. Pressed at x 500 with a list of 257, a pointer at 540 gives a
    // list of 297.
    drag_ = {int(e->globalPosition().x()), PanelList->width(), PageControlProperties->width()};
  } else if (event->type() == QEvent::MouseMove) {
    const auto* e = static_cast<QMouseEvent*>(event);
    if (e->buttons() & Qt::LeftButton) {
      SizeToSplitter(drag_.list + int(e->globalPosition().x()) - drag_.x, drag_.pages);
      // The move ends here. Passed on, the splitter would also shift the bar and take the width
      // from the pages.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Set after the base class has handled the event; until then Splitter1Moved leaves the window's
// size alone.
void TFormMaterials::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  shown_ = true;
}

// Rebuilds the list from the library of the current tab. Every node pointer held before the call
// is dead afterwards, so callers find nodes again through FindNode. Filling covers the whole
// rebuild, and the current element is selected again but not reloaded.
void TFormMaterials::FillTree() {
  Filling = 1;
  TreeViewLibrary->clear();
  const bool model = TabControlLibrary->currentIndex() == 0;
  QTreeWidgetItem* groups[kElementTypeCount] = {};
  if (ListAlphabetical) {
    auto* root = new NameTreeItem(TreeViewLibrary, {model ? "Model Elements" : "Library Elements"});
    root->setData(0, kDataRole, -1);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    // Each type's slot points to the one root, so the loop over the elements needs no second case
    // for the alphabetical list.
    for (auto& g : groups) g = root;
  } else {
    for (int t = 0; t < kElementTypeCount; ++t) {
      groups[t] = new NameTreeItem(TreeViewLibrary, {QString(LibraryClass::GetTypeName(t)) + "s"});
      groups[t]->setData(0, kDataRole, -1);
      groups[t]->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    }
  }
  QTreeWidgetItem* remembered = nullptr;
  const int count = model ? ctx_.library->GetCount() : ctx_.materials->GetLibraryElementCount();
  const int current = model ? ctx_.library->CurrentIndex() : ctx_.materials->CurrentLibraryElement();
  for (int i = 0; i < count; ++i) {
    // Marked elements are still in the library but are not listed. Nodes therefore carry the
    // library index, not their position: with element 1 marked, the first two nodes hold 0 and 2.
    if (model && ctx_.library->IsElementMarked(i)) continue;
    int type = model ? ctx_.library->GetElementType(i) : ctx_.materials->GetLibraryElementType(i);
    // A type outside the table is listed under group 0; it would otherwise index past the end of
    // groups.
    if (type < 0 || type >= kElementTypeCount) type = 0;
    const char* name = model ? ctx_.library->GetName(i) : ctx_.materials->GetLibraryElementName(i);
    auto* node = new NameTreeItem(groups[type], {QString::fromLatin1(name)});
    node->setData(0, kDataRole, i);
    node->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    if (i == current) remembered = node;
  }
  // Sorting comes after the indices are stored in the nodes, so each node still leads to its own
  // record in the new order.
  TreeViewLibrary->sortItems(0, Qt::AscendingOrder);
  if (ListAlphabetical) TreeViewLibrary->expandAll();
  if (remembered) {
    TreeViewLibrary->setCurrentItem(remembered);
    TreeViewLibrary->scrollToItem(remembered);
  }
  // The icons come last because expandAll and scrolling to the current element can open groups.
  for (int g = 0; g < TreeViewLibrary->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = TreeViewLibrary->topLevelItem(g);
    group->setIcon(0, style()->standardIcon(group->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
  }
  Filling = 0;
}

// Replaces the working copy with the library's current element and fills the pages from it. It
// ends with no pending edits, so whatever was not applied is gone: callers that should keep edits
// have to ask or apply first.
void TFormMaterials::ShowElement() {
  if (TabControlLibrary->currentIndex() == 0) ctx_.library->GetCurrentElement(EditElement);
  else ctx_.materials->GetCurrentLibraryElement(EditElement);
  Filling = 1;
  EditName->setText(QString::fromLatin1(EditElement.name));
  MemoDescription->setPlainText(QString::fromLatin1(EditElement.description));
  // ReadElementControls stores the boxes' indices back in the record, so values are held to the
  // list: a measure of 5 shows as 2. An index outside the list would leave the box without a
  // choice.
  ComboBoxMeasure->setCurrentIndex(std::clamp(int(EditElement.costMeasure), 0, 2));
  ComboBoxElement->setCurrentIndex(std::clamp(int(EditElement.type), 0, kElementTypeCount - 1));
  SetPropertyLabels();
  FillLayerGrid();
  Filling = 0;
  SetupProfile();
  const int type = EditElement.type;
  const int layersIndex = PageControlProperties->indexOf(PageLayers);
  const int profileIndex = PageControlProperties->indexOf(PageProfile);
  // Types up to kElementDoor have both the layer page and the profile page. ReturnToLayers
  // remembers that the user was moved off the layer page by an element without one; the next
  // element with layers goes back there, unless another page than the profile was chosen
  // meanwhile.
  if (type >= 0 && type <= kElementDoor) {
    PageControlProperties->setTabVisible(layersIndex, true);
    PageControlProperties->setTabVisible(profileIndex, true);
    PageControlProperties->setTabText(profileIndex, "Acoustic Data");
    if (ReturnToLayers && PageControlProperties->currentWidget() == PageProfile)
      PageControlProperties->setCurrentWidget(PageLayers);
    ReturnToLayers = 0;
  } else {
    PageControlProperties->setTabText(profileIndex, "Output Profile");
    const bool layersShown = PageControlProperties->currentWidget() == PageLayers;
    if (type == kElementAppliance || type == kElementCamera) {
      // These two types have neither extra page, so the properties page is chosen before the
      // current tab can be hidden.
      PageControlProperties->setCurrentWidget(PageProperties);
      PageControlProperties->setTabVisible(profileIndex, false);
    } else {
      PageControlProperties->setTabVisible(profileIndex, true);
      // The user is moved to the profile before the layer tab is hidden below, and the move is
      // remembered for the next element with layers.
      if (layersShown) {
        PageControlProperties->setCurrentWidget(PageProfile);
        ReturnToLayers = 1;
      }
    }
    PageControlProperties->setTabVisible(layersIndex, false);
  }
  // Setting up the profile changed the graph's view: the section needs its own.
  if (PageControlProperties->currentWidget() == PageLayers) AttachGraph(true);
  RedrawGraph();
  // "&Set as Default" is offered for model elements that are not the default yet.
  ButtonDefault->setEnabled(TabControlLibrary->currentIndex() == 0 && EditElement.defaultMark <= 0);
  // Comes last and is forced, so a change reported while the controls were filled does not leave
  // the new element marked as edited.
  SetChanged(0, 1);
}

// Gathers the name, description, cost rows, measure, type and profile into the working copy. The
// other fields keep what EditElement already holds, and no library is written: that is left to the
// caller.
void TFormMaterials::ReadElementControls() {
  CommitGridEdits();
  const QByteArray name = EditName->text().toLatin1();
  // The field is cleared in full so no tail of a longer old name remains, and one byte is kept
  // back for the closing zero. A longer name is cut, and strncpy alone would not end it.
  std::memset(EditElement.name, 0, sizeof(EditElement.name));
  std::strncpy(EditElement.name, name.constData(), sizeof(EditElement.name) - 1);
  const QByteArray description = MemoDescription->toPlainText().toLatin1();
  std::memset(EditElement.description, 0, sizeof(EditElement.description));
  std::strncpy(EditElement.description, description.constData(), sizeof(EditElement.description) - 1);
  // Grid rows 6 to 8 land in properties[24] to properties[26].
  for (int row = 6; row <= 8; ++row)
    EditElement.properties[18 + row] = EvaluateNumber(StringGridCosts->Cell(row, 1).toStdString());
  EditElement.costMeasure = ComboBoxMeasure->currentIndex();
  EditElement.type = ComboBoxElement->currentIndex();
  Graph2DClass& g = *ctx_.graph;
  // The graph is shared and may hold another kind of series; its points are taken only when they
  // are this element's profile, or they would overwrite it with foreign values.
  if (g.series.kind == ProfileKind()) g.GetPointValues(EditElement.profile);
}

// Writes to the library of the tab now chosen. 0 means nothing was stored; for the model the
// library's own result is passed on, and the global library gives only 0 or 1.
int TFormMaterials::ApplyToLibrary() {
  ReadElementControls();
  if (TabControlLibrary->currentIndex() == 0) return ctx_.library->SetCurrentElement(EditElement);
  return ctx_.materials->SetCurrentLibraryElement(EditElement) ? 1 : 0;
}

// A read-only library is never written: the call returns and leaves the edits pending. Otherwise
// both buttons go off afterwards, whatever the library answered.
void TFormMaterials::ButtonApplyClick() {
  CommitGridEdits();
  if (!HasPendingEdits() || LibraryReadOnly) return;
  // The undo step has to be stored before the library is written, so that it holds the state
  // before the edits.
  if (FirstApplyPending && ctx_.model) {
    ctx_.model->StoreUndo(kUndoMaterials, ctx_.library->CurrentIndex());
    FirstApplyPending = 0;
  }
  const int result = ApplyToLibrary();
  // This mark makes FormClose ask whether to save the global library to its file.
  if (TabControlLibrary->currentIndex() == 1 && result) ctx_.materials->SetChanged(1);
  SetChanged(0, 1);
  // The model's library holds a name cleaned to letters, digits and "_":
  // the name box shows it as held, as the rest of the program does.
  if (result && TabControlLibrary->currentIndex() == 0)
    if (const ElementRecord* held = ctx_.library->GetElement(ctx_.library->CurrentIndex())) {
      const QString name = QString::fromLatin1(held->name);
      if (name != EditName->text()) {
        Filling = 1;
        EditName->setText(name);
        Filling = 0;
        std::memcpy(EditElement.name, held->name, sizeof(EditElement.name));
      }
    }
  // Result 1 only renames the node, which keeps its place until the next FillTree sorts the list.
  // Result 2 calls for a full rebuild.
  if (result == 1) {
    const int current = TabControlLibrary->currentIndex() == 0 ? ctx_.library->CurrentIndex()
                                                                : ctx_.materials->CurrentLibraryElement();
    if (QTreeWidgetItem* node = FindNode(TreeViewLibrary, current)) node->setText(0, EditName->text());
  } else if (result == 2) {
    FillTree();
  }
  ButtonDefault->setEnabled(TabControlLibrary->currentIndex() == 0 && EditElement.defaultMark <= 0);
}

// The edits go into the new element, and the one shown before keeps its last applied values. When
// the library refuses with a negative index, the edits stay pending on the old element.
void TFormMaterials::ButtonNewClick() {
  if (TabControlLibrary->currentIndex() != 0) return;
  ReadElementControls();
  const int added = ctx_.library->AddElement(EditElement, 1);
  if (added >= 0) {
    // The editor goes on with the element added (or replaced), as the model
    // holds it: an Apply after it must not write its name over the element
    // shown before, which would leave two elements of one name.
    ctx_.library->SetCurrentIndex(added);
    SetChanged(0, 1);
    FillTree();
    ShowElement();
  }
}

// The tree shows the global library at this point, so the element added to the model needs no
// rebuild here.
void TFormMaterials::ButtonAddModelClick() {
  ReadElementControls();
  if (ctx_.library->AddElement(EditElement, 1) >= 0) SetChanged(0, 1);
}

void TFormMaterials::ButtonAddLibClick() {
  // An empty global library is first read from the remembered path; the user is asked for a file
  // only when that fails.
  if (ctx_.materials->GetLibraryElementCount() < 1 &&
      !ctx_.materials->LoadLibraryFile(ctx_.library->LibraryPath()))
    MenuLibrarySelectClick();
  ReadElementControls();
  ctx_.materials->AddLibraryElement(EditElement);
}

void TFormMaterials::ButtonDeleteClick() {
  const int current = ctx_.library->CurrentIndex();
  if (TabControlLibrary->currentIndex() != 0 || !ctx_.library->IsValidIndex(current)) return;
  // The neighbour is chosen before the deletion, while the node still exists. Tree order is by
  // name, so it can have any index; those above the deleted one move down by one: deleting 3 with
  // neighbour 5 selects 4.
  int next = -1;
  if (QTreeWidgetItem* node = FindNode(TreeViewLibrary, current)) {
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    if (at + 1 < parent->childCount()) next = TreeNodeData(parent->child(at + 1));
    if (next > current) --next;
  }
  // When the model refuses, nothing has changed yet and the edits are still pending.
  if (!ctx_.model || !ctx_.model->DeleteMaterial(current)) return;
  // The pending edits belonged to the element just deleted.
  SetChanged(0, 1);
  // The last element of a group has no neighbour below. The library's own current element is then
  // kept if it is valid, else the last element is taken.
  if (ctx_.library->IsValidIndex(next)) ctx_.library->SetCurrentIndex(next);
  else if (!ctx_.library->IsValidIndex(ctx_.library->CurrentIndex()))
    ctx_.library->SetCurrentIndex(ctx_.library->GetCount() - 1);
  FillTree();
  ShowElement();
}

// Only the working copy is marked; the library learns of it with the next Apply, and Undo drops it
// like other edits.
void TFormMaterials::ButtonDefaultClick() {
  EditElement.defaultMark = 1;
  SetChanged(1, 0);
}

// True means the caller may go on. After a No the edits are still pending, so the caller has to
// clear them or the next question comes up again.
bool TFormMaterials::AskPendingEdits(const char* question, bool autoApply) {
  if (!HasPendingEdits()) return true;
  const int answer = autoApply ? EditorServices::kResultYes
                               : ctx_.services->ShowMessage(this, question, EditorServices::kButtonsYesNoCancel,
                                                            EditorServices::kIconQuestion);
  if (answer == EditorServices::kResultCancel) return false;
  if (answer == EditorServices::kResultYes) ButtonApplyClick();
  return true;
}

// The tab bar has already switched when this runs, so the old tab comes from shownTab_. Also
// called with an unchanged tab to rebuild the list.
void TFormMaterials::TabControlLibraryChange(int tab) {
  const int previous = shownTab_;
  CommitGridEdits();
  if (HasPendingEdits()) {
    const int answer = ctx_.services->ShowMessage(this, kApplyBeforeContinuing, EditorServices::kButtonsYesNoCancel,
                                                  EditorServices::kIconQuestion);
    if (answer == EditorServices::kResultCancel) {
      // Signals are blocked so that putting the tab back does not call this method again.
      TabControlLibrary->blockSignals(true);
      TabControlLibrary->setCurrentIndex(previous);
      TabControlLibrary->blockSignals(false);
      return;
    }
    if (answer == EditorServices::kResultYes && !LibraryReadOnly) {
      // Written back to the library it came from: the tab before the switch.
      ReadElementControls();
      // ApplyToLibrary would choose by the tab bar, which already stands on the new tab, and store
      // the element in the wrong library.
      if (previous == 0) ctx_.library->SetCurrentElement(EditElement);
      else if (ctx_.materials->SetCurrentLibraryElement(EditElement)) ctx_.materials->SetChanged(1);
    }
  }
  // The global library is read on the first visit: first from the remembered path, then from a
  // file the user picks. If it is still empty, the Model tab is chosen again, since there would be
  // no element to show.
  if (tab == 1 && ctx_.materials->GetLibraryElementCount() < 1) {
    if (!ctx_.materials->LoadLibraryFile(ctx_.library->LibraryPath()) ||
        ctx_.materials->GetLibraryElementCount() < 1)
      MenuLibrarySelectClick();
    if (ctx_.materials->GetLibraryElementCount() < 1) {
      TabControlLibrary->blockSignals(true);
      TabControlLibrary->setCurrentIndex(0);
      TabControlLibrary->blockSignals(false);
      tab = 0;
    }
  }
  if (tab == 1 && !ctx_.materials->IsValidLibraryElement(ctx_.materials->CurrentLibraryElement()))
    ctx_.materials->SetCurrentLibraryElementIndex(0);
  shownTab_ = tab;
  // Each pass locks the global library again, so "Edit Library" has to be chosen anew after a tab
  // switch or a change of list order.
  LibraryReadOnly = tab == 1 ? 1 : 0;
  FillTree();
  ShowElement();
  setWindowTitle(tab == 0 ? QString("ORIELUX: Elements in Current Model")
                          : "ORIELUX: " + QString::fromStdString(ctx_.library->LibraryPath()));
  SetLibraryControls();
}

// Read-only decides which inputs are enabled and the tab decides which buttons are visible; call
// this after either changes.
void TFormMaterials::SetLibraryControls() {
  const bool model = TabControlLibrary->currentIndex() == 0;
  const bool editable = !LibraryReadOnly;
  const std::initializer_list<QWidget*> controls = {StringGridProperties, StringGridSurface, StringGridCosts,
                                                    StringGridLayers, GridProfile, EditName, MemoDescription,
                                                    ComboBoxElement, ComboBoxMeasure, ButtonUpdateProperties,
                                                    SpeedButtonLayerMenu, ButtonReflectance};
  for (QWidget* w : controls) {
    w->setEnabled(editable);
    // A read-only grid shows no chosen cell (a disabled highlight is a dark block).
    if (auto* grid = qobject_cast<QTableWidget*>(w); grid && !editable) grid->clearSelection();
  }
  ButtonNew->setVisible(model);
  ButtonDelete->setVisible(model);
  ButtonAddLib->setVisible(model);
  ButtonAddModel->setVisible(!model);
  ButtonLibrary->setVisible(!model);
  ButtonDefault->setEnabled(model && EditElement.defaultMark <= 0);
}

void TFormMaterials::MenuTreeAlphabeticalClick() {
  ListAlphabetical = !ListAlphabetical;
  // Passing the unchanged tab reuses the question about pending edits and the rebuild of the tree.
  TabControlLibraryChange(TabControlLibrary->currentIndex());
  if (ListAlphabetical) TreeViewLibrary->expandAll();
}

// Setting the current item runs the selection handler, where a Cancel puts the old node back. The
// comparison afterwards tells that case from a real change.
bool TFormMaterials::SelectTreeElement(int index) {
  if (QTreeWidgetItem* node = FindNode(TreeViewLibrary, index)) {
    TreeViewLibrary->setCurrentItem(node);
    return TreeViewLibrary->currentItem() == node;
  }
  return false;
}

// Groups are sorted by caption, so the type is not a position and the caption is compared instead.
// The alphabetical list has a single root with another caption, so the result there is false.
bool TFormMaterials::SelectTreeGroup(int type) {
  if (type < 0 || type >= TreeViewLibrary->topLevelItemCount()) return false;
  for (int g = 0; g < TreeViewLibrary->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = TreeViewLibrary->topLevelItem(g);
    if (group->text(0) == QString(LibraryClass::GetTypeName(type)) + "s") {
      TreeViewLibrary->setCurrentItem(group);
      return true;
    }
  }
  return false;
}

void TFormMaterials::MenuItemLoadClick() {
  int filter = 1;
  const std::string path = ctx_.services->OpenFile(this, "Load Material Data", {2, 1, 99}, ctx_.dialogFolder, filter);
  if (path.empty()) return;
  if (ctx_.library->LoadLibraryFile(path, 0)) {
    // A smaller library than the model's objects use: they are mapped onto
    // what it holds now, and the user is told, so the model still saves as
    // one that opens again.
    if (ctx_.model) {
      const int remapped = MapMissingElements(*ctx_.model, *ctx_.library);
      if (remapped > 0) {
        ctx_.model->ShowMessage(MissingElementsMessage(remapped, ctx_.library->GetCount()), MessageSink::kButtonsOk,
                                MessageSink::kIconWarning);
        ctx_.model->UpdateInterface(LibraryHost::kElementsEdited);
      }
    }
    // Indices from before the load may point to other elements now, so the editor starts again at
    // the first.
    ctx_.library->SetCurrentIndex(0);
    FillTree();
    ShowElement();
  }
}

void TFormMaterials::MenuItemSaveClick() {
  int filter = 1;
  std::string path = ctx_.services->SaveFile(this, "Save Material Data", {2}, {}, filter);
  if (!path.empty()) ctx_.library->SaveLibraryFile(path);
}

// Opens the inputs for the global library without reloading the element; TabControlLibraryChange
// sets the lock again.
void TFormMaterials::MenuLibraryEditClick() {
  LibraryReadOnly = 0;
  SetLibraryControls();
}

bool TFormMaterials::MenuLibrarySelectClick() {
  int filter = 1;
  const std::string path = ctx_.services->OpenFile(this, "Select Material Library", {2, 1, 99}, ctx_.dialogFolder, filter);
  // The path is remembered only after the file has been read, so a failed load leaves the old path
  // in place.
  if (path.empty() || !ctx_.materials->LoadLibraryFile(path)) return false;
  ctx_.library->SetLibraryPath(path);
  setWindowTitle("ORIELUX: " + QString::fromStdString(path));
  if (!ctx_.materials->IsValidLibraryElement(ctx_.materials->CurrentLibraryElement()))
    ctx_.materials->SetCurrentLibraryElementIndex(0);
  FillTree();
  ShowElement();
  return true;
}

void TFormMaterials::MenuLibrarySaveClick() {
  int filter = 1;
  std::string path = ctx_.services->SaveFile(this, "Save Material Library", {2, 99}, {}, filter);
  if (path.empty() || !ctx_.materials->SaveLibraryFile(path)) return;
  // The saved file becomes the library's file from now on, and clearing the mark keeps FormClose
  // from asking about the same changes again.
  ctx_.library->SetLibraryPath(path);
  ctx_.materials->SetChanged(0);
  setWindowTitle("ORIELUX - " + QString::fromStdString(path));
}

// Stores the path for later use only after OK; the library in memory and its path stay as they
// are.
void TFormMaterials::MenuLibraryDefaultClick() {
  const std::string text = "Your default element library is about to be set to:\n\n  " + ctx_.library->LibraryPath();
  if (ctx_.services->ShowMessage(this, text, EditorServices::kButtonsOkCancel, EditorServices::kIconInformation) ==
      EditorServices::kResultOk)
    WriteSetting(orielux_settings::kMaterialLibrary, ctx_.library->LibraryPath());
}

void TFormMaterials::MenuLibraryDeleteClick() {
  const int data = TreeNodeData(TreeViewLibrary->currentItem());
  // Groups and an empty selection give -1, and model elements are not deleted this way.
  if (data < 0 || TabControlLibrary->currentIndex() != 1) return;
  ctx_.materials->DeleteLibraryElement(data);
  FillTree();
}

void TFormMaterials::ButtonCloseClick() {
  CommitGridEdits();
  if (!AskPendingEdits(kApplyBeforeClosing, false)) return;
  // After a No the edits are still pending; they are dropped here, before accept() leads into
  // done().
  SetChanged(0, 1);
  ctx_.library->PurgeMarkedElements(1);
  accept();
}

// Every way of closing ends here. Returning without the call to QDialog::done keeps the window
// open, which is how Cancel works in either question. An accepted close has already asked in
// ButtonCloseClick and is not asked twice.
void TFormMaterials::done(int result) {
  CommitGridEdits();
  // Closed another way than "&Close" (title bar, Esc): unapplied edits are
  // not dropped silently, the same question is asked.
  if (result != QDialog::Accepted && !AskPendingEdits(kApplyBeforeClosing, false)) return;
  if (!FormClose()) return;
  SetChanged(0, 1);
  QDialog::done(result);
}

// Returns false only when the user cancels the question about saving the global library.
bool TFormMaterials::FormClose() {
  ctx_.library->PurgeMarkedElements(0);
  if (ctx_.materials->IsChanged() && ctx_.materials->GetLibraryElementCount() > 0) {
    const int answer = ctx_.services->ShowMessage(this, "You have made changes to your global library.\nSave them now?",
                                                  EditorServices::kButtonsYesNoCancel, EditorServices::kIconQuestion);
    if (answer == EditorServices::kResultCancel) return false;
    if (answer == EditorServices::kResultYes) {
      const std::string shipped = !ctx_.defaultLibraryPath.empty()
                                      ? ctx_.defaultLibraryPath
                                      : ctx_.installFolder + "/" + kDefaultLibraryName + ".lib";
      std::string path = ctx_.library->LibraryPath();
      // The library's own file is overwritten only when it is not the shipped one and the path has
      // more than two characters. Otherwise a new name is asked for, with "User.lib" suggested, so
      // the shipped library keeps its contents.
      if (path.size() > 2 && !SamePath(path, shipped)) {
        if (ctx_.materials->SaveLibraryFile(path)) ctx_.materials->SetChanged(0);
      } else {
        int filter = 1;
        std::string chosen = ctx_.services->SaveFile(this, "Save Material Library", {2, 99}, "User.lib", filter);
        if (!chosen.empty() && ctx_.materials->SaveLibraryFile(chosen)) {
          ctx_.library->SetLibraryPath(chosen);
          setWindowTitle("ORIELUX - " + QString::fromStdString(chosen));
          ctx_.materials->SetChanged(0);
          // A library saved under a new name is offered as the default at once, or the next start
          // could read the old one.
          MenuLibraryDefaultClick();
        }
      }
    }
  }
  // Reached only when the window really closes, so a cancelled close does not store the choice.
  WriteSettingFloat(orielux_settings::kAutoApplyMaterialDialog, AutoApplyChangesItem->isChecked() ? 1.0f : 0.0f);
  return true;
}

// One window is kept and shown again on later calls. The QPointer turns null when Qt deletes the
// window with its parent, and the next call then builds a new one.
int ShowMaterialEditor(QWidget* parent, const MaterialEditorContext& context) {
  static QPointer<TFormMaterials> form;
  if (!form) form = new TFormMaterials(context, parent);
  // A reused window still holds the context of the last call, so it is replaced before FormShow
  // reads it.
  form->SetContext(context);
  form->FormShow();
  // Each showing opens over the main window, wherever either was moved (at
  // the size its layout gives it on showing).
  if (QLayout* layout = form->layout()) layout->activate();
  if (parent) CentreControlOn(parent, form);
  const int result = form->exec();
  // The accepted callback runs first, so the view is redrawn after whatever it does. A model
  // without a view skips the redraw but still updates the interface.
  if (result != QDialog::Rejected && context.model) {
    if (context.accepted) context.accepted();
    if (context.model->View()) context.model->View()->Redraw(1);
    context.model->UpdateInterface(286);
  }
  return result;
}
