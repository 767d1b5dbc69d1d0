// The layers page of the element editor: the layer grid (widths in the
// user's display units), the section drawing, the global library's layer
// materials, the hatch and layer menus and the thermal calculation.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>
#include <cstring>

#include "common/orielux_settings_keys.h"
#include "common/graph2d.h"
#include "common/program_paths.h"
#include "common/length_units.h"
#include "common/evaluator.h"
#include "common/numeric_edit.h"
#include "common/settings.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/editor_format.h"
#include "libraries/editors/editor_services.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/material_editor.h"
#include "libraries/editors/name_order_items.h"
#include "libraries/element_library.h"
#include "libraries/material_library.h"
#include "libraries/section_drawing.h"
#include "libraries/thermal_layers.h"

namespace {

// The position in this list is the group number itself: FillMaterialList compares the chosen index
// with each material's group, so reordering or inserting names here would make the filter show the
// wrong materials. Index 0 stands for no filtering.
const char* const kGroupFilter[12] = {"[All Types]", "Air Gaps & Cavities", "Concrete & Screeds", "Glass & Ceramics",
                                      "Insulation & Rubbers", "Masonry & Stone", "Metals & Foils",
                                      "Paints & Finishes", "Timber & Organics", "Plastics & Chemicals",
                                      "Textiles & Foams", "Miscellaneous"};

}  // namespace

// Creates the page's controls once and wires them to the handlers below. The grid, the section
// drawing and the menus all change EditElement, the working copy, and the handlers then call
// SetChanged and refill or redraw. The connections for filling and drawing use ctx_ when they
// fire, so the context must be set by then.
void TFormMaterials::BuildLayersPage() {
  PageLayers = new QWidget;
  auto* grid = new QGridLayout(PageLayers);
  StringGridLayers = new EditGrid(2, 7);
  StringGridLayers->verticalHeader()->setDefaultSectionSize(18);
  // The height holds the heading and eight layer rows of 18 pixels plus 6 for the frame: 9 * 18 +
  // 6 = 168, so a full element needs no vertical scrolling.
  StringGridLayers->setFixedHeight(9 * 18 + 6);
  StringGridLayers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LayersCanvas = new DrawingImage;
  ComboBoxElements = new QComboBox;
  for (const char* n : kGroupFilter) ComboBoxElements->addItem(n);
  ListBoxMaterials = new QListWidget;
  ButtonUpdateProperties = new QPushButton("Calculate Thermal Properties");
  // The layer menu and the list's menu have buttons of their own, as well
  // as the right button on the grid and on the list.
  SpeedButtonLayerMenu = new QToolButton;
  SpeedButtonLayerMenu->setText("...");
  SpeedButtonLayerMenu->setToolTip("Layer options");
  SpeedButtonMatMenu = new QToolButton;
  SpeedButtonMatMenu->setText("...");
  SpeedButtonMatMenu->setToolTip("Element options");
  auto* layerRow = new QHBoxLayout;
  layerRow->addWidget(StringGridLayers, 1);
  layerRow->addWidget(SpeedButtonLayerMenu, 0, Qt::AlignTop);
  grid->addLayout(layerRow, 0, 0, 1, 2);
  grid->addWidget(LayersCanvas, 1, 0, 3, 1);
  // The material details panel, shown over the section instead of it.
  auto* details = new QGroupBox(" Material List Details ");
  PanelElementData = details;
  auto* form = new QFormLayout(details);
  EditMatName = new QLineEdit;
  ComboBoxMatType = new QComboBox;
  ComboBoxMatType->addItems({"", "Air Gaps & Cavities", "Concrete & Screeds", "Glass & Glazings", "Insulation & Rubbers",
                             "Masonry/Stonework", "Metals & Foils", "Paints & Finishes", "Timbers & Panels",
                             "Plastics & Chemicals"});
  EditMatWidth = new QLineEdit, EditMatDensity = new QLineEdit, EditMatHeat = new QLineEdit;
  EditMatConduct = new QLineEdit, EditMatHatch = new QLineEdit;
  form->addRow("Material Name:", EditMatName);
  form->addRow("Material Group:", ComboBoxMatType);
  form->addRow("Default Width (mm):", EditMatWidth);
  form->addRow("Density (Kg/m3):", EditMatDensity);
  form->addRow("Specific Heat (J/kg°C):", EditMatHeat);
  form->addRow("Conductivity (W/m°C):", EditMatConduct);
  form->addRow("Hatch Pattern:", EditMatHatch);
  auto* detailButtons = new QHBoxLayout;
  ButtonMatApply = new QPushButton("Apply Changes");
  ButtonMatCancel = new QPushButton("Cancel");
  ButtonMatAdd = new QPushButton("Add as New");
  for (auto* b : {ButtonMatApply, ButtonMatCancel, ButtonMatAdd}) detailButtons->addWidget(b);
  form->addRow(detailButtons);
  // The details panel shares the grid cell of LayersCanvas, so one of the two has to be hidden
  // whenever the other is shown.
  grid->addWidget(details, 1, 0, 3, 1);
  details->hide();
  // textEdited fires for the user's typing and not for setText, so loading a material into the
  // fields leaves both buttons disabled. The group box uses activated for the same reason.
  for (QLineEdit* e : {EditMatName, EditMatWidth, EditMatDensity, EditMatHeat, EditMatConduct, EditMatHatch})
    connect(e, &QLineEdit::textEdited, this, [this] { ButtonMatApply->setEnabled(true), ButtonMatAdd->setEnabled(true); });
  connect(ComboBoxMatType, &QComboBox::activated, this,
          [this] { ButtonMatApply->setEnabled(true), ButtonMatAdd->setEnabled(true); });
  connect(ButtonMatApply, &QPushButton::clicked, this, [this] { ButtonMatApplyClick(); });
  connect(ButtonMatAdd, &QPushButton::clicked, this, [this] { ButtonMatAddClick(); });
  connect(ButtonMatCancel, &QPushButton::clicked, this, [this] { ButtonMatCancelClick(); });
  // While the panel is open it follows the selection in the list, replacing whatever the fields
  // held with the newly selected material.
  connect(ListBoxMaterials, &QListWidget::currentRowChanged, this, [this] {
    if (PanelElementData->isVisible()) ShowMaterialDetails();
  });
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(ComboBoxElements, 1);
  listRow->addWidget(SpeedButtonMatMenu);
  grid->addLayout(listRow, 1, 1);
  grid->addWidget(ListBoxMaterials, 2, 1);
  grid->addWidget(ButtonUpdateProperties, 3, 1);
  QHBoxLayout* zoomRow = ZoomButtons();
  grid->addLayout(zoomRow, 4, 0);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setRowStretch(2, 1);
  PageControlProperties->addTab(PageLayers, "&Layers");

  PopupMenuLayers = new QMenu(this);
  PopupMenuLayers->addAction("&Insert Layer", this, [this] { MenuItemInsertLayerClick(); });
  PopupMenuLayers->addAction("&Delete Layer", this, [this] { MenuItemDeleteLayerClick(); });
  PopupMenuLayers->addSeparator();
  PopupMenuLayers->addAction("C&opy Material", this, [this] { MenuItemCopyMaterialClick(); });
  MenuItemPasteMaterial = PopupMenuLayers->addAction("&Paste Material", this, [this] { MenuItemPasteMaterialClick(); });
  PopupMenuLayers->addAction("&Copy All Layers", this, [this] { MenuItemCopyLayersClick(); });
  MenuItemPasteLayers = PopupMenuLayers->addAction("&Paste All Layers", this, [this] { MenuItemPasteLayersClick(); });
  // The clipboards outlive the dialog, so a newly built menu has to take its paste states from
  // them instead of starting disabled. An empty name marks an empty material clipboard.
  MenuItemPasteMaterial->setEnabled(MaterialClipboard().name[0] != '\0');
  MenuItemPasteLayers->setEnabled(LayerClipboard().count > 0);
  PopupMenuHatch = new QMenu(this);
  // The order must match the hatch kind numbers, because the loop passes the position k straight
  // to HatchWithKind.
  const char* kindItems[kHatchKindCount] = {"&Air Gap", "&Stud Work", "&Masonry", "&Concrete", "&Insulation",
                                            "Diagonal &\\", "Diagonal &/", "&Vertical", "&Horizontal",
                                            "Hatch &Diagonal", "Hatch &Orthogonal", "Do&ts"};
  for (int k = 0; k < kHatchKindCount; ++k) PopupMenuHatch->addAction(kindItems[k], this, [this, k] { MenuItemHatchClick(k); });
  QMenu* density = PopupMenuHatch->addMenu("Density");
  // The five density entries stand for the odd values 1, 3, 5, 7 and 9: entry i = 2 gives 2 * 2 +
  // 1 = 5.
  for (int i = 0; i < 5; ++i) density->addAction(kHatchDensityNames[i], this, [this, i] { MenuItemDensityClick(2 * i + 1); });
  auto* materialsMenu = PopupMenuMaterials = new QMenu(this);
  materialsMenu->addAction("&Add To Layers", this, [this] { MenuItemAddLayerClick(); });
  QAction* matCopy = materialsMenu->addAction("&Copy Material Data", this, [this] { MenuItemMatCopyClick(); });
  QAction* matPaste = materialsMenu->addAction("&Paste Material Data", this, [this] { MenuItemMatPasteClick(); });
  QAction* matDelete = materialsMenu->addAction("&Delete Material...", this, [this] { MenuItemMatDeleteClick(); });
  materialsMenu->addSeparator();
  materialsMenu->addAction("&Edit Material Data...", this, [this] { MenuItemEditMaterialsClick(); });
  materialsMenu->addAction("&Load Materials...", this, [this] { MenuItemMatLoadClick(); });
  materialsMenu->addAction("&Save Materials...", this, [this] { MenuItemMatSaveClick(); });
  // The states are worked out each time the menu opens, since the clipboard and the selection can
  // change in between without this menu being told.
  connect(materialsMenu, &QMenu::aboutToShow, this, [this, matCopy, matPaste, matDelete] {
    matPaste->setEnabled(MaterialClipboard().name[0] != '\0');
    matCopy->setEnabled(ListBoxMaterials->currentItem() != nullptr);
    matDelete->setEnabled(ListBoxMaterials->currentItem() != nullptr);
  });
  // Both open right-aligned below their button.
  const auto popupBelow = [](QToolButton* button, QMenu* menu) {
    // The menu's right edge is put at the button's right edge by stepping left from its bottom
    // right corner by the menu's own width.
    menu->popup(button->mapToGlobal(button->rect().bottomRight()) - QPoint(menu->sizeHint().width(), 0));
  };
  connect(SpeedButtonLayerMenu, &QToolButton::clicked, this,
          [this, popupBelow] { popupBelow(SpeedButtonLayerMenu, PopupMenuLayers); });
  connect(SpeedButtonMatMenu, &QToolButton::clicked, this,
          [this, popupBelow, materialsMenu] { popupBelow(SpeedButtonMatMenu, materialsMenu); });
  ListBoxMaterials->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListBoxMaterials, &QWidget::customContextMenuRequested, this,
          [this, materialsMenu](const QPoint& p) { materialsMenu->popup(ListBoxMaterials->mapToGlobal(p)); });
  connect(ListBoxMaterials, &QListWidget::itemDoubleClicked, this, [this] { MenuItemAddLayerClick(); });
  StringGridLayers->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StringGridLayers, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    if (LibraryReadOnly) return;
    (StringGridLayers->currentColumn() == 6 ? PopupMenuHatch : PopupMenuLayers)
        ->popup(StringGridLayers->viewport()->mapToGlobal(p));
  });
  // Connected after the names were added above, so that filling the box does not already trigger a
  // fill of the material list.
  connect(ComboBoxElements, &QComboBox::currentIndexChanged, this, [this] { FillMaterialList(); });
  connect(ButtonUpdateProperties, &QPushButton::clicked, this, [this] { ButtonUpdatePropertiesClick(); });
  connect(StringGridLayers, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    // Grid row 0 is the heading, so row r shows layer r - 1. Changes made while FillLayerGrid
    // rebuilds the rows are ignored here; it reports the current layer itself at its end.
    if (Filling || row < 1) return;
    if (row != ctx_.materials->CurrentLayer() + 1) {
      ctx_.materials->SetCurrentLayer(row - 1);
      RedrawGraph();
    }
  });
  StringGridLayers->onEdited = [this](int r, int c) { LayersSetEditText(r, c); };
  // A key typed into a layer's cell marks the element changed at once, as
  // in the property grids; the blank row of an element without layers takes none.
  StringGridLayers->onTyping = [this](int r, int c) {
    if (!Filling && r >= 1 && r <= EditElement.layerCount && c >= 1 && c <= 6) SetChanged(1, 0);
  };
  // Materials are dragged from the list onto the grid.
  ListBoxMaterials->setDragEnabled(true);
  // The list only gives materials away; it takes no drops, so its sorted order cannot be changed
  // by dragging.
  ListBoxMaterials->setDragDropMode(QAbstractItemView::DragOnly);
  StringGridLayers->setAcceptDrops(true);
  StringGridLayers->viewport()->setAcceptDrops(true);
  StringGridLayers->setDropIndicatorShown(true);
  // Only drags that start in this page's material list are taken, because DropMaterialOnRow reads
  // the material from that list's current item and not from the dropped data.
  StringGridLayers->acceptDrop = [this](QObject* source) { return source == ListBoxMaterials && !LibraryReadOnly; };
  StringGridLayers->onDrop = [this](int row, Qt::KeyboardModifiers mods) {
    DropMaterialOnRow(row, mods & Qt::ControlModifier);
  };
  connect(StringGridLayers, &QTableWidget::cellClicked, this, [this](int row, int column) {
    // The number in column 0 is not editable, so a click there makes the name cell of the same row
    // current; the layer is then the target of the menu commands.
    if (column == 0) StringGridLayers->setCurrentCell(row, 1);
    if (column == 6 && row >= 1 && !LibraryReadOnly)
      PopupMenuHatch->popup(StringGridLayers->viewport()->mapToGlobal(
          QPoint(StringGridLayers->viewport()->width() - 38, StringGridLayers->rowViewportPosition(row) + 1)));
  });
  // A click on a hatch cell opens the hatch menu, never a cell editor (the
  // number can still be typed); a layer is moved by dragging its number.
  StringGridLayers->clickOpensMenu = [](int, int column) { return column == 6; };
  StringGridLayers->onRowMoved = [this](int from, int to) { MoveLayerRow(from, to); };
  StringGridLayers->onKey = [this](QKeyEvent* e) {
    // Plain arrow keys and other keys return false and so are not taken as a move; only Ctrl+Up
    // and Ctrl+Down move the layer.
    if (!(e->modifiers() & Qt::ControlModifier) || (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down)) return false;
    MoveCurrentLayer(e->key() == Qt::Key_Up ? -1 : 1);
    return true;
  };
  LayersCanvas->onResize = [this](DrawingImage*) {
    // The graph object is shared with the profile page, so a resize may attach it to this canvas
    // only while the layers page is the one in front.
    if (PageControlProperties->currentWidget() == PageLayers) {
      AttachGraph(true);
      RedrawGraph();
    }
  };
  LayersCanvas->onMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    Graph2DClass& g = *ctx_.graph;
    if (button == Qt::RightButton) {
      // Bit 2 of mouseState marks a pan with the right button. It is set on press, tested on move
      // and release, and cleared on release; without it a plain mouse move would pan the view.
      g.mouseState |= 2;
      g.DragView(x, y, 0);
    } else {
      LayersCanvasClick(x, y);
    }
  };
  LayersCanvas->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) {
    Graph2DClass& g = *ctx_.graph;
    if ((g.mouseState & 2) && g.DragView(x, y, 1)) RedrawGraph();
  };
  LayersCanvas->onMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    Graph2DClass& g = *ctx_.graph;
    // The dragged flag separates a pan from a click: after a pan the release opens no menu.
    if ((g.mouseState & 2) && !g.dragged && !LibraryReadOnly) {
      // A right click without moving: the hatch menu of the layer under the mouse.
      const int layer = FindLayerAt(g, EditElement, x, y);
      if (layer >= 0) {
        // The layer becomes the current row before the menu opens, because MenuItemHatchClick and
        // MenuItemDensityClick act on the current grid row and not on a mouse position.
        StringGridLayers->setCurrentCell(layer + 1, 1);
        PopupMenuHatch->popup(LayersCanvas->mapToGlobal(QPoint(x, y)));
      }
    }
    g.mouseState = 0;
    g.dragged = 0;
  };
  connect(PageControlProperties, &QTabWidget::currentChanged, this, [this] {
    if (PageControlProperties->currentWidget() == PageLayers) {
      // A count above the capacity is cut down before anything on this page uses it, so that
      // indexing by layerCount stays inside the layers array.
      if (EditElement.layerCount > kElementLayerCount) EditElement.layerCount = kElementLayerCount;
      // Coming back to the page shows the section again, even if the details panel was left open.
      if (PanelElementData->isVisible()) {
        PanelElementData->hide();
        LayersCanvas->show();
      }
      // The layer materials are loaded on the first visit that finds none in memory; with
      // materials present, or without a library path, nothing is read.
      if (ctx_.materials->GetMaterialCount() < 1 && !ctx_.library->LibraryPath().empty())
        ctx_.materials->LoadLibraryFile(LocateLibraryFile(ctx_.library->LibraryPath()));
      // The graph must be attached to this canvas before the grid is filled, since FillLayerGrid
      // ends by redrawing it.
      AttachGraph(true);
      FillLayerGrid();
      FillMaterialList();
    } else if (PageControlProperties->currentWidget() == PageProfile) {
      AttachGraph(false);
    }
    RedrawGraph();
  });
}

// Rebuilds the whole grid from EditElement, so a handler that changes the layers calls this rather
// than patching rows. Text still in an open cell editor is not read here; callers that need it
// commit it first.
void TFormMaterials::FillLayerGrid() {
  const int n = std::clamp(int(EditElement.layerCount), 0, kElementLayerCount);
  // The earlier value is put back at the end instead of 0, so a call made while a caller is itself
  // filling does not switch off that caller's guard.
  const int was = Filling;
  Filling = 1;
  // One heading row plus one row per layer, and a single blank row when there are none: 3 layers
  // give 4 rows, 0 layers give 2.
  StringGridLayers->setRowCount(n > 0 ? n + 1 : 2);
  const QString heads[7] = {" ", "Layer Name", QString("Width(%1)").arg(ctx_.units->GetUnitName()), "Density",
                            "Sp.Heat", "Conduct.", "Hatch"};
  for (int c = 0; c < 7; ++c) {
    StringGridLayers->SetCell(0, c, heads[c]);
    StringGridLayers->item(0, c)->setFlags(Qt::ItemIsEnabled);
  }
  // Every cell is given empty text first, which also covers the blank row of an element without
  // layers; the tool tips further down need an item in each cell.
  for (int r = 1; r < StringGridLayers->rowCount(); ++r) {
    StringGridLayers->SetCell(r, 0, QString("%1.").arg(r));
    StringGridLayers->item(r, 0)->setFlags(Qt::ItemIsEnabled);
    for (int c = 1; c < 7; ++c) StringGridLayers->SetCell(r, c, QString());
  }
  for (int i = 0; i < n; ++i) {
    const LayerMaterialRecord& l = EditElement.layers[i];
    // The length is bounded by the field size, so a name that fills its field without a
    // terminating zero is not read past its end.
    StringGridLayers->SetCell(i + 1, 1, QString::fromLatin1(l.name, int(strnlen(l.name, kLayerNameSize))));
    StringGridLayers->SetCell(i + 1, 2, QString::fromStdString(FormatLengthText(*ctx_.units, l.width)).trimmed());
    StringGridLayers->SetCell(i + 1, 3, Format("%0.1f", l.density));
    StringGridLayers->SetCell(i + 1, 4, Format("%0.1f", l.specificHeat));
    StringGridLayers->SetCell(i + 1, 5, Format("%0.3f", l.conductivity));
    StringGridLayers->SetCell(i + 1, 6, QString::number(l.hatch));
  }
  // Widths are in the display unit; the other hints as the program has always shown them.
  static const char* const unitWords[4] = {"millimetres", "metres", "inches", "feet and inches"};
  const QString hints[7] = {"", "Name of material in layer",
                            QString("Layer width in ") + unitWords[std::clamp(int(ctx_.units->GetUnitMode()), 0, 3)],
                            "Density in kg/m²", "Specific Heat in W/°C.kg", "Thermal conductance in W/m².°C",
                            "Hatch pattern code"};
  for (int r = 1; r < StringGridLayers->rowCount(); ++r) {
    for (int c = 1; c < 7; ++c) StringGridLayers->item(r, c)->setToolTip(hints[c]);
    if (r <= n) StringGridLayers->item(r, 0)->setToolTip("Drag to move this layer (or Ctrl+Up/Down)");
  }
  QHeaderView* header = StringGridLayers->horizontalHeader();
  for (int c = 0; c < 7; ++c) header->setSectionResizeMode(c, c == 1 ? QHeaderView::Stretch : QHeaderView::Fixed);
  StringGridLayers->setColumnWidth(0, 24);
  // Each heading shows whole ("Conduct." was cut to "Condu..."): a column
  // is at least as wide as its heading in the grid's font.
  const QFontMetrics metrics(StringGridLayers->font());
  // The width is the larger of a fixed minimum and the heading's text plus 12 pixels of margin. A
  // heading 52 pixels wide in column 3 gives 64, above the minimum of 58; one 40 pixels wide would
  // stay at 58.
  for (int c = 2; c <= 6; ++c) {
    const int least = c == 2 ? 78 : c == 6 ? 46 : 58;
    StringGridLayers->setColumnWidth(c, std::max(least, metrics.horizontalAdvance(heads[c]) + 12));
  }
  Filling = was;
  // Row changes were ignored while Filling was set, so the current layer is passed on here before
  // the redraw.
  if (StringGridLayers->currentRow() >= 1) ctx_.materials->SetCurrentLayer(StringGridLayers->currentRow() - 1);
  RedrawGraph();
}

// Takes the text of an edited cell into the working copy. Column numbers follow the headings set
// in FillLayerGrid, so a column moved there must be moved in this switch too.
void TFormMaterials::LayersSetEditText(int row, int column) {
  if (Filling) return;
  if (row < 1 || row > kElementLayerCount || row > EditElement.layerCount) {
    FillLayerGrid();  // the blank row of an element without layers stays blank
    return;
  }
  LayerMaterialRecord& l = EditElement.layers[row - 1];
  const std::string text = StringGridLayers->Cell(row, column).toStdString();
  ExpressionEvaluator evaluator;
  // Numbers may be typed as expressions. The evaluator gets a copy of the text, and text it
  // reports as an error counts as 0, which is then stored in the field.
  auto number = [&] {
    std::string t = text;
    const double v = evaluator.Evaluate(t);
    return evaluator.GetError() ? 0.0 : v;
  };
  switch (column) {
    case 1:
      // The field is cleared first and at most kLayerNameSize - 1 bytes are copied, so the last
      // byte stays zero and nothing of a longer old name remains behind the new one.
      std::memset(l.name, 0, sizeof l.name);
      std::strncpy(l.name, text.c_str(), kLayerNameSize - 1);
      break;
    // Width and hatch redraw the section at once; density, specific heat and conductivity only
    // change the record.
    case 2: l.width = ParseLengthText(*ctx_.units, text); RedrawGraph(); break;  // typed in display units
    case 3: l.density = float(number()); break;
    case 4: l.specificHeat = float(number()); break;
    case 5: l.conductivity = float(number()); break;
    case 6: l.hatch = int(number()); RedrawGraph(); break;
    // Any other column leaves the record alone and returns before the element is marked changed.
    default: return;
  }
  SetChanged(1, 0);
}

void TFormMaterials::LayersCanvasClick(int px, int py) {
  if (!ctx_.graph->sectionFlag) return;
  const int layer = FindLayerAt(*ctx_.graph, EditElement, px, py);
  if (layer < 0) return;
  // The column the user was in is kept, but never the number column, so the next typing goes to an
  // editable cell.
  StringGridLayers->setCurrentCell(layer + 1, std::max(1, StringGridLayers->currentColumn()));
  // Set directly as well, since the grid reports nothing when the clicked layer's cell is already
  // the current one.
  ctx_.materials->SetCurrentLayer(layer);
  RedrawGraph();
}

// Lists the materials of the chosen group, sorted by the list items' own order. With group 3
// chosen, a material of group 5 is skipped; at index 0 all groups pass.
void TFormMaterials::FillMaterialList() {
  ListBoxMaterials->clear();
  const int filter = ComboBoxElements->currentIndex();
  for (int i = 0; i < ctx_.materials->GetMaterialCount(); ++i) {
    if (filter > 0 && ctx_.materials->GetMaterialGroup(i) != filter) continue;
    auto* item = new NameListItem(QString::fromLatin1(ctx_.materials->GetMaterialName(i)));
    // Filtering and sorting break the link between list row and library index, so each item
    // carries its index. Code that needs the material must read this value and not the row.
    item->setData(Qt::UserRole, i);
    ListBoxMaterials->addItem(item);
    // Selecting the library's current material keeps the choice across a refill, and an open
    // details panel reloads through currentRowChanged. A material hidden by the filter is not
    // selected.
    if (i == ctx_.materials->CurrentMaterial()) ListBoxMaterials->setCurrentItem(item);
  }
  ListBoxMaterials->sortItems();
}

// Calculates the element's thermal values from its layers, then switches to the properties page to
// show them.
void TFormMaterials::ButtonUpdatePropertiesClick() {
  // Text still in an open cell editor has to reach the layers before they are counted and
  // calculated.
  CommitGridEdits();
  if (EditElement.layerCount <= 0 || LibraryReadOnly) return;
  UpdateThermalProperties(EditElement);
  ShowPropertyValues();
  FillLayerGrid();
  PageControlProperties->setCurrentWidget(PageProperties);
  SetChanged(1, 0);
  // Once the user has chosen not to see the message again it stays away, but holding Ctrl while
  // clicking brings it back. The choice is stored as 1.0, which passes the 0.5 test here.
  if (!ctx_.services->CtrlHeld() && ReadSettingFloat(orielux_settings::kThermalValuesShown) >= 0.5f) return;
  bool dontShow = false;
  // A window keeps its glass's refractive index where other elements hold the
  // decrement, and has no thermal lag: its message says what it was given.
  const char* text = EditElement.type == kElementWindow
                         ? "The U-Value, Admittance, Width and Weight have been updated; the Refractive Index of "
                           "Glass is kept as it was.  However, the Alt Solar Gain values are not calculated so you "
                           "will need to enter these values manually."
                         : "The U-Value, Admittance, Thermal Decrement, Width and Weight have been updated.  "
                           "However, the Thermal Lag value is not calculated so you will need to enter this "
                           "value manually.";
  ctx_.services->ShowMessageOnce(this, text, EditorServices::kIconWarning, dontShow);
  if (dontShow) WriteSettingFloat(orielux_settings::kThermalValuesShown, 1.0f);
}

// Derives the new code from the layer's present hatch code and the chosen kind, then updates the
// one cell without refilling the grid.
void TFormMaterials::MenuItemHatchClick(int kind) {
  const int row = StringGridLayers->currentRow();
  // The blank row of an element without layers is row 1 with a count of 0, so it is turned away
  // here.
  if (row < 1 || row > EditElement.layerCount) return;
  LayerMaterialRecord& l = EditElement.layers[row - 1];
  l.hatch = HatchWithKind(l.hatch, kind);
  StringGridLayers->SetCell(row, 6, QString::number(l.hatch));
  SetChanged(1, 0);
  RedrawGraph();
}

void TFormMaterials::MenuItemDensityClick(int density) {
  const int row = StringGridLayers->currentRow();
  if (row < 1 || row > EditElement.layerCount) return;
  LayerMaterialRecord& l = EditElement.layers[row - 1];
  l.hatch = HatchWithDensity(l.hatch, density);
  StringGridLayers->SetCell(row, 6, QString::number(l.hatch));
  SetChanged(1, 0);
  RedrawGraph();
}

void TFormMaterials::MenuItemInsertLayerClick() {
  // The new layer takes the place of the current row: with row 3 current it goes in at index 2 and
  // the old third layer moves down. Without a current row (-1), or on the heading, the index
  // becomes 0. When the insertion is refused, nothing is marked as changed.
  if (InsertElementLayer(EditElement, std::max(0, StringGridLayers->currentRow() - 1))) {
    SetChanged(1, 0);
    FillLayerGrid();
  }
}

void TFormMaterials::MenuItemDeleteLayerClick() {
  if (DeleteElementLayer(EditElement, StringGridLayers->currentRow() - 1)) {
    SetChanged(1, 0);
    FillLayerGrid();
  }
}

void TFormMaterials::MenuItemCopyMaterialClick() {
  const int row = StringGridLayers->currentRow();
  if (row < 1 || row > kElementLayerCount) return;
  MaterialClipboard() = EditElement.layers[row - 1];
  MenuItemPasteMaterial->setEnabled(true);
}

void TFormMaterials::MenuItemPasteMaterialClick() {
  const int row = StringGridLayers->currentRow();
  if (row < 1 || row > kElementLayerCount || MaterialClipboard().name[0] == '\0') return;
  LayerMaterialRecord& l = EditElement.layers[row - 1];
  // Pasting replaces the layer's whole record except its group, which is held back and restored
  // afterwards.
  const std::int32_t group = l.group;
  l = MaterialClipboard();
  l.group = group;
  SetChanged(1, 0);
  FillLayerGrid();
}

void TFormMaterials::MenuItemCopyLayersClick() {
  LayerSet& set = LayerClipboard();
  // All slots are copied whatever the count, together with the count itself; pasting restores
  // both, so it replaces the element's whole construction instead of adding to it.
  std::memcpy(set.layers, EditElement.layers, sizeof set.layers);
  set.count = EditElement.layerCount;
  MenuItemPasteLayers->setEnabled(true);
}

void TFormMaterials::MenuItemPasteLayersClick() {
  const LayerSet& set = LayerClipboard();
  std::memcpy(EditElement.layers, set.layers, sizeof set.layers);
  EditElement.layerCount = set.count;
  SetChanged(1, 0);
  FillLayerGrid();
}

// Adds the selected material below the current layer. With 4 layers and row 2 current, position is
// 2, so the material becomes the third layer and row 3 becomes current. Without a current row it
// goes to the top.
void TFormMaterials::MenuItemAddLayerClick() {
  QListWidgetItem* item = ListBoxMaterials->currentItem();
  if (!item || LibraryReadOnly) return;
  int position = StringGridLayers->currentRow() <= 0 ? 0 : StringGridLayers->currentRow();
  position = std::min(position, int(EditElement.layerCount));
  if (position < 0 || position >= kElementLayerCount) return;
  InsertElementLayer(EditElement, position);  // refused with eight layers: the material replaces
  ctx_.materials->GetMaterial(item->data(Qt::UserRole).toInt(), EditElement.layers[position]);
  // Makes sure that the count covers the slot just written, or the material would be stored but
  // not shown.
  if (EditElement.layerCount <= position) EditElement.layerCount = position + 1;
  SetChanged(1, 0);
  FillLayerGrid();
  // The new layer becomes current, so double-clicking several materials in turn stacks them
  // downwards in that order.
  StringGridLayers->setCurrentCell(position + 1, 1);
}

// Places the dragged material by where it was dropped. On a layer it is inserted in front of it,
// or replaces it with Ctrl held; anywhere else it is added at the end. Dropped on row 2 of 3
// layers without Ctrl, it goes to index 1 and the old second layer becomes the third.
void TFormMaterials::DropMaterialOnRow(int row, bool ctrl) {
  QListWidgetItem* item = ListBoxMaterials->currentItem();
  if (!item || LibraryReadOnly) return;
  const int material = item->data(Qt::UserRole).toInt();
  const int n = EditElement.layerCount;
  int target;
  if (row < 1 || row > kElementLayerCount || row > n) {
    // If the insertion at the end is refused, the last layer is overwritten instead: with eight
    // layers the target is index 7.
    if (InsertElementLayer(EditElement, n)) target = EditElement.layerCount - 1;
    else target = std::max(0, int(EditElement.layerCount) - 1);
    // An element still without layers gets a count of 1, so that the material written to slot 0 is
    // shown.
    if (EditElement.layerCount == 0) EditElement.layerCount = 1, target = 0;
  } else if (!ctrl) {
    InsertElementLayer(EditElement, row - 1);
    target = row - 1;
  } else {
    target = row - 1;
  }
  ctx_.materials->GetMaterial(material, EditElement.layers[target]);
  SetChanged(1, 0);
  FillLayerGrid();
}

void TFormMaterials::MoveCurrentLayer(int step) {
  const int row = StringGridLayers->currentRow();
  // The ends need no test here: row 1 moved up asks for row 0, which MoveLayerRow turns away, and
  // the last row moved down is clamped back to itself.
  MoveLayerRow(row, row + step);
}

void TFormMaterials::MoveLayerRow(int from, int to) {
  const int n = EditElement.layerCount;
  if (LibraryReadOnly || from < 1 || from > n || to < 1) return;
  // A target below the last layer means the last place: with 4 layers, moving row 2 to row 9
  // becomes row 4, that is index 1 to index 3.
  to = std::min(to, n);
  if (!MoveElementLayer(EditElement, from - 1, to - 1)) return;
  SetChanged(1, 0);
  FillLayerGrid();
  // The selection follows the moved layer, so repeated Ctrl+Up or Ctrl+Down keeps moving the same
  // one.
  StringGridLayers->setCurrentCell(to, std::max(1, StringGridLayers->currentColumn()));
}

namespace {

// Gives the library index stored in the selected item, or -1 without a selection; callers rely on
// the negative value, or on the library's own index check, to do nothing.
int SelectedMaterial(QListWidget* list) {
  QListWidgetItem* item = list->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

}  // namespace

// Shares its clipboard with the layer menu, so a material copied from the list can be pasted into
// a layer, and a layer's material can be pasted into the library.
void TFormMaterials::MenuItemMatCopyClick() {
  if (ctx_.materials->GetMaterial(SelectedMaterial(ListBoxMaterials), MaterialClipboard()))
    MenuItemPasteMaterial->setEnabled(true);
}

void TFormMaterials::MenuItemMatPasteClick() {
  if (MaterialClipboard().name[0] == '\0') return;
  const int index = ctx_.materials->AddMaterial(MaterialClipboard());
  if (index < 0) return;
  ctx_.materials->SetMaterial(index, MaterialClipboard());
  // Made current before the refill, because FillMaterialList selects the library's current
  // material; the added one is then highlighted if the filter shows it.
  ctx_.materials->SetCurrentMaterial(index);
  FillMaterialList();
}

void TFormMaterials::MenuItemMatDeleteClick() {
  const int material = SelectedMaterial(ListBoxMaterials);
  if (material < 0) return;
  ctx_.materials->DeleteMaterial(material);
  // The refill also renews the library indices stored in the items, which may no longer match once
  // a material is gone.
  FillMaterialList();
}

void TFormMaterials::MenuItemMatLoadClick() {
  int filter = 1;
  const std::string path = ctx_.services->OpenFile(this, "Load Element Data", {4, 2, 99}, ctx_.dialogFolder, filter);
  // An empty path means that no file was chosen, and the materials stay as they are.
  if (path.empty()) return;
  ctx_.materials->LoadMaterialFile(path);
  FillMaterialList();
}

void TFormMaterials::MenuItemMatSaveClick() {
  int filter = 1;
  // The trailing slash makes the start a folder; an empty start leaves the choice of folder to the
  // dialog.
  const std::string start = ctx_.exportFolder.empty() ? std::string() : ctx_.exportFolder + "/";
  std::string path = ctx_.services->SaveFile(this, "Save Element Data", {4, 99}, start, filter);
  if (!path.empty()) ctx_.materials->SaveMaterialFile(path);
}

void TFormMaterials::MenuItemEditMaterialsClick() {
  LayersCanvas->hide();
  PanelElementData->show();
  ShowMaterialDetails();
}

void TFormMaterials::ShowMaterialDetails() {
  LayerMaterialRecord m{};
  if (ctx_.materials->GetMaterial(SelectedMaterial(ListBoxMaterials), m)) {
    // The panel shows the width as stored, in millimetres, unlike the layer grid, which converts
    // to the display unit.
    EditMatWidth->setText(Format("%0.1f", m.width));
    EditMatDensity->setText(Format("%0.3f", m.density));
    EditMatHeat->setText(Format("%0.1f", m.specificHeat));
    EditMatConduct->setText(Format("%0.3f", m.conductivity));
    EditMatHatch->setText(Format("%0.0f", m.hatch));
    ComboBoxMatType->setCurrentIndex(std::clamp(int(m.group), 0, ComboBoxMatType->count() - 1));
    EditMatName->setText(QString::fromLatin1(m.name, int(strnlen(m.name, kLayerNameSize))));
  } else {
    for (QLineEdit* e : {EditMatName, EditMatWidth, EditMatDensity, EditMatHeat, EditMatConduct, EditMatHatch}) e->clear();
    ComboBoxMatType->setCurrentIndex(0);
  }
  // Both buttons stay off until the user changes a field, since what is shown now equals the
  // stored material.
  ButtonMatApply->setEnabled(false);
  ButtonMatAdd->setEnabled(false);
}

// Reads the fields into the material clipboard, which serves as the buffer for both Apply and Add.
// Whatever was copied there before is replaced, and pasting into a layer then gives the material
// just read.
void TFormMaterials::ReadMaterialDetails() {
  LayerMaterialRecord& m = MaterialClipboard();
  const QByteArray name = EditMatName->text().toLatin1();
  std::memset(m.name, 0, sizeof m.name);
  std::strncpy(m.name, name.constData(), kLayerNameSize - 1);
  m.group = ComboBoxMatType->currentIndex();
  m.width = ReadControlNumber(EditMatWidth);
  m.density = ReadControlNumber(EditMatDensity);
  m.specificHeat = ReadControlNumber(EditMatHeat);
  m.conductivity = ReadControlNumber(EditMatConduct);
  m.hatch = int(ReadControlNumber(EditMatHatch));
  MenuItemPasteMaterial->setEnabled(true);
}

void TFormMaterials::ButtonMatApplyClick() {
  const int material = SelectedMaterial(ListBoxMaterials);
  if (!ctx_.materials->IsValidIndex(material)) return;
  // The fields must be read before FillMaterialList runs, as the refill can reload the panel from
  // the library and overwrite what was typed.
  ReadMaterialDetails();
  ctx_.materials->SetMaterial(material, MaterialClipboard());
  ctx_.materials->SetCurrentMaterial(material);
  FillMaterialList();
}

// Adding goes through the paste command, so its rules hold here too: a material with an empty name
// is not added.
void TFormMaterials::ButtonMatAddClick() {
  ReadMaterialDetails();
  MenuItemMatPasteClick();
}

// Closes the panel without writing anything back; text not applied is dropped, as the fields are
// loaded again at the next opening.
void TFormMaterials::ButtonMatCancelClick() {
  PanelElementData->hide();
  LayersCanvas->show();
  RedrawGraph();
}
