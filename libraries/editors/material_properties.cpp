// The properties page of the element editor: name, description, type, cost
// measure, the ten type-dependent properties, surface colours and values,
// and the nine ancillary values (costs or CFD boundary conditions).
// Lengths and masses are shown in the user's display units and read back in
// them; the element keeps millimetres and kilograms.
#include <QComboBox>
#include <QGridLayout>
#include <QFontMetrics>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/length_units.h"
#include "common/numeric_edit.h"
#include "libraries/building_physics.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/editor_format.h"
#include "libraries/editors/editor_services.h"
#include "libraries/editors/material_editor.h"

namespace {

// Converts both ways for weight rows in imperial display: ShowPropertyValues divides the stored
// kilograms by it and GridSetEditText multiplies the typed pounds. A typed 100 is stored as
// 45.359237 kg and shown again as 100.
constexpr double kKilogramsPerPound = 0.45359237;
// Marks in the label tables that stand for the unit names.
constexpr const char* kLengthMark = "\x01";
// Besides being replaced in the label text, the marks decide conversion: IsLengthRow and IsMassRow
// search the raw table entry for them. A label without a mark shows its number as stored, whatever
// the display units.
constexpr const char* kMassMark = "\x02";

// The index of a name is the element type: the list's current index is written straight into
// EditElement.type. The order must therefore follow the kElement constants.
const char* const kElementTypeNames[kElementTypeCount] = {
    "VOID", "ROOF", "FLOOR", "CEILING", "WALL", "PARTITION", "WINDOW", "PANEL",
    "DOOR", "POINT", "SPEAKER", "LIGHT", "APPLIANCE", "LINE", "SOLAR COLLECTOR", "CAMERA"};
// The index is the stored lens number. Index 1 is the one SetPropertyLabels tests for to label the
// camera's view rows as sizes instead of angles.
const char* const kLensNames[5] = {"Perspective", "Orthographic", "Hemispheric", "Cylindrical", "Angular"};

// Row labels by type group; "\x01" is replaced by "(unit):", "\x02" by "(mass):".
const char* const kSurfaceLabels[10] = {"U-Value (W/m²K):", "Admittance (W/m²K):", "Solar Absorption (0-1):",
                                        "Transparency (0-1):", "Thermal Decrement (0-1):", "Thermal Lag (hrs):", "",
                                        "", "Thickness \x01", "Weight \x02"};
// Entry r labels properties[r], so the same slot changes meaning with the type: slot 2 is solar
// absorption in the surface table and the shading coefficient here. An empty label means that the
// row holds no value; it is shown blank and refuses edits.
const char* const kWindowLabels[10] = {"U-Value (W/m²K):", "Admittance (W/m²K):", "Shading Coefficient (0-1):",
                                       "Transparency (0-1):", "Refractive Index of Glass:", "Alt Solar Gain (Heavywt):",
                                       "Alt Solar Gain (Lightwt):", "", "Thickness \x01", "Weight \x02"};
const char* const kPointLabels[10] = {"", "", "", "", "", "", "", "", "Radius \x01", "Weight \x02"};
const char* const kSpeakerLabels[10] = {"Sound Level (dB):", "Electricity Usage (W):", "", "", "", "",
                                        "Length (X):", "Width (Y):", "Height (Z):", "Weight \x02"};
const char* const kLightLabels[10] = {"Candella Output (cd):", "Electricity Usage (W):", "Hot-Spot Angle (degrees):",
                                      "Cut-Off Angle (degrees):", "Total Lumens (lm):", "", "Length (X):",
                                      "Width (Y):", "Radius (mm):", "Weight \x02"};
const char* const kApplianceLabels[10] = {"Heat Output (W):", "Fuel Oil Use (lt/hr):", "Kerosene Use (lt/hr):",
                                          "Nat. Gas Use (W/hr):", "LP Gas Use (W/hr):", "Coal Use (kg/hr)",
                                          "Length (X):", "Width (Y):", "Height (Z):", "Weight \x02"};
const char* const kCollectorLabels[10] = {"Electrical Efficacy (%):", "Space Heating Efficacy (%):",
                                          "Refractive Index of Cover:", "", "", "", "", "", "", "Weight \x02"};
// Rows 3 and 4 are empty here only because their text depends on the lens; SetPropertyLabels fills
// them in, and the filled label is what makes their values show.
const char* const kCameraLabels[10] = {"Lense Type:", "Electricity Usage (W):", "", "", "", "Front Clipping Plane (mm):",
                                       "Rear Clipping Plane (mm):", "", "", "Weight \x02"};
// Both nine-row sets label the same slots, properties[18] to properties[26]. The wording matters:
// ShowPropertyValues gives two decimals to a row among the first six whose label contains "Cost",
// so rewording a label can change its number format.
const char* const kCostLabels[9] = {"Cost per Unit:", "Greenhouse Gas Emmision (kg):", "Initial Embodied Energy (MJ):",
                                    "Annual Maintenance Energy (MJ):", "Annual Maintenance Costs:",
                                    "Expected Life (yrs):", "External Reference 1:", "External Reference 2:",
                                    "Lifemet Reference:"};
const char* const kCfdLabels[9] = {"Internal Heat Gains (W/m2):", "Outflow Rate (m3/s):", "Inflow Rate (m3/s):",
                                   "Inflow Temperature (°C):", "Inflow Contaminant (g/m3):",
                                   "Contaminant Gains (g/s/m2):", "Boundary Pressure (Pa):",
                                   "Boundary Flow Exponent:", "Boundary Pressure CV:"};

// Types without a table of their own, and out-of-range numbers too, fall back to the surface
// labels, so the result is never null and can be indexed from 0 to 9.
const char* const* LabelsOf(int type) {
  switch (type) {
    case kElementWindow: return kWindowLabels;
    case kElementPoint: case kElementLine: return kPointLabels;
    case kElementSpeaker: return kSpeakerLabels;
    case kElementLight: return kLightLabels;
    case kElementAppliance: return kApplianceLabels;
    case kElementSolarCollector: return kCollectorLabels;
    case kElementCamera: return kCameraLabels;
    default: return kSurfaceLabels;
  }
}

// Relies on the surface types being numbered from 0 up to the door without a gap. A negative type
// is not a surface.
bool IsSurfaceType(int type) { return type >= 0 && type <= kElementDoor; }

// Six upper-case digits, padded with zeros, with the top byte dropped. Red is the lowest byte, so
// the digits read blue, green, red: pure red is 255 and gives "0000FF".
QString HexColour(std::int32_t colour) { return QString("%1").arg(uint(colour) & 0xFFFFFF, 6, 16, QChar('0')).toUpper(); }

// Takes away only the editing flag, so label cells can still be selected and clicked. A cell
// without an item is skipped, which means the grid's items must exist before this is called.
void MakeLabelColumn(EditGrid* grid) {
  for (int r = 0; r < grid->rowCount(); ++r)
    if (QTableWidgetItem* it = grid->item(r, 0)) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
}

}  // namespace

// Builds the widgets, then the layout, then the connections. No element values are shown here;
// SetPropertyLabels and ShowPropertyValues do that from EditElement.
void TFormMaterials::BuildPropertiesPage() {
  // Created without a parent: addTab below gives the page to the tab control, and the layout makes
  // the page the parent of the widgets placed in it.
  PageProperties = new QWidget;
  auto* grid = new QGridLayout(PageProperties);
  EditName = new QLineEdit;
  EditName->setToolTip("Material name.");
  MemoDescription = new QPlainTextEdit;
  MemoDescription->setToolTip("Material description and notes.");
  MemoDescription->setMaximumHeight(40);
  ComboBoxElement = new QComboBox;
  for (const char* n : kElementTypeNames) ComboBoxElement->addItem(n);
  ComboBoxMeasure = new QComboBox;
  ComboBoxMeasure->addItems({"Unit Area (m²)", "Unit Length (m)", "Item (x)"});
  StringGridProperties = new EditGrid(10, 2);
  StringGridSurface = new EditGrid(5, 3);
  StringGridCosts = new EditGrid(9, 2);
  // The label column takes up whatever width is left while the value columns stay fixed. With the
  // horizontal scroll bar off, a column pushed past the edge could not be reached by scrolling.
  for (EditGrid* g : {StringGridProperties, StringGridSurface, StringGridCosts}) {
    MakeLabelColumn(g);
    g->verticalHeader()->setDefaultSectionSize(18);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < g->columnCount(); ++c) {
      g->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Fixed);
      g->setColumnWidth(c, g == StringGridSurface ? 64 : 80);
    }
  }
  StringGridProperties->setMinimumHeight(10 * 18 + 4);
  StringGridCosts->setMinimumHeight(9 * 18 + 4);
  {
    // The label column holds its longest label (of either set) at the
    // window's font: the grid is never narrower than that.
    const QFontMetrics metrics(StringGridCosts->font());
    int widest = 0;
    for (const char* const* set : {kCostLabels, kCfdLabels})
      for (int r = 0; r < 9; ++r) widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(set[r])));
    // The 80 is the width given to the value column in the loop above; change the two together or
    // the longest label no longer fits.
    StringGridCosts->setMinimumWidth(widest + 16 + 80 + 2 * StringGridCosts->frameWidth() +
                                     StringGridCosts->verticalHeader()->sizeHint().width());
  }
  // All five rows must fit the fixed height, 5 * 18 + 4 = 94 pixels, because there is no scroll
  // bar to reach a hidden one. A change of row height has to be carried into these sums.
  StringGridSurface->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGridSurface->setFixedHeight(5 * 18 + 4);
  // Row 0 of this grid holds the column headings as ordinary cells, so it is locked against
  // editing as the label column is.
  for (int c = 0; c < 3; ++c)
    if (auto* it = StringGridSurface->item(0, c)) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  // The lens list lies over the value cell of row 0 and follows it when the
  // stretching first column moves it (it stayed where the cell was when the
  // element was shown, half over the value beside it).
  ComboBoxCamera = new QComboBox(StringGridProperties->viewport());
  for (const char* n : kLensNames) ComboBoxCamera->addItem(n);
  // Stays hidden until ShowPropertyValues meets a camera element.
  ComboBoxCamera->hide();
  const auto placeLens = [this] {
    if (QTableWidgetItem* cell = StringGridProperties->item(0, 1))
      ComboBoxCamera->setGeometry(StringGridProperties->visualItemRect(cell));
  };
  // Queued: the header tells of a resized section before the sections after
  // it have moved.
  connect(StringGridProperties->horizontalHeader(), &QHeaderView::sectionResized, this, placeLens,
          Qt::QueuedConnection);
  // Row heights move or resize the cell as well, so the vertical header is followed too.
  connect(StringGridProperties->verticalHeader(), &QHeaderView::sectionResized, this, placeLens,
          Qt::QueuedConnection);
  ButtonReflectance = new QPushButton("Set &Reflectance");
  ButtonCosts = new QPushButton("...");
  ButtonCosts->setToolTip("Change ancillary details.");
  ButtonCosts->setMaximumWidth(24);
  ButtonDefault = new QPushButton("&Set as Default");

  grid->addWidget(new QLabel("Name:"), 0, 0);
  grid->addWidget(EditName, 0, 1, 1, 3);
  grid->addWidget(MemoDescription, 1, 0, 1, 4);
  grid->addWidget(new QLabel("Building Element:"), 2, 0);
  grid->addWidget(ComboBoxElement, 2, 1);
  grid->addWidget(new QLabel("Values given per:"), 2, 2);
  grid->addWidget(ComboBoxMeasure, 2, 3);
  grid->addWidget(StringGridProperties, 3, 0, 3, 2);
  grid->addWidget(StringGridSurface, 3, 2, 1, 2);
  auto* costRow = new QHBoxLayout;
  costRow->addWidget(ButtonReflectance);
  costRow->addWidget(ButtonDefault);
  costRow->addStretch();
  costRow->addWidget(ButtonCosts);
  grid->addLayout(costRow, 4, 2, 1, 2);
  grid->addWidget(StringGridCosts, 5, 2, 1, 2);
  PageControlProperties->addTab(PageProperties, "&Properties");

  auto* reflect = new QMenu(this);
  reflect->addAction("Set &Internal Reflectance...", this, [this] { MenuReflectClick(0); });
  reflect->addAction("Set &External Reflectance...", this, [this] { MenuReflectClick(1); });
  reflect->addAction("Set &Both...", this, [this] { MenuReflectClick(2); });
  // popup() returns at once, so the focus goes to the surface grid without waiting for a choice
  // from the menu.
  connect(ButtonReflectance, &QPushButton::clicked, this, [this, reflect] {
    reflect->popup(ButtonReflectance->mapToGlobal(ButtonReflectance->rect().bottomLeft()));
    if (StringGridSurface->isEnabled() && StringGridSurface->isVisible()) StringGridSurface->setFocus();
  });
  // A right click on a colour cell chooses that one colour; elsewhere on the
  // grid it opens the reflectance menu.
  StringGridSurface->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position is in viewport coordinates, which is why it is mapped through the viewport and
  // not the grid. Outside the cells the index is invalid, with row and column -1, so the menu
  // opens there too.
  connect(StringGridSurface, &QWidget::customContextMenuRequested, this, [this, reflect](const QPoint& at) {
    const QModelIndex index = StringGridSurface->indexAt(at);
    if (index.row() == 1 && index.column() >= 1 && index.column() <= 2) {
      SurfaceColourByRightClick(index.column());
      return;
    }
    reflect->popup(StringGridSurface->viewport()->mapToGlobal(at));
  });
  auto* costType = new QMenu(this);
  QAction* costs = costType->addAction("Cost and &Environmental Impact", this, [this] { MenuCostsClick(0); });
  QAction* cfd = costType->addAction("CFD &Boundary Conditions", this, [this] { MenuCostsClick(1); });
  costs->setCheckable(true);
  cfd->setCheckable(true);
  // Qt toggles a checkable action whenever it is chosen, so picking the mode already in use would
  // leave it unticked. Setting both ticks from CfdMode before each opening keeps them right.
  connect(costType, &QMenu::aboutToShow, this, [this, costs, cfd] {
    costs->setChecked(CfdMode == 0);
    cfd->setChecked(CfdMode == 1);
  });
  connect(ButtonCosts, &QPushButton::clicked, this,
          [this, costType] { costType->popup(ButtonCosts->mapToGlobal(ButtonCosts->rect().bottomLeft() + QPoint(1, 1))); });
  StringGridCosts->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StringGridCosts, &QWidget::customContextMenuRequested, this,
          [this, costType](const QPoint& at) { costType->popup(StringGridCosts->viewport()->mapToGlobal(at)); });
  connect(ButtonDefault, &QPushButton::clicked, this, [this] { ButtonDefaultClick(); });

  // textChanged also fires when the program sets the text. Without the Filling test, loading an
  // element into the page would mark it as changed.
  connect(EditName, &QLineEdit::textChanged, this, [this] { if (!Filling) SetChanged(1, 0); });
  connect(MemoDescription, &QPlainTextEdit::textChanged, this, [this] { if (!Filling) SetChanged(1, 0); });
  // The list reports -1 when it has no selection, and that must not become a type. The property
  // numbers are kept on a change of type: a surface's 0.6 in row 2 reappears as a window's shading
  // coefficient of 0.6.
  connect(ComboBoxElement, &QComboBox::currentIndexChanged, this, [this](int type) {
    if (Filling || type < 0) return;
    if (type != EditElement.type) SetChanged(1, 0);
    EditElement.type = type;
    SetPropertyLabels();
  });
  // Compares with the stored measure and marks the change; it does not itself write costMeasure.
  connect(ComboBoxMeasure, &QComboBox::currentIndexChanged, this, [this](int measure) {
    if (!Filling && measure != EditElement.costMeasure) SetChanged(1, 0);
  });
  // activated fires only for a choice by the user, not for setCurrentIndex in ShowPropertyValues,
  // so no Filling test is needed. The labels are rebuilt because the lens decides what rows 3 and
  // 4 are called.
  connect(ComboBoxCamera, &QComboBox::activated, this, [this](int lens) {
    if (lens < 0) return;
    if (lens != int(EditElement.properties[ElementProp::kLensType])) SetChanged(1, 0);
    EditElement.properties[ElementProp::kLensType] = float(lens);
    SetPropertyLabels();
  });
  // Selecting a cell of a camera's grid takes the lens shown over row 0.
  connect(StringGridProperties, &QTableWidget::currentCellChanged, this, [this](int, int, int, int) {
    if (Filling || EditElement.type != kElementCamera || ComboBoxCamera->currentIndex() < 0) return;
    EditElement.properties[ElementProp::kLensType] = float(ComboBoxCamera->currentIndex());
  });
  // A click on a label moves on to the value beside it; in the surface grid that is the Internal
  // column.
  for (EditGrid* g : {StringGridProperties, StringGridSurface, StringGridCosts})
    connect(g, &QTableWidget::cellClicked, this, [g](int row, int column) {
      if (column == 0) g->setCurrentCell(row, 1);
    });
  // The grids report a finished edit through onEdited, and these handlers carry the cell text into
  // EditElement. The cost and property grids share one handler, which tells them apart by the
  // pointer.
  StringGridProperties->onEdited = [this](int r, int c) { GridSetEditText(StringGridProperties, r, c); };
  StringGridCosts->onEdited = [this](int r, int c) { GridSetEditText(StringGridCosts, r, c); };
  StringGridSurface->onEdited = [this](int r, int c) { SurfaceSetEditText(r, c); };
  // A key typed into a value cell marks the element changed at once, before
  // the cell takes the text; a cell whose row holds no value takes none.
  StringGridProperties->onTyping = [this](int r, int c) { CellTyped(StringGridProperties, r, c); };
  StringGridCosts->onTyping = [this](int r, int c) { CellTyped(StringGridCosts, r, c); };
  // Row 0 is headings and row 1, the colours, is always in use; rows 2 to 4 count only while they
  // have a label. The test sits here because CellTyped makes no label check for this grid.
  StringGridSurface->onTyping = [this](int r, int c) {
    if (c >= 1 && c <= 2 && (r == 1 || (r >= 2 && r <= 4 && StringGridSurface->Cell(r, 0).size() >= 2)))
      CellTyped(StringGridSurface, r, c);
  };
  // The commit has to come before the redraw: ShowPropertyValues rewrites the cells from
  // EditElement and would replace text not yet stored. Other keys return false and are left to the
  // grid.
  StringGridCosts->onKey = [this](QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    StringGridCosts->CommitEdit();
    ShowPropertyValues();
    return true;  // spent here: not also the window's default button
  };
  // The colour cells are chosen with the colour dialog by a double click: a
  // click there opens no text editor that would take the double click.
  StringGridSurface->clickOpensMenu = [](int row, int column) { return row == 1 && column >= 1 && column <= 2; };
  connect(StringGridSurface, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (row != 1 || column < 1 || column > 2 || LibraryReadOnly) return;
    // The cell text is the hexadecimal form written by HexColour, so base 16 gives back the stored
    // colour as the dialog's starting value.
    std::int32_t colour = StringGridSurface->Cell(1, column).toInt(nullptr, 16);
    if (!ctx_.services->ChooseColour(this, colour)) return;
    bool external = false;
    // With Ctrl held, or for a window, one choice sets both faces whichever column was clicked.
    // Otherwise only the clicked column's colour changes.
    if (ctx_.services->CtrlHeld() || EditElement.type == kElementWindow) {
      EditElement.internalColour = EditElement.externalColour = colour;
      external = true;
    } else if (column == 2) {
      EditElement.externalColour = colour;
      external = true;
    } else {
      EditElement.internalColour = colour;
    }
    ShowPropertyValues();
    SetChanged(1, 0);
    // Asked only when the external colour was set. Windows are left out because their row 2 is
    // labelled as the shading coefficient, while AskUpdateAbsorption writes that row as solar
    // absorption.
    if (external && EditElement.type < kElementPoint && EditElement.type != kElementWindow) AskUpdateAbsorption();
  });
}

// Looks in the raw table, not at the grid, where the mark has already been replaced by the unit
// name. The row must be 0 to 9, the size of a label table.
bool TFormMaterials::IsLengthRow(int row) const {
  const char* label = LabelsOf(EditElement.type)[row];
  return std::strstr(label, kLengthMark) != nullptr;
}

bool TFormMaterials::IsMassRow(int row) const {
  const char* label = LabelsOf(EditElement.type)[row];
  return std::strstr(label, kMassMark) != nullptr;
}

// Writes the labels for the current type, lens, units and cost mode, then redraws the values. The
// order matters: ShowPropertyValues reads the label cells to learn which rows hold a value, so
// stale labels would show or blank the wrong ones.
void TFormMaterials::SetPropertyLabels() {
  const int type = EditElement.type;
  const char* const* labels = LabelsOf(type);
  const QString length = QString("(%1):").arg(ctx_.units->GetUnitName());
  const QString mass = QString("(%1):").arg(ctx_.units->GetMassUnitName());
  for (int r = 0; r < 10; ++r) {
    QString text = QString::fromUtf8(labels[r]);
    text.replace(kLengthMark, length).replace(kMassMark, mass);
    // Lens 1 views a size in metres; every other lens number, even one outside the list, gets the
    // angle labels.
    if (type == kElementCamera && (r == 3 || r == 4)) {
      const int lens = int(EditElement.properties[ElementProp::kLensType]);
      text = lens == 1 ? (r == 3 ? "Horizontal View Size (m):" : "Vertical View Height (m):")
                       : (r == 3 ? "Horizontal View Angle (°):" : "Vertical View Angle (°):");
    }
    StringGridProperties->SetCell(r, 0, text);
  }
  const bool surface = IsSurfaceType(type);
  ButtonReflectance->setVisible(surface);
  const char* rows[4] = {"Colour:", "", "", ""};
  const char* heads[2] = {"Internal", "External"};
  // rows[i] goes to grid row i + 1, below the headings. An appliance fills only two of these three
  // rows, so its last row stays unlabelled and therefore unused.
  if (surface) rows[1] = "Emissivity:", rows[2] = "Specularity:", rows[3] = "Roughness:";
  if (type == kElementAppliance)
    rows[1] = "Electricity (W):", rows[2] = "Water (lt/hr):", heads[0] = "Usage", heads[1] = "Produce";
  for (int r = 0; r < 4; ++r) StringGridSurface->SetCell(r + 1, 0, rows[r]);
  StringGridSurface->SetCell(0, 1, heads[0]);
  StringGridSurface->SetCell(0, 2, heads[1]);
  for (int r = 0; r < 9; ++r) StringGridCosts->SetCell(r, 0, QString::fromUtf8(CfdMode ? kCfdLabels[r] : kCostLabels[r]));
  ShowPropertyValues();
}

// Redraws every value cell, the lens list and the colours from EditElement. Text in a cell that
// has not been stored is lost, so callers commit open edits first where these must survive.
void TFormMaterials::ShowPropertyValues() {
  const float* p = EditElement.properties;
  for (int r = 0; r < 9; ++r) {
    const QString label = StringGridCosts->Cell(r, 0);
    QString text;
    if (label.size() >= 2) {
      // In cost mode the last three rows are reference numbers shown whole, with any fraction cut
      // off: 41.9 shows as 41. In CFD mode the same slots are physical values and keep their
      // decimals.
      if (r >= 6 && !CfdMode) text = QString::number(long(p[18 + r]));
      else if (r < 6 && label.contains("Cost")) text = Format("%.2f", p[18 + r]);
      else text = Format("%g", p[18 + r]);
    }
    StringGridCosts->SetCell(r, 1, text);
  }
  for (int r = 0; r < 10; ++r) {
    QString text;
    if (StringGridProperties->Cell(r, 0).size() >= 2) {
      // Lengths go through the unit formatter. Weights are converted only in imperial units, where
      // 10 kg shows as 22.0462. GridSetEditText makes the same choices in reverse, and the two
      // must stay matched.
      if (IsLengthRow(r)) text = QString::fromStdString(FormatLengthText(*ctx_.units, p[r])).trimmed();
      else if (IsMassRow(r) && ctx_.units->IsImperial()) text = Format("%g", p[r] / kKilogramsPerPound);
      else text = Format("%g", p[r]);
    }
    StringGridProperties->SetCell(r, 1, text);
  }
  if (EditElement.type == kElementCamera) {
    const int lens = int(p[ElementProp::kLensType]);
    // A lens number outside 0 to 4 leaves the list without a selection. The cell-selection handler
    // then sees -1 and does not overwrite the stored number.
    ComboBoxCamera->setCurrentIndex(lens >= 0 && lens < 5 ? lens : -1);
    ComboBoxCamera->setGeometry(StringGridProperties->visualItemRect(StringGridProperties->item(0, 1)));
    ComboBoxCamera->show();
  } else {
    ComboBoxCamera->hide();
  }
  StringGridSurface->SetCell(1, 1, HexColour(EditElement.internalColour));
  StringGridSurface->SetCell(1, 2, HexColour(EditElement.externalColour));
  for (int c = 1; c <= 2; ++c) {
    const std::int32_t colour = c == 1 ? EditElement.internalColour : EditElement.externalColour;
    if (QTableWidgetItem* it = StringGridSurface->item(1, c)) {
      // The cell shows the colour itself; its text (the colour as hex
      // digits) is what an edit of the cell starts from.
      const QColor shown(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
      it->setBackground(shown);
      it->setForeground(shown);
    }
  }
  // Two slots per row, internal then external: row 2 uses properties 11 and 12, row 3 uses 13 and
  // 14, row 4 uses 15 and 16. SurfaceSetEditText computes the same slots when it stores an edit.
  for (int r = 2; r <= 4; ++r) {
    const bool used = StringGridSurface->Cell(r, 0).size() >= 2;
    StringGridSurface->SetCell(r, 1, used ? Format("%g", p[2 * r + 7]) : QString());
    StringGridSurface->SetCell(r, 2, used ? Format("%g", p[2 * r + 8]) : QString());
  }
}

// Stores one edited value cell of the property or cost grid. The cell keeps the text as typed; it
// takes the standard format at the next redraw.
void TFormMaterials::GridSetEditText(EditGrid* grid, int row, int column) {
  if (Filling || column != 1) return;
  // Offset of the grid's first slot: cost row 0 is properties[18] and row 8 is properties[26],
  // while the property grid starts at 0.
  const int tag = grid == StringGridCosts ? 18 : 0;
  // A row without a label holds no value, so the typed text is wiped and the element stays as it
  // was.
  if (grid->Cell(row, 0).size() < 2) {
    grid->SetCell(row, column, QString());
    return;
  }
  const std::string text = grid->Cell(row, column).toStdString();
  float value;
  // The test on tag keeps cost rows away from the property label table. Without it, row 8 of a
  // wall's costs would be read as its thickness and converted as a length.
  if (tag == 0 && IsLengthRow(row)) value = ParseLengthText(*ctx_.units, text);
  else if (tag == 0 && IsMassRow(row) && ctx_.units->IsImperial()) value = float(EvaluateNumber(text) * kKilogramsPerPound);
  else value = EvaluateNumber(text);
  EditElement.properties[row + tag] = value;
  SetChanged(1, 0);
}

void TFormMaterials::CellTyped(EditGrid* grid, int row, int column) {
  if (Filling) return;
  // The surface grid is exempt from the column and label tests because its own onTyping handler
  // has already made them, with two value columns instead of one.
  if (grid != StringGridSurface && (column != 1 || grid->Cell(row, 0).size() < 2)) return;
  SetChanged(1, 0);
}

void TFormMaterials::SurfaceSetEditText(int row, int column) {
  if (Filling || column < 1 || column > 2) return;
  const QString text = StringGridSurface->Cell(row, column);
  if (row == 1) {
    // The leading hexadecimal digits are the colour; a text without any
    // keeps the colour it had instead of turning it black.
    QString typed = text.trimmed();
    // Without this, "0xFF" would stop at the x, leaving the single digit 0, and the colour would
    // turn black.
    if (typed.startsWith("0x", Qt::CaseInsensitive)) typed.remove(0, 2);
    const QString digits = typed.section(QRegularExpression("[^0-9A-Fa-f]"), 0, 0);
    bool ok = false;
    // Eight digits are the most that fit 32 bits, so a longer text cannot overflow and fail. The
    // mask below then keeps the low six: "12FF8040" becomes FF8040.
    const uint value = digits.left(8).toUInt(&ok, 16);
    std::int32_t& colour = column == 1 ? EditElement.internalColour : EditElement.externalColour;
    // "red" starts with no hexadecimal digit, so nothing is parsed; the redraw puts the old digits
    // back and the element is not marked as changed.
    if (!ok) {
      ShowPropertyValues();
      return;
    }
    colour = std::int32_t(value & 0xFFFFFF);
    ShowPropertyValues();
  } else if (row >= 2 && row <= 4) {
    if (StringGridSurface->Cell(row, 0).size() < 2) {
      StringGridSurface->SetCell(row, column, QString());
      return;
    }
    // The same slot as in ShowPropertyValues: row 3, column 2 gives 2 * 3 + 6 + 2 = 14.
    EditElement.properties[2 * row + 6 + column] = EvaluateNumber(text.toStdString());
  } else {
    return;
  }
  SetChanged(1, 0);
}

// Changes just the clicked face: unlike the double click, it neither looks at Ctrl nor offers to
// update the absorption.
void TFormMaterials::SurfaceColourByRightClick(int column) {
  if (column < 1 || column > 2 || LibraryReadOnly) return;
  // Finishes any open edit before the cell is read, so the dialog starts from the text as
  // committed.
  StringGridSurface->CommitEdit();
  StringGridSurface->setCurrentCell(1, column);
  std::int32_t colour = StringGridSurface->Cell(1, column).toInt(nullptr, 16);
  if (!ctx_.services->ChooseColour(this, colour)) return;
  (column == 1 ? EditElement.internalColour : EditElement.externalColour) = colour;
  ShowPropertyValues();
  StringGridSurface->viewport()->update();
  SetChanged(1, 0);
}

// Absorption is taken as what is not reflected: a reflectance of 0.3 gives 0.7. It does not mark
// the element as changed; both callers do that themselves, whatever the answer.
void TFormMaterials::AskUpdateAbsorption() {
  if (ctx_.services->ShowMessage(this,
                                 "You have changed the external colour of this material.  Update solar absorption "
                                 "to reflect changes?",
                                 EditorServices::kButtonsYesNo, EditorServices::kIconQuestion) != EditorServices::kResultYes)
    return;
  EditElement.properties[ElementProp::kSolarAbsorption] =
      1.0f - ColourToReflectance(EditElement.externalColour, EditElement.properties[ElementProp::kTransparency]);
  // Updates the single cell instead of redrawing the page, with three decimals; the next full
  // redraw shows the same value in %g form, so 0.700 becomes 0.7.
  StringGridProperties->SetCell(2, 1, Format("%0.3f", EditElement.properties[ElementProp::kSolarAbsorption]));
}

// The tag picks the face: 0 internal, 1 external, 2 both. Cancelling the prompt leaves the colours
// untouched.
void TFormMaterials::MenuReflectClick(int tag) {
  if (LibraryReadOnly) return;  // a read-only library element keeps its colours
  const float in = ColourLuminance(EditElement.internalColour), out = ColourLuminance(EditElement.externalColour);
  // For both faces the prompt starts from their mean: 0.4 and 0.6 give 0.50. The one value entered
  // is then applied to each face, each scaled from its own colour.
  std::string text = Format("%0.2f", tag == 0 ? in : tag == 1 ? out : (in + out) / 2).toStdString();
  if (!ctx_.services->InputText(this, "Surface Reflectance", "Enter material reflectance value (0-1):", text)) return;
  const float value = EvaluateNumber(text);
  if (tag == 0 || tag == 2) EditElement.internalColour = ScaleColourToLuminance(EditElement.internalColour, value);
  if (tag == 1 || tag == 2) EditElement.externalColour = ScaleColourToLuminance(EditElement.externalColour, value);
  ShowPropertyValues();
  if (tag == 1 || tag == 2) AskUpdateAbsorption();
  SetChanged(1, 0);
}

// cfd is 0 for costs and 1 for CFD conditions. Choosing the current mode again does nothing.
void TFormMaterials::MenuCostsClick(int cfd) {
  if (cfd == CfdMode) return;
  CfdMode = cfd;
  // Relabels the same nine values; edits not yet applied stay.
  CommitGridEdits();
  // The labels go in before the redraw because the number format depends on them: a stored 12.5 in
  // the first row shows as 12.50 under "Cost per Unit:" and as 12.5 under the CFD label.
  for (int r = 0; r < 9; ++r) StringGridCosts->SetCell(r, 0, QString::fromUtf8(CfdMode ? kCfdLabels[r] : kCostLabels[r]));
  ShowPropertyValues();
}
