// The profile page of the element editor: the editable graph of the
// element's profile (acoustic absorption, distribution or hourly operation)
// with its one-row grid, the profile clipboard shared with the schedule
// editor, .pfl and IES files, and saving and printing the graph (and the
// section, which the layers page draws on the same graph).
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/app_title.h"
#include "common/evaluator.h"
#include "common/graph2d.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/editor_format.h"
#include "libraries/editors/editor_services.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/material_editor.h"
#include "libraries/profile_clipboard.h"
#include "libraries/ies_file.h"
#include "libraries/element_library.h"
#include "libraries/material_library.h"
#include "libraries/schedule_library.h"
#include "libraries/section_drawing.h"

namespace {

}  // namespace

// Types 0 through kElementDoor get the absorption graph and appliances the hourly one. Any other
// type, a negative one included, falls through to the polar graph. The import and export methods
// repeat this test as "distribution", so a change to the ranges here has to be made there as well.
int TFormMaterials::ProfileKind() const {
  const int type = EditElement.type;
  if (type >= 0 && type <= kElementDoor) return kGraphAbsorption;
  if (type == kElementAppliance) return kGraphHourly;
  return kGraphPolar;
}

// Builds the page once with a provisional ten-column grid; SetupProfile later sets the real column
// count and headings. Row 0 holds headings, row 1 values and column 0 the captions, so point i of
// the series sits in column i + 1 throughout.
void TFormMaterials::BuildProfilePage() {
  PageProfile = new QWidget;
  auto* grid = new QGridLayout(PageProfile);
  GraphCanvas = new DrawingImage;
  GridProfile = new EditGrid(2, 10);
  GridProfile->setMaximumHeight(52);
  GridProfile->verticalHeader()->setDefaultSectionSize(22);
  auto* import = new QPushButton("&Import...");
  auto* exportButton = new QPushButton("E&xport...");
  auto* copy = new QPushButton("Cop&y");
  auto* paste = new QPushButton("&Paste");
  auto* output = new QPushButton("Graph...");
  output->setToolTip("Copy - use CTRL key for metafile.");
  grid->addWidget(GraphCanvas, 0, 0, 1, 5);
  grid->addWidget(GridProfile, 1, 0, 1, 5);
  grid->addWidget(import, 2, 0);
  grid->addWidget(exportButton, 2, 1);
  grid->addWidget(copy, 2, 2);
  grid->addWidget(paste, 2, 3);
  grid->addWidget(output, 2, 4);
  QHBoxLayout* zoomRow = ZoomButtons();
  grid->addLayout(zoomRow, 3, 0, 1, 5);
  grid->setRowStretch(0, 1);
  PageControlProperties->addTab(PageProfile, "Acoustic Data");

  connect(import, &QPushButton::clicked, this, [this] { MenuProfileImportClick(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { MenuProfileExportClick(); });
  connect(copy, &QPushButton::clicked, this, [this] { MenuProfileCopyClick(); });
  connect(paste, &QPushButton::clicked, this, [this] { MenuProfilePasteClick(); });
  auto* clip = new QMenu(this);
  // SaveImage takes its output from the second argument: 1 and 2 copy a metafile or bitmap here,
  // while MenuCopyClipSaveClick passes 3 to 5 together with a file path.
  clip->addAction("Copy Graph as &Metafile", this, [this] { ctx_.graph->SaveImage("ORIELUX - Material Data", 1); });
  clip->addAction("Copy Graph as &Bitmap", this, [this] { ctx_.graph->SaveImage("ORIELUX - Material Data", 2); });
  clip->addAction("Send Graph to &Printer...", this, [this] { MenuCopyClipPrintClick(); });
  clip->addAction("&Save Graph to Disk...", this, [this] { MenuCopyClipSaveClick(); });
  // Right-aligned at the button's upper right corner: the menu stays over
  // the page instead of hanging off the window's right edge.
  connect(output, &QPushButton::clicked, this, [clip, output] {
    // With the button's right edge at x = 500 and a menu 180 wide, the popup starts at 321 and its
    // last pixel column falls on 500.
    clip->popup(output->mapToGlobal(output->rect().topRight()) - QPoint(clip->sizeHint().width() - 1, 0));
  });

  // Filling is raised while code rather than the user changes the grid, and these handlers then do
  // nothing. Without that test, filling a cell could run back into the edit path and mark the
  // element as changed.
  GridProfile->onEdited = [this](int row, int column) { if (!Filling && row == 1) ProfileSetEditText(column); };
  GridProfile->onTyping = [this](int row, int column) {
    // Marks the element as changed while the text is still being typed; the value itself is not
    // evaluated until ProfileSetEditText runs.
    if (!Filling && !LibraryReadOnly && row == 1 && column >= 1) SetChanged(1, 0);
  };
  // The arrow, page and Enter keys change or commit the value through ProfileKey instead of moving
  // between the two rows. Other keys report false.
  GridProfile->onKey = [this](QKeyEvent* e) {
    switch (e->key()) {
      case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
      case Qt::Key_Return: case Qt::Key_Enter:
        ProfileKey(e->key(), e->modifiers());
        return true;
      default: return false;
    }
  };
  connect(GridProfile, &QTableWidget::currentCellChanged, this, [this](int, int column, int, int) {
    // Moving to grid column 3 selects point 2 in the graph; column 0 is the caption and selects
    // nothing.
    if (!Filling && column >= 1) ctx_.graph->series.SetSelection(column - 1);
  });
  // Both pages share one graph, so a resize while another tab is in front must not pull the graph
  // over to this canvas. The explicit AttachGraph is needed because RedrawGraph reattaches on a
  // change of page or canvas, not on a change of size.
  GraphCanvas->onResize = [this](DrawingImage*) {
    if (PageControlProperties->currentWidget() == PageProfile) {
      AttachGraph(false);
      RedrawGraph();
    }
  };
  GraphCanvas->onMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) { GraphMouseDown(b, m, x, y); };
  GraphCanvas->onMouseMove = [this](Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y) { GraphMouseMove(x, y); };
  GraphCanvas->onMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) { GraphMouseUp(b, x, y); };
  PopupMenuProfile = new QMenu(this);
  PopupMenuProfile->addAction("&Copy Profile Data", this, [this] { MenuProfileCopyClick(); });
  PopupMenuProfile->addAction("&Paste Profile Data", this, [this] { MenuProfilePasteClick(); });
  PopupMenuProfile->addAction("&Import Profile...", this, [this] { MenuProfileImportClick(); });
  PopupMenuProfile->addAction("&Export Profile...", this, [this] { MenuProfileExportClick(); });
}

// Starts one of three gestures and records it as a bit in mouseState: 2 for dragging the view, 1
// for dragging points, 64 for a rubber band. GraphMouseMove and GraphMouseUp act on these bits.
// Dragging the view also works in a read-only library; picking points does not.
void TFormMaterials::GraphMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers mods, int x, int y) {
  Graph2DClass& g = *ctx_.graph;
  if (button == Qt::RightButton) {
    g.DragView(x, y, 0);
    g.mouseState |= 2;
    return;
  }
  if (button != Qt::LeftButton || LibraryReadOnly) return;
  // A positive result means a point was hit, a negative one starts a rubber band, and zero starts
  // nothing.
  const int picked = g.series.PickPointAt(x, y, KeyModifiers{(mods & Qt::ShiftModifier) != 0, (mods & Qt::ControlModifier) != 0});
  if (picked > 0) {
    g.mouseState |= 1;
    if (g.series.ValidIndex(g.series.currentPoint)) {
      // Keeps the currentCellChanged handler from calling SetSelection, which would override the
      // selection PickPointAt has just made with Shift or Ctrl.
      Filling = 1;
      GridProfile->setCurrentCell(1, g.series.currentPoint + 1);
      Filling = 0;
    }
  } else if (picked < 0) {
    g.mouseState |= 64;
    g.DrawRubberBand(g.cursorColour);
  }
}

// Carries on the gesture begun in GraphMouseDown. The view drag is tested first, then the band,
// then the point drag; with no bit set the move is plain hovering.
void TFormMaterials::GraphMouseMove(int x, int y) {
  Graph2DClass& g = *ctx_.graph;
  if (g.mouseState & 2) {
    if (g.DragView(x, y, 1)) RedrawGraph();
  } else if (g.mouseState & 64) {
    // The band is drawn once more at its old corner before bandX2 and bandY2 change, then at the
    // new one. Together with the draw on mouse down and the one on mouse up, the calls come in
    // pairs for each band position, so none may be dropped on its own.
    g.DrawRubberBand(g.cursorColour);
    g.series.bandX2 = x;
    g.series.bandY2 = y;
    g.DrawRubberBand(g.cursorColour);
    g.UpdateControl();
  } else if (g.mouseState & 1) {
    g.series.DragToMouse(x, y);
    // The series holds the dragged values first; they are copied to EditElement.profile and then
    // shown in the grid, so all three agree during the drag.
    g.GetPointValues(EditElement.profile);
    SetChanged(1, 0);
    ShowProfileValues();
  } else {
    // The hint and the cursor tell the point under the mouse.
    const int point = g.series.FindPointAt(x, y);
    GraphCanvas->setCursor(point >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Stays empty off a point and for hourly graphs, which clears the previous tooltip. On a polar
    // graph point 9 reads as 90°, on an absorption graph the point number gives the octave band.
    QString hint;
    if (point >= 0 && g.series.kind == kGraphPolar)
      hint = Format("Angle: %0.0f°", point * 10.0) + Format("\nValue: %0.3f", g.series.GetPointValue(point));
    else if (point >= 0 && g.series.kind != kGraphHourly)
      hint = Format("Freq: %0.0f Hz", GraphOctaveBandFrequency(point)) +
             Format("\nData: %0.3f", g.series.GetPointValue(point));
    GraphCanvas->setToolTip(hint);
  }
}

// Changes the view of the shared graph, then lets RedrawGraph draw it on whichever of the two
// pages is in front.
void TFormMaterials::ZoomGraph(int code) {
  ctx_.graph->ViewKey(code, 0);
  RedrawGraph();
}

QHBoxLayout* TFormMaterials::ZoomButtons() {
  auto* row = new QHBoxLayout;
  const struct { const char* text; const char* hint; int code; } zooms[3] = {
      {"+", "Zoom In", 10}, {"[ ]", "Zoom to Fit.", -99}, {"-", "Zoom Out.", 11}};
  for (const auto& z : zooms) {
    auto* b = new QPushButton(z.text);
    b->setToolTip(z.hint);
    b->setMaximumWidth(32);
    // The click handler outlives this function and its zooms array, so it keeps its own copy of
    // the code.
    const int code = z.code;
    connect(b, &QPushButton::clicked, this, [this, code] { ZoomGraph(code); });
    row->addWidget(b);
  }
  row->addStretch();
  return row;
}

// Ends the gesture recorded in mouseState. A right press released without dragging counts as a
// click and opens the profile menu; after a drag the graph is redrawn instead.
void TFormMaterials::GraphMouseUp(Qt::MouseButton button, int x, int y) {
  Graph2DClass& g = *ctx_.graph;
  if (button == Qt::RightButton && (g.mouseState & 2)) {
    if (g.dragged) RedrawGraph();
    else PopupMenuProfile->popup(GraphCanvas->mapToGlobal(QPoint(x, y)));
    g.mouseState &= ~2;
    // Cleared for the next right press, which would otherwise be taken for a drag and not open the
    // menu.
    g.dragged = 0;
  } else if (g.mouseState & 64) {
    g.mouseState &= ~64;
    // Pairs with the last draw of the band and must come before anything else is drawn over it.
    g.DrawRubberBand(g.cursorColour);
    g.series.SetSelection(-2);
    g.UpdateControl();
  } else if (button == Qt::LeftButton && (g.mouseState & 1)) {
    g.mouseState &= ~1;
    ShowProfileValues();
  }
}

// Points the shared graph at the canvas of the layers page (section true) or the profile page, and
// sets the ranges or series that view needs. It does not draw; callers follow it with a redraw.
void TFormMaterials::AttachGraph(bool section) {
  Graph2DClass& g = *ctx_.graph;
  DrawingImage* panel = section ? LayersCanvas : GraphCanvas;
  g.AttachImage(&panel->Canvas(), panel);
  // The handler looks at sectionFlag when it draws, not at the argument of this call, so the flag
  // decides between section and profile.
  g.redrawHandler = [this](int) {
    Graph2DClass& graph = *ctx_.graph;
    graph.ClearBackground(graph.backgroundColour);
    if (graph.sectionFlag) {
      // The layer index goes through a local and is written back afterwards, so a value
      // DrawSection changes reaches the layers page.
      int current = ctx_.materials->CurrentLayer();
      // The section in the graph's colours: lines and labels in the text
      // colour, hatches in the grid colour, the current layer's edges in the
      // cursor colour.
      const SectionColours colours{graph.textColour, graph.backgroundColour, graph.gridColour, graph.cursorColour};
      DrawSection(graph, EditElement, current, colours);
      ctx_.materials->SetCurrentLayer(current);
    } else {
      const QString caption = QString::fromLatin1(EditElement.name);
      graph.DrawByKind(&caption);
    }
    graph.UpdateControl();
  };
  if (section) {
    // The section is drawn in a fixed space of 0 to 5000 both ways, which FitView then fits to the
    // panel.
    g.sectionFlag = 1;
    g.SetMargins(3, 3, 2, 2);
    g.SetRangeX(0, 5000);
    g.SetRangeY(0, 5000);
    g.SetGridStep(100, 100);
    g.SetUniformScale(0);
    g.FitView(0.95f, panel->width(), panel->height());
  } else {
    g.sectionFlag = 0;
    // The values are taken out of the series and handed back through SetSeries once the new size
    // is set, so the curve survives a resize or a return from the section. The buffer has room for
    // the largest point count of any graph kind.
    float values[kMaxGraphPoints];
    g.GetPointValues(values);
    g.width = panel->width();
    g.height = panel->height();
    g.SetSeries(g.series.kind, values);
  }
}

// Draws on the layers or profile page and does nothing on other tabs. If the graph is still
// attached to the other page it is moved first: coming from the layers page, sectionFlag is 1
// while the page is PageProfile, so AttachGraph(false) runs.
void TFormMaterials::RedrawGraph() {
  QWidget* page = PageControlProperties->currentWidget();
  if (page != PageLayers && page != PageProfile) return;
  Graph2DClass& g = *ctx_.graph;
  if ((page == PageLayers) != (g.sectionFlag != 0) || g.image != (page == PageLayers ? LayersCanvas : GraphCanvas))
    AttachGraph(page == PageLayers);
  g.Redraw(1);
}

// Loads the element's profile into the graph and rebuilds the grid to match its kind, with one
// column per point after the caption column. It does not redraw the graph.
void TFormMaterials::SetupProfile() {
  Graph2DClass& g = *ctx_.graph;
  const int kind = ProfileKind();
  // sectionFlag tells RedrawGraph which view is attached, so it is held across SetSeries; loading
  // a profile must not change that record while the layers page has the graph.
  const int was = g.sectionFlag;
  g.width = GraphCanvas->width();
  g.height = GraphCanvas->height();
  g.SetSeries(kind, EditElement.profile);
  g.sectionFlag = was;
  const int n = g.series.count;
  Filling = 1;
  GridProfile->setColumnCount(n + 1);
  GridProfile->SetCell(0, 0, kind == kGraphAbsorption ? " Freq(Hz)" : kind == kGraphHourly ? "Hour" : "Angle");
  GridProfile->SetCell(1, 0, "Value");
  // Columns hold their captions whole at the grid's font (a cell keeps a
  // small margin on each side of its text).
  const QFontMetrics metrics(GridProfile->font());
  // With a focus margin of 2 this gives 2 * (2 + 1) + 2 = 8. A heading 40 pixels wide then gets a
  // column of 48, while one of 30 would need 38 and gets the least width of 44.
  const int margin = 2 * (GridProfile->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, GridProfile) + 1) + 2;
  auto fit = [&](const QString& text, int least) { return std::max(least, metrics.horizontalAdvance(text) + margin); };
  GridProfile->setColumnWidth(0, std::max(fit(GridProfile->Cell(0, 0), 57), fit("Value", 57)));
  // Enabled without the editable or selectable flag, so captions cannot be typed over; the
  // headings below are treated the same way.
  for (int c = 0; c < 2; ++c)
    if (auto* it = GridProfile->item(c, 0)) it->setFlags(Qt::ItemIsEnabled);
  for (int i = 0; i < n; ++i) {
    // Point 7 is headed "07:00" on an hourly graph and "70°" on a polar one; absorption bands show
    // their frequency cut to a whole number.
    QString head = kind == kGraphAbsorption ? QString::number(int(GraphOctaveBandFrequency(i)))
                   : kind == kGraphHourly   ? QString("%1:00").arg(i, 2, 10, QChar('0'))
                                            : QString("%1°").arg(i * 10);
    GridProfile->SetCell(0, i + 1, head);
    if (auto* it = GridProfile->item(0, i + 1)) it->setFlags(Qt::ItemIsEnabled);
    GridProfile->setColumnWidth(i + 1, fit(head, 44));
  }
  Filling = 0;
  ShowProfileValues();
}

// Fills row 1 from the series, not from EditElement.profile. Rounding to two decimals affects the
// display alone: 0.128 shows as 0.13 and stays 0.128 in the series.
void TFormMaterials::ShowProfileValues() {
  Graph2DClass& g = *ctx_.graph;
  for (int i = 0; i < g.series.count; ++i) GridProfile->SetCell(1, i + 1, Format("%0.2f", g.series.GetPointValue(i)));
}

// Takes the text of a value cell as an expression and stores the result in the point. Text that
// does not evaluate is replaced by the stored value, and the element is not marked as changed.
void TFormMaterials::ProfileSetEditText(int column) {
  if (column < 1 || LibraryReadOnly) return;
  std::string text = GridProfile->Cell(1, column).toStdString();
  ExpressionEvaluator evaluator;
  const double value = evaluator.Evaluate(text);
  if (evaluator.GetError()) {
    ShowProfileValues();
    return;
  }
  ctx_.graph->series.SetPointValue(column - 1, float(value));
  // Read back from the graph rather than stored directly, so the element and the grid hold the
  // value as the series kept it.
  ctx_.graph->GetPointValues(EditElement.profile);
  ShowProfileValues();
  RedrawGraph();
  SetChanged(1, 0);
}

// Enter commits the cell; the arrow and page keys step the point's value. Combinations with Ctrl
// are ignored, except Ctrl+Enter.
void TFormMaterials::ProfileKey(int key, Qt::KeyboardModifiers mods) {
  const int column = GridProfile->currentColumn();
  if (column < 1 || LibraryReadOnly) return;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if ((mods & Qt::ControlModifier) && !enter) return;
  GraphSeries& s = ctx_.graph->series;
  if (enter) {
    // The open cell editor has to be closed first, because ProfileSetEditText reads the text from
    // the cell.
    GridProfile->CommitEdit();
    ProfileSetEditText(column);
    return;
  }
  // From 0.50, Up asks for 0.51 and Shift+Up for 0.60.
  const float step = (mods & Qt::ShiftModifier) ? 0.1f : 0.01f;
  const float sign = (key == Qt::Key_Down || key == Qt::Key_PageUp) ? -1.0f : 1.0f;
  s.SetPointValue(column - 1, s.GetPointValue(column - 1) + sign * step);
  ctx_.graph->GetPointValues(EditElement.profile);
  ShowProfileValues();
  RedrawGraph();
  SetChanged(1, 0);
}

void TFormMaterials::MenuProfileCopyClick() {
  // Brings the element up to date with the graph before its profile is put on the clipboard.
  // Copying is allowed in a read-only library and does not mark the element as changed.
  ctx_.graph->GetPointValues(EditElement.profile);
  ProfileClipboard() = ProfileFromValues(EditElement.profile, kElementProfileCount, EditElement.name);
}

void TFormMaterials::MenuProfilePasteClick() {
  if (LibraryReadOnly || IsProfileClipboardEmpty()) return;
  ValuesFromProfile(ProfileClipboard(), EditElement.profile, kElementProfileCount);
  // The graph kind comes from this element's type, not from where the profile was copied, so
  // hourly values pasted into a surface appear as absorption bands.
  ctx_.graph->SetSeries(ProfileKind(), EditElement.profile);
  ctx_.graph->GetPointValues(EditElement.profile);  // held in the graph's range
  ShowProfileValues();
  SetChanged(1, 0);
  RedrawGraph();
}

// Loads either an IES file or a day profile into the element. A cancelled dialog or a failed read
// returns before the graph is touched or a change is marked.
void TFormMaterials::MenuProfileImportClick() {
  if (LibraryReadOnly) return;
  const int type = EditElement.type;
  const bool distribution = !(type >= 0 && type <= kElementDoor) && type != kElementAppliance;
  int filter = 1;
  const std::vector<int> filters = distribution ? std::vector<int>{16, 22, 99} : std::vector<int>{22, 99};
  // Surfaces, windows and appliances take a day profile: the schedules' own dialog.
  const char* title = distribution ? "Load Output Profile Data" : "Load 24Hr Profile Data";
  const std::string path = ctx_.services->OpenFile(this, title, filters, ctx_.dialogFolder, filter);
  if (path.empty()) return;
  // filter comes back as the position of the chosen entry, counted from 1. The first entry means
  // IES for distributions; for other elements it is a profile file, hence the double test.
  if (distribution && filter == 1) {
    if (!ReadIESFile(ctx_.library->Host(), path, EditElement)) return;
    ctx_.graph->SetSeries(kGraphPolar, EditElement.profile);
    // Reading an IES file can change more than the profile, so properties, name, type and labels
    // are all shown afresh, with Filling raised while the name and type controls are set.
    ShowPropertyValues();
    Filling = 1;
    EditName->setText(QString::fromLatin1(EditElement.name));
    ComboBoxElement->setCurrentIndex(EditElement.type);
    Filling = 0;
    SetPropertyLabels();
  } else {
    // The profile as it is: a file without one leaves it so.
    const DayProfile before = ProfileFromValues(EditElement.profile, kElementProfileCount, EditElement.name);
    DayProfile profile = before;
    if (!ctx_.schedules->LoadProfileFile(profile, path)) return;
    // profile began as a copy of before, so equal bytes mean the load altered nothing. A file
    // holding the very same profile also ends here, without marking a change.
    if (std::memcmp(&profile, &before, sizeof profile) == 0) return;  // nothing taken
    ValuesFromProfile(profile, EditElement.profile, kElementProfileCount);
    ctx_.graph->SetSeries(ProfileKind(), EditElement.profile);
  }
  ctx_.graph->GetPointValues(EditElement.profile);
  ShowProfileValues();
  SetChanged(1, 0);
  RedrawGraph();
}

// Writes the element as IES when a distribution is saved under the first filter, otherwise as a
// day profile. The profile is read from the graph first, so the file matches what is shown.
void TFormMaterials::MenuProfileExportClick() {
  ctx_.graph->GetPointValues(EditElement.profile);
  const DayProfile profile = ProfileFromValues(EditElement.profile, kElementProfileCount, EditElement.name);
  const int type = EditElement.type;
  const bool distribution = !(type >= 0 && type <= kElementDoor) && type != kElementAppliance;
  int filter = 1;
  const std::vector<int> filters = distribution ? std::vector<int>{16, 22, 99} : std::vector<int>{22, 99};
  const char* title = distribution ? "Save Output Profile Data" : "Save 24Hr Profile Data";
  std::string path = ctx_.services->SaveFile(this, title, filters, {}, filter);
  if (path.empty()) return;
  // A name typed without an extension is given the one of the chosen kind,
  // so that the file shows under that kind when it is imported again.
  if (std::filesystem::path(path).extension().empty()) path += distribution && filter == 1 ? ".ies" : ".pfl";
  if (distribution && filter == 1) {
    // A light without a peak is written with 100 cd and takes that value:
    // the properties page shows it, and it is applied like any other edit.
    const float peak = EditElement.properties[ElementProp::kCandela];
    WriteIESFile(ctx_.library->Host(), path, EditElement);
    if (EditElement.properties[ElementProp::kCandela] != peak) {
      ShowPropertyValues();
      SetChanged(1, 0);
    }
  } else {
    ctx_.schedules->SaveProfileFile(profile, path);
  }
}

void TFormMaterials::MenuCopyClipSaveClick() {
  int filter = 1;
  const std::string path = ctx_.services->SaveFile(this, "Save Material Data Graph", {33, 32, 37, 99}, {}, filter);
  if (path.empty()) return;
  // Maps the filter position to SaveImage's file kinds: first to metafile (3), third to JPEG (5),
  // and the second and fourth to bitmap (4).
  const int kind = filter == 1 ? 3 : filter == 3 ? 5 : 4;
  // Attaches the graph to the page in front and draws it anew, so the saved image shows that
  // page's section or profile.
  RedrawGraph();
  if (ctx_.graph->SaveImage(QString::fromStdString(path), kind))
    ctx_.services->ShowStatusDetail(kind == 3 ? "Graph saved as metafile." : kind == 5 ? "Graph saved as JPEG."
                                                                                        : "Graph saved as bitmap.");
}

// Prints to the caller's printer if one is given, otherwise to a local one that lasts until this
// call returns. Nothing is redrawn or printed if the printer setup reports false.
void TFormMaterials::MenuCopyClipPrintClick(QPrinter* printer) {
  QPrinter own;
  QPrinter* target = printer ? printer : &own;
  if (!ctx_.services->SetupPrinter(this, *target)) return;
  RedrawGraph();
  ctx_.graph->Print(QString::fromStdString(GetTitledText("Material Data")), target);
}
