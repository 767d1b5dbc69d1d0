/*
 * Runs two pages of the results window, reverberation times and acoustic response, and hooks their
 * graphs, report memos, mouse picking and commands into that window. A recalculation reads the
 * controls, has the calculation routines work on the model and on the one shared ray store, and
 * stores the results in the engine's graph data and in the pages' own members. It also sets
 * graphCode, which picks the painter, and resultState, which tells a later showing what can be
 * used again. Code that switches the graph must therefore also fill what that graph's painter
 * reads. The response page can lend its derived curve to the reverberation page's painter through
 * that page's derived flag.
 */
#include "analysis/acoustics/ui/acoustic_pages.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

#include "analysis/acoustics/acoustic_graphs.h"
#include "analysis/acoustics/ray_display.h"
#include "analysis/acoustics/ray_generation.h"
#include "analysis/acoustics/ray_levels.h"
#include "analysis/acoustics/spatial_response.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/edit_key_steps.h"
#include "analysis/thermal/results_graph.h"
#include "analysis/thermal/thermal_engine.h"
#include "common/escape.h"
#include "analysis/thermal/ui/results_parts.h"
#include "commands/command_dispatcher.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "commands/program_interface.h"
#include "commands/widgets/window_interface.h"
#include "common/widgets/drawing_panel.h"
#include "common/widgets/numeric_edit_widgets.h"
#include "common/random15.h"
#include "common/work_feedback.h"
#include "common/geometry.h"
#include "libraries/element_library.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/zone_shell.h"

namespace olx::app {

namespace {

// These values go into the engine's graphCode and are also the keys under which the AcousticPages
// constructor registers the painters, so storing one of them chooses what is drawn.
constexpr int kGraphReverb = 40, kGraphHistogram = 45, kGraphDecay = 46, kGraphSpatial = 47;
// Stands for "None" in the zone's 16-bit seating field. The other rows of the seating list are
// stored as their index less one, so Upholstered, row 1, is 0.
constexpr uint16_t kSeatingNone = 65535;

// The parent owns the memo through Qt. A fixed-pitch font without wrapping keeps the columns of a
// report lined up.
QPlainTextEdit* PageMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return memo;
}

// The acoustic reports are UTF-8 (m², m³); the caret goes to the start.
void SetUtf8Lines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  std::string text;
  // The break goes before each line but the first, so the text has no trailing newline and an
  // empty report empties the memo.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  memo->setPlainText(QString::fromUtf8(text.data(), int(text.size())));
  QTextCursor c = memo->textCursor();
  c.movePosition(QTextCursor::Start);
  memo->setTextCursor(c);
}

// No validator is set, so any text can be typed and the code that reads the edit has to apply its
// own limits.
QLineEdit* NumberEdit(const char* name, const char* text, QWidget* parent) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  return e;
}

// The order of the items matters, as the pages test and store the rows by index.
QComboBox* List(const char* name, std::initializer_list<const char*> items, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  for (const char* t : items) c->addItem(t);
  return c;
}

// The plot of the extents on the graph's canvas (the view may be zoomed).
QRectF PlotRect(Graph3DClass& d) {
  float a[2], b[2];
  d.ModelToScreen(a, d.view.modelMin.x, d.view.modelMin.y, 0.0f);
  d.ModelToScreen(b, d.view.modelMax.x, d.view.modelMax.y, 0.0f);
  // Screen y can run against model y, which leaves the two corners upside down; normalized() turns
  // them into a rectangle of positive size.
  return QRectF(QPointF(a[0], a[1]), QPointF(b[0], b[1])).normalized();
}

// Runs a QPainter painter on the graph's canvas.
template <typename Paint>
void OnCanvas(GraphContext& c, Paint paint) {
  DrawCanvas* canvas = c.d.Canvas();
  // Without a canvas the paint function is not called at all.
  if (!canvas) return;
  QPainter& p = canvas->Painter();
  // The painter belongs to the canvas, so save and restore keep the paint function's pen, clip and
  // transform from leaking into whatever is drawn next.
  p.save();
  paint(p, QRect(0, 0, canvas->Width(), canvas->Height()), PlotRect(c.d));
  p.restore();
}

}  // namespace

// --- Reverberation times.

ReverberationPage::ReverberationPage(ProgramInterface& program, ResultsParts& results)
    : program_(program), results_(results) {
  setObjectName("TabSheetRT");
  // The widgets and layouts made here belong to their Qt parents, so nothing has to be deleted by
  // hand.
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* v = new QVBoxLayout(left);
  v->setContentsMargins(0, 0, 0, 0);
  auto* calc = new QGroupBox(" Calculation ", left);
  auto* g = new QGridLayout(calc);
  ComboBoxMethod = List("ComboBoxMethod", {"Sabine", "Norris-Eyring", "Millington-Sette", "Automatic"}, calc);
  ComboBoxMethod->setToolTip("Select required algorithm");
  // Row 3 is "Automatic"; Recalculate turns a row above 2 into kAutomaticFormula and passes the
  // lower rows on as they are.
  ComboBoxMethod->setCurrentIndex(3);
  ComboBoxRTCalc = List("ComboBoxRTCalc", {"All Algorithms", "Selected Algorithm", "Occupancy Range"}, calc);
  ComboBoxRTCalc->setToolTip("Calculation Type");
  g->addWidget(new QLabel("Reverb. Time Algorithm:", calc), 0, 0);
  g->addWidget(ComboBoxMethod, 0, 1);
  g->addWidget(new QLabel("Select Display Type:", calc), 1, 0);
  g->addWidget(ComboBoxRTCalc, 1, 1);
  auto* seats = new QGroupBox(" Auditorium Seating ", left);
  auto* s = new QGridLayout(seats);
  EditSeating = NumberEdit("EditSeating", "0", seats);
  EditSeating->setToolTip("Number of seats");
  ComboBoxRTSeating = List("ComboBoxRTSeating", {"None", "Upholstered", "Cloth-Covered", "Hard-Backed"}, seats);
  ComboBoxRTSeating->setToolTip("Type of seats installed");
  EditFull = NumberEdit("EditFull", "0", seats);
  s->addWidget(EditSeating, 0, 0);
  s->addWidget(ComboBoxRTSeating, 0, 1);
  s->addWidget(new QLabel("Percentage Occupied  (%):", seats), 1, 0);
  s->addWidget(EditFull, 1, 1);
  auto* zone = new QGroupBox(" Selected Zone ", left);
  auto* z = new QGridLayout(zone);
  ComboBoxRTZone = new QComboBox(zone);
  ComboBoxRTZone->setObjectName("ComboBoxRTZone");
  EditVolume = NumberEdit("EditVolume", "0.00", zone);
  EditVolume->setToolTip("Selected zone's volume");
  ButtonVolume = new QPushButton("Recalc.", zone);
  ButtonVolume->setObjectName("ButtonVolume");
  ButtonVolume->setToolTip("Update selected zone's volume");
  z->addWidget(ComboBoxRTZone, 0, 0, 1, 3);
  // The escapes are the two UTF-8 bytes of the superscript three, so the label does not depend on
  // how the source file is encoded.
  z->addWidget(new QLabel("Volume (m\xC2\xB3):", zone), 1, 0);
  z->addWidget(EditVolume, 1, 1);
  z->addWidget(ButtonVolume, 1, 2);
  ButtonRTCalc = new QPushButton("&Recalculate", left);
  ButtonRTCalc->setObjectName("ButtonRTCalc");
  auto* help = new QPushButton("?", left);
  v->addWidget(calc);
  v->addWidget(seats);
  v->addWidget(zone);
  v->addWidget(ButtonRTCalc);
  v->addWidget(help);
  v->addStretch(1);
  MemoReverb = PageMemo(this, "MemoReverb");
  layout->addWidget(left);
  layout->addWidget(MemoReverb, 1);

  connect(ButtonRTCalc, &QPushButton::clicked, this, [this] { Recalculate(); });
  // Qt sends activated only for the user's own choice, so the setCurrentIndex calls elsewhere on
  // this page do not start a recalculation.
  connect(ComboBoxMethod, &QComboBox::activated, this, [this] { Recalculate(); });
  connect(ComboBoxRTCalc, &QComboBox::activated, this, [this] { Recalculate(); });
  connect(ComboBoxRTZone, &QComboBox::activated, this, [this] { ZoneChanged(); });
  connect(ButtonVolume, &QPushButton::clicked, this, [this] { RecalcVolume(); });
  connect(help, &QPushButton::clicked, this, [this] { results_.Window().ShowHelp(); });
  // Page Up/Down step the number, Enter rewrites it; the edits do not
  // recalculate.
  using EditFormat = std::pair<QLineEdit*, const char*>;
  for (const EditFormat& item : std::initializer_list<EditFormat>{
           {EditSeating, "%0.0f"}, {EditFull, "%0.0f"}, {EditVolume, "%0.2f"}})
    InstallEditKeySteps(item.first, EditStepRule{1.0f, item.second, 0.0f, 3.4e38f, true});
}

ThermalAnalysisClass& ReverberationPage::Engine() { return results_.Engine(); }

// The selected zone is the one the thermal page shows too.
int& ReverberationPage::Zone() { return Engine().selectedZone; }

// Lists the shown zones from 1 up; zone 0 is left out, and a selection below 1 or not shown falls
// back to zone 1. Each item carries its zone number as data, because hidden zones make rows and
// numbers differ: with zone 2 hidden, row 1 is zone 3.
void ReverberationPage::FillZones() {
  Model3DClass& m = program_.Model();
  if (Zone() < 1 || !m.IsZoneShown(Zone())) Zone() = 1;
  ComboBoxRTZone->clear();
  for (int z = 1; z < m.GetZoneCount(); ++z) {
    if (!m.IsZoneShown(z)) continue;
    ComboBoxRTZone->addItem(QString::fromLatin1(m.GetZoneName(z, 0)), z);
    if (z == Zone()) ComboBoxRTZone->setCurrentIndex(ComboBoxRTZone->count() - 1);
  }
}

// Copies the zone's stored inputs into the controls. Without a zone record they are set to zero,
// so that the figures of the zone shown before do not linger.
void ReverberationPage::ShowZoneInputs() {
  const ZoneData* r = program_.Model().GetZone(Zone());
  if (!r) {
    EditVolume->setText("0.00");
    ComboBoxRTSeating->setCurrentIndex(0);
    EditSeating->setText("0");
    EditFull->setText("0");
    return;
  }
  SetControlNumber(EditVolume, "%0.2f", r->values[0]);
  // A stored 0 is row 1 and 2 is row 3. A larger number, say 7, gives 8 and is held at row 3 by
  // the clamp.
  ComboBoxRTSeating->setCurrentIndex(r->seatingType == kSeatingNone ? 0 : std::clamp(r->seatingType + 1, 0, 3));
  SetControlNumber(EditSeating, "%0.0f", float(r->occupants));
  SetControlNumber(EditFull, "%0.0f", float(r->percentageFull));
}

// Writes seating, seats and percentage to the selected zone, so it must run while Zone() still
// names the zone the controls were filled from. The volume edit is not saved here.
void ReverberationPage::SaveZoneInputs() {
  ZoneData* r = program_.Model().GetZone(Zone());
  if (!r) return;
  const int seating = ComboBoxRTSeating->currentIndex() - 1;  // "None" (-1) is all bits set
  r->seatingType = seating < 0 ? kSeatingNone : uint16_t(seating);
  // Seats and percentage are whole numbers in 16 bits: kept within them.
  r->occupants = uint16_t(std::clamp(ReadControlNumber(EditSeating), 0.0f, 65535.0f));
  // The cast drops the fraction and does not round: 49.9 is stored as 49.
  r->percentageFull = uint16_t(std::clamp(ReadControlNumber(EditFull), 0.0f, 65535.0f));
}

// The zone list and the inputs are filled before Recalculate runs, because Recalculate saves the
// controls to the zone; old contents would overwrite the zone's own figures.
void ReverberationPage::PageShown() {
  // Ends the loan to the response page, so that Paint follows this page's display type again.
  derived = false;
  FillZones();
  ShowZoneInputs();
  ThermalAnalysisClass& e = Engine();
  // Row 0 also carries the optimum pair in columns 10 and 11. Clearing it keeps another graph's
  // numbers from being drawn as reverberation times when Recalculate gives up before writing any.
  if (e.graphCode != kGraphReverb) std::fill(std::begin(e.graph->rows[0]), std::end(e.graph->rows[0]), 0.0f);
  // A false answer comes before Recalculate has set the graph code, so it is set here and the page
  // still gets its own graph.
  if (!Recalculate()) {
    e.graphCode = kGraphReverb;
    results_.Graph().SetGraphExtents();
  }
}

// Saves the old zone's inputs, moves the selection and loads the new zone's inputs, in that order.
// The recalculation at the end runs even when the same zone was chosen again.
void ReverberationPage::ZoneChanged() {
  Model3DClass& m = program_.Model();
  // The controls still hold the zone being left; saved after the selection has moved, its figures
  // would end up in the new zone.
  if (m.IsValidZone(Zone())) SaveZoneInputs();
  const int before = Zone();
  if (ComboBoxRTZone->currentIndex() >= 0) Zone() = ComboBoxRTZone->currentData().toInt();
  if (Zone() < 1 || !m.IsZoneShown(Zone())) Zone() = 1;
  if (Zone() != before) {
    ShowZoneInputs();
    // Design value 7 holds the formula Recalculate last kept for the zone, so 1 selects
    // Norris-Eyring. A value outside 0 to 3, or one that is not a number, selects "Automatic".
    const float method = m.GetZoneDesignValue(Zone(), 7);
    ComboBoxMethod->setCurrentIndex(method >= 0.0f && method <= 3.0f ? int(method) : 3);
  }
  Recalculate();
}

// Drops the kept result together with the derived flag, since Paint reads the most suitable
// formula from last while that flag is set.
void ReverberationPage::ResultsForgotten() {
  last = ReverbPageResult{};
  derived = false;
}

// Tries the model's zone volume calculation first and the volume enclosed by the zone's surfaces
// second, then shows what the record holds. The record is looked up again after each step instead
// of keeping one pointer across calls that work on the model.
void ReverberationPage::RecalcVolume() {
  Model3DClass& m = program_.Model();
  const ZoneData* r = m.GetZone(Zone());
  if (!r) return;
  program_.Analysis().CalcZoneVolume(1, Zone(), r->volumePrecision, r->volumeAxis);
  // Zone Volumes works out the thermal zones only; an auditorium need not
  // be one: the volume its closed surfaces enclose.
  if ((r = m.GetZone(Zone())) && !(r->values[0] > 0.0f)) {
    // The test above is written as "not greater than zero" so that a volume that is not a number
    // comes here too. An open shell leaves the stored volume as it is.
    const ZoneShell shell = ZoneShellFinder(m).Find(Zone());
    if (shell.closed && shell.volume > 0.0) m.SetZoneVolume(Zone(), float(shell.volume), 2048);
  }
  if ((r = m.GetZone(Zone()))) SetControlNumber(EditVolume, "%0.2f", r->values[0]);
}

// Returns false, with memo and graph data untouched, when the adjacency check fails or the user
// cancels the warning. Otherwise it gathers the absorption, calculates, and passes the results to
// the zone record, the graph data, the engine's codes and the memo. PageShown relies on the answer
// to know whether the graph code was set.
bool ReverberationPage::Recalculate() {
  ThermalAnalysisClass& e = Engine();
  if (!e.CheckAdjacencies(0)) return false;
  derived = false;
  Model3DClass& m = program_.Model();
  // Surfaces without a material absorb 0.5: the user hears which before
  // the first run that takes them (again when the list changes); a script
  // or peer goes on, the warning in the error log.
  const std::vector<int> bare = ZoneSurfacesWithoutMaterial(m, program_.Library(), Zone());
  // The model's file name is compared along with the list, because the same surface numbers in
  // another model are other surfaces and deserve their own warning.
  if (!bare.empty() && (bare != warnedBare_ || program_.CurrentFile() != warnedModel_)) {
    if (program_.Messages().Show(SurfacesWithoutAbsorptionWarning(m, bare), kSetOkCancel, kKindWarning,
                                 kResultOk) != kResultOk)
      return false;
    // Remembered only after OK, so a cancelled warning is asked again at the next run.
    warnedBare_ = bare;
    warnedModel_ = program_.CurrentFile();
  }
  // A zone whose volume was never worked out (a model reopened before Zone
  // Volumes ran) gets it now, as "Recalc." does.
  if (m.GetZone(Zone()) && !(ReadControlNumber(EditVolume) > 0.0f)) RecalcVolume();
  const RoomAbsorption room = GatherZoneAbsorption(m, program_.Library(), Zone());
  ReverbPageInputs in;
  // A null name is turned into an empty one before it goes into the inputs.
  in.zoneName = m.GetZoneName(Zone(), 0) ? m.GetZoneName(Zone(), 0) : "";
  in.modelPath = program_.CurrentFile();
  ZoneData* r = m.GetZone(Zone());
  // Without a zone record the calculation still runs, on the default inputs, and nothing is
  // written back to a zone below.
  in.zoneExists = r != nullptr;
  if (r) {
    // Taken from the edit and not from the record, so a typed volume counts for this run without
    // being stored in the zone.
    in.volume = ReadControlNumber(EditVolume);
    // Saving first and reading the record back gives the calculation the limited whole numbers:
    // 70000 typed seats count as 65535.
    SaveZoneInputs();
    in.seats = r->occupants;
    in.percentageFull = r->percentageFull;
    in.seating = r->seatingType == kSeatingNone ? -1 : r->seatingType;
    // A list with nothing selected has index -1 and counts as row 0, Sabine.
    in.method = ComboBoxMethod->currentIndex() > 2 ? kAutomaticFormula : std::max(0, ComboBoxMethod->currentIndex());
  }
  in.displayType = ComboBoxRTCalc->currentIndex();
  in.bareSurfaces = int(bare.size());
  in.scaleLocked = e.scaleLock != 0;
  in.graphMaximum = e.graphMaximum;
  last = CalculateReverbPage(room, in);
  if (r) {
    // The zone keeps the times of the formula used at its occupancy.
    for (int b = 0; b < kReverbBands; ++b) r->spare[b] = float(last.zoneTimes[size_t(b)]);
    // Kept only when all algorithms are displayed. ZoneChanged and Paint read it back, as the
    // zone's method and as the curve to emphasise.
    if (in.displayType == 0) m.SetZoneDesignValue(Zone(), 7, float(last.used));
  }
  // The series in the graph data (rows 0..2), the optimum pair in row 0.
  GraphData& g = *e.graph;
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < kReverbBands; ++b) g.rows[c][b] = float(last.series[c][b]);
  // Written after the bands; Paint and ShowDerivedCurve use the same two columns, so a change here
  // must be made in all three places.
  g.rows[0][10] = float(last.speechOptimumMs);
  g.rows[0][11] = float(last.musicOptimumMs);
  // Kept in the engine because the next run passes it in again, together with the scale lock.
  e.graphMaximum = float(last.graphMaximum);
  e.graphCode = kGraphReverb;
  e.resultState = 3;
  SetUtf8Lines(MemoReverb, last.lines);
  results_.Graph().SetGraphExtents();
  return true;
}

// Takes the curves from the engine's graph data and not from last, so that one painter serves both
// this page's times and the derived ones the response page writes to the same rows.
void ReverberationPage::Paint(GraphContext& c) {
  ThermalAnalysisClass& e = c.engine;
  ReverbGraphData d;
  const GraphData& g = *e.graph;
  for (int s = 0; s < 3; ++s)
    for (int b = 0; b < kReverbBands; ++b) d.series[s][b] = g.rows[s][b];
  // Rows 10 to 12 hold the stored graph's three series only if that graph was a reverberation
  // graph too; for another kind those rows mean something else and are left alone.
  if (e.storedGraphCode == kGraphReverb) {
    d.stored = true;
    for (int s = 0; s < 3; ++s)
      for (int b = 0; b < kReverbBands; ++b) d.storedSeries[s][b] = g.rows[10 + s][b];
  }
  d.speechOptimumMs = g.rows[0][10];
  d.musicOptimumMs = g.rows[0][11];
  // The axis maximum comes from the view as it stands, so the curves fit the axis that is drawn.
  d.maximumMs = c.d.view.modelMax.y;
  // Derived times are shown as three curves whatever the display list says. A list without a
  // selection (-1) is treated as "All Algorithms" too.
  const int type = derived ? 0 : ComboBoxRTCalc->currentIndex();
  d.allAlgorithms = type <= 0;
  d.curves = type == 1 ? 1 : 3;
  const float method = program_.Model().GetZoneDesignValue(Zone(), 7);
  // While derived is set, last carries the formula the response page found most suitable;
  // otherwise the formula kept with the zone is emphasised.
  d.emphasised = derived ? last.mostSuitable : int(method);
  d.formula = ComboBoxMethod->currentIndex() > 2 ? int(method) : ComboBoxMethod->currentIndex();
  const ZoneData* r = program_.Model().GetZone(Zone());
  // Without a zone record the occupancy is given as half full.
  d.percentageFull = r ? r->percentageFull : 50;
  const bool tracedRays = results_.Window().ActivePage() == kPageAcoustic;
  d.zone = tracedRays ? QString("(As per traced rays)") : QString::fromLatin1(program_.Model().GetZoneName(Zone(), 0));
  d.printing = c.Printing();
  OnCanvas(c, [&](QPainter& p, const QRect& area, const QRectF& plot) {
    d.plot = plot;
    PaintReverbGraph(p, area, d);
  });
}

// --- Acoustic response.

AcousticResponsePage::AcousticResponsePage(ProgramInterface& program, ResultsParts& results,
                                           ReverberationPage& reverb)
    : program_(program), results_(results), reverb_(reverb) {
  setObjectName("TabSheetResponse");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QWidget(this);
  auto* v = new QVBoxLayout(left);
  v->setContentsMargins(0, 0, 0, 0);
  auto* method = new QGroupBox(" Ray Calculation Method ", left);
  auto* mv = new QVBoxLayout(method);
  ComboBoxResponseMethod = List("ComboBoxResponseMethod",
                                {"Estimated Reverberation", "Existing Rays/Particles", "Distributed Response"}, method);
  ComboBoxResponseMethod->setCurrentIndex(-1);  // the first showing chooses by the store
  mv->addWidget(ComboBoxResponseMethod);
  auto* settings = new QGroupBox(" Calculation Settings ", left);
  auto* s = new QGridLayout(settings);
  LabelRayIndex = new QLabel("Ray Index:", settings);
  EditResponseRay = NumberEdit("EditResponseRay", "", settings);
  EditResponseRay->setToolTip("Highlight ray");
  EditResponseTime = NumberEdit("EditResponseTime", "1.50", settings);
  EditResponseTime->setToolTip("Graph time range");
  SpinUp = new QToolButton(settings);
  SpinUp->setObjectName("CSpinButtonResponseUp");
  SpinUp->setArrowType(Qt::UpArrow);
  SpinDown = new QToolButton(settings);
  SpinDown->setObjectName("CSpinButtonResponseDown");
  SpinDown->setArrowType(Qt::DownArrow);
  LabelBounces = new QLabel("Max Bounces:", settings);
  EditBounces = NumberEdit("EditBounces", "16", settings);
  EditBounces->setToolTip("Maximum ray trace depth");
  LabelRange = new QLabel("dB Range:", settings);
  ComboBoxRange = List("ComboBoxRange", {"-30dB", "-60dB"}, settings);
  ComboBoxRange->setToolTip("Graph level range");
  ComboBoxResponseAbsolute =
      List("ComboBoxResponseAbsolute", {"Show Absolute Sound Levels", "Relative to Direct Sound"}, settings);
  ComboBoxResponseAbsolute->setToolTip("Absolute/Relative levels");
  ComboBoxFrequency = List("ComboBoxFrequency",
                           {"63 Hz", "125 Hz", "250 Hz", "500 Hz", "1000 Hz", "2000 Hz", "4000 Hz", "8000 Hz",
                            "16000 Hz"},
                           settings);
  ComboBoxFrequency->setToolTip("Select displayed frequency");
  ComboBoxFrequency->setCurrentIndex(4);
  s->addWidget(LabelRayIndex, 0, 0);
  s->addWidget(EditResponseRay, 0, 1);
  // The ray edit and the time edit share this grid cell; MethodChanged shows at most one of them
  // at a time.
  s->addWidget(EditResponseTime, 0, 1);
  s->addWidget(SpinUp, 0, 2);
  s->addWidget(SpinDown, 0, 3);
  s->addWidget(LabelBounces, 1, 0);
  s->addWidget(EditBounces, 1, 1);
  s->addWidget(LabelRange, 2, 0);
  s->addWidget(ComboBoxRange, 2, 1);
  s->addWidget(ComboBoxResponseAbsolute, 3, 0, 1, 4);
  s->addWidget(new QLabel("Display Frequency:", settings), 4, 0);
  s->addWidget(ComboBoxFrequency, 4, 1);
  LabelRayTolerance = new QLabel("Spatial Averaging:", settings);
  TrackBarRayTolerance = new QSlider(Qt::Horizontal, settings);
  TrackBarRayTolerance->setObjectName("TrackBarRayTolerance");
  // The bar runs against the stored figure: ToleranceChanged stores 110 + 10 less the bar's value,
  // so the bar at 50 means 70.
  TrackBarRayTolerance->setRange(10, 110);
  // Set before the signal is connected, so building the page does not change the store's figure;
  // MethodChanged later moves the bar to match the store.
  TrackBarRayTolerance->setValue(50);
  LabelNoise1 = new QLabel("Bkgnd Noise Level (dB):", settings);
  EditBkgndNoise = NumberEdit("EditBkgndNoise", "40.0", settings);
  LabelNoise2 = new QLabel("Source Level (dB):", settings);
  EditSourceLevel = NumberEdit("EditSourceLevel", "80.0", settings);
  s->addWidget(LabelRayTolerance, 5, 0);
  s->addWidget(TrackBarRayTolerance, 5, 1, 1, 3);
  s->addWidget(LabelNoise1, 6, 0);
  s->addWidget(EditBkgndNoise, 6, 1);
  s->addWidget(LabelNoise2, 7, 0);
  s->addWidget(EditSourceLevel, 7, 1);
  // The picked ray's group; with the decay estimate it titles the graph data.
  GroupBoxResponse = new QGroupBox(" Selected Ray ", left);
  GroupBoxResponse->setObjectName("GroupBoxResponse");
  auto* picked = new QGridLayout(GroupBoxResponse);
  picked->setContentsMargins(4, 2, 4, 2);
  picked->setVerticalSpacing(2);
  LabelResponse = new QLabel("Selected Ray", GroupBoxResponse);
  LabelResponse->setObjectName("LabelResponse");
  LabelResponseClick = new QLabel("Click in graph above to select ray.", GroupBoxResponse);
  MemoResponseRay = PageMemo(GroupBoxResponse, "MemoResponseRay");
  MemoResponseRay->setMaximumHeight(70);
  picked->addWidget(LabelResponse, 0, 0);
  picked->addWidget(LabelResponseClick, 0, 1);
  picked->addWidget(MemoResponseRay, 1, 0, 1, 2);
  ButtonRayCurve = new QPushButton("Show &Derived Curve", left);
  ButtonRayCurve->setObjectName("ButtonRayCurve");
  ButtonAcousticResponse = new QPushButton("&Recalculate", left);
  ButtonAcousticResponse->setObjectName("ButtonAcousticResponse");
  auto* help = new QPushButton("?", left);
  v->addWidget(method);
  v->addWidget(settings);
  v->addWidget(GroupBoxResponse);
  v->addWidget(ButtonRayCurve);
  v->addWidget(ButtonAcousticResponse);
  v->addWidget(help);
  v->addStretch(1);
  MemoResponse = PageMemo(this, "MemoResponse");
  layout->addWidget(left);
  layout->addWidget(MemoResponse, 1);

  connect(ButtonAcousticResponse, &QPushButton::clicked, this, [this] {
    // The estimate runs inside a call made from this same handler, and the click reaches the page
    // while that call is still going on. Starting Recalculate here would nest a second run in the
    // first.
    if (estimating_) {
      program_.Feedback().RequestStop();  // "&Cancel": the running estimate stops as at Esc
      return;
    }
    Recalculate(true);
  });
  connect(ComboBoxResponseMethod, &QComboBox::activated, this, [this] { MethodChanged(); });
  connect(ComboBoxFrequency, &QComboBox::activated, this, [this] { FrequencyChanged(); });
  connect(ComboBoxRange, &QComboBox::activated, this, [this] { FrequencyChanged(); });
  connect(ButtonRayCurve, &QPushButton::clicked, this, [this] { ShowDerivedCurve(); });
  // Qt sends editingFinished on Enter and also when the edit loses the focus, so leaving the edit
  // selects the ray as well.
  connect(EditResponseRay, &QLineEdit::editingFinished, this, [this] { SelectTypedRay(); });
  // Page Up/Down step the ray as a count and select it at once.
  EditStepRule rayStep = CountEditRule();
  rayStep.enterRewrites = false;  // Enter selects the typed ray (editingFinished)
  InstallEditKeySteps(EditResponseRay, rayStep, [this](float) { SelectTypedRay(); });
  // The levels step as the volume does; the bar sets the averaging at once.
  for (QLineEdit* level : {EditBkgndNoise, EditSourceLevel})
    InstallEditKeySteps(level, EditStepRule{1.0f, "%0.2f", 0.0f, 3.4e38f, true});
  connect(TrackBarRayTolerance, &QSlider::valueChanged, this, [this] { ToleranceChanged(); });
  connect(SpinUp, &QToolButton::clicked, this, [this] { Spin(1); });
  connect(SpinDown, &QToolButton::clicked, this, [this] { Spin(-1); });
  connect(help, &QPushButton::clicked, this, [this] { results_.Window().ShowHelp(); });
}

namespace {

// Asks the running work to stop when the watched window is hidden (closed);
// a minimised window (the window system's own hide) stays open.
class WindowHideStop : public QObject {
 public:
  // Watches the window for as long as the object lives; EstimatedReverberation keeps one on its
  // stack for the length of a run.
  WindowHideStop(QWidget& window, WorkFeedback& feedback) : window_(window), feedback_(feedback) {
    window_.installEventFilter(this);
  }
  ~WindowHideStop() override { window_.removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (target == &window_ && event->type() == QEvent::Hide && !event->spontaneous()) feedback_.RequestStop();
    // The event is only observed: false lets the window handle it as usual.
    return false;
  }

 private:
  QWidget& window_;
  WorkFeedback& feedback_;
};

}  // namespace

ThermalAnalysisClass& AcousticResponsePage::Engine() { return results_.Engine(); }

// Allows the derived curve only while the decay graph shows a finished estimate, since the curve
// is drawn from the times derived from that estimate.
void AcousticResponsePage::ShowRayCurveButton() {
  ButtonRayCurve->setEnabled(Engine().graphCode == kGraphDecay && Engine().resultState == 3);
}

// Fits the controls to the chosen method and refreshes those that mirror the store. It starts no
// calculation, so the graph stays as it is until the user recalculates.
void AcousticResponsePage::MethodChanged() {
  const int m = ComboBoxResponseMethod->currentIndex();
  EditResponseTime->setVisible(m == 0);
  EditResponseRay->setVisible(m == 1);
  // No ray to pick and no time to step with the distributed response.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelRayIndex, SpinUp, SpinDown}) w->setVisible(m != 2);
  // The label belongs to whichever of the two edits is visible in the cell beside it.
  LabelRayIndex->setText(m < 1 ? "Time (s):" : "Ray Index:");
  LabelResponse->setText(m < 1 ? "Graph Data" : "Selected Ray");
  GroupBoxResponse->setTitle(m < 1 ? " Graph Data " : " Selected Ray ");
  for (QWidget* w : std::initializer_list<QWidget*>{MemoResponseRay, LabelResponseClick, ComboBoxResponseAbsolute})
    w->setVisible(m == 1);
  for (QWidget* w : std::initializer_list<QWidget*>{LabelBounces, EditBounces, ButtonRayCurve, ComboBoxRange, LabelRange})
    w->setVisible(m == 0);
  // The spatial response's settings, from the store.
  const RayManagementClass& rays = TheRayStore();
  for (QWidget* w : std::initializer_list<QWidget*>{LabelRayTolerance, TrackBarRayTolerance, LabelNoise1,
                                                    EditBkgndNoise, LabelNoise2, EditSourceLevel})
    w->setVisible(m != 0 && m != 1);
  SetControlNumber(EditBkgndNoise, "%0.1f", rays.noiseLevel);
  SetControlNumber(EditSourceLevel, "%0.1f", rays.sourceLevel);
  {
    // setValue would otherwise run ToleranceChanged, which writes the bar's rounded and limited
    // position back over the store's own figure.
    const QSignalBlocker still(TrackBarRayTolerance);
    const int low = TrackBarRayTolerance->minimum(), high = TrackBarRayTolerance->maximum();
    // The inverse of ToleranceChanged: a stored 70 gives 110 - (70 - 10) = 50.
    TrackBarRayTolerance->setValue(int(std::lround(high - (rays.spatialTolerance - low))));
  }
  ShowRayCurveButton();
}

// Empties what the painters and the reuse of an estimate draw on. PageShown takes empty
// spatialBins to mean that there is no distributed response to show.
void AcousticResponsePage::ResultsForgotten() {
  estimate = DecayEstimate{};
  derivedTimes = DerivedReverb{};
  histogram = ResponseHistogram{};
  spatialBins.clear();
  spatialCurvesShown = 0;
}

// The bar's right end stores the smallest figure, 10, and the left end the largest, 110. As the
// capture radius is a diagonal divided by this figure, moving right widens the averaging.
void AcousticResponsePage::ToleranceChanged() {
  TheRayStore().spatialTolerance =
      float(TrackBarRayTolerance->maximum() + TrackBarRayTolerance->minimum() - TrackBarRayTolerance->value());
}

// Brings the controls into line with the store and the tracer, then recalculates or only prepares
// an axis range. Existing rays are worked out again at each showing; an estimate is not started
// from here, and is used again only if its derived curve was on show.
void AcousticResponsePage::PageShown() {
  RayManagementClass& rays = TheRayStore();
  // The ray typed on the page is selected first (none when the edit is
  // empty): closing the window let it go.
  if (ComboBoxResponseMethod->currentIndex() == 1) rays.selectedRay = TypedRay();
  EditBounces->setText(QString::number(program_.Analysis().GetMaxReflections()));
  if (ComboBoxResponseMethod->currentIndex() < 0) ComboBoxResponseMethod->setCurrentIndex(rays.GetCount() > 0 ? 1 : 0);
  ThermalAnalysisClass& e = Engine();
  if (ComboBoxResponseMethod->currentIndex() == 1) {
    // The edit and the two lists are filled before Recalculate, because ExistingRays copies the
    // list rows into the store and ends by selecting the ray whose index stands in this edit.
    EditResponseRay->setText(rays.selectedRay < 0 ? QString() : QString::number(rays.selectedRay));
    ComboBoxResponseAbsolute->setCurrentIndex(std::clamp(int(rays.results.levelReference), 0, 1));
    ComboBoxFrequency->setCurrentIndex(std::clamp(int(rays.results.band), 0, 8));
    MethodChanged();
    Recalculate(false);
    return;
  }
  MethodChanged();
  if (e.resultState == kDerivedCurveShown && e.graphCode == kGraphReverb) {
    // The derived curve was showing; false lets the estimate method use its kept estimate again
    // instead of tracing a new one.
    Recalculate(false);
  } else if (ComboBoxResponseMethod->currentIndex() == 2) {
    // The distributed response's graph again (its decay is kept by the
    // page), not an empty estimate's.
    e.graphCode = kGraphSpatial;
    e.resultState = spatialBins.empty() ? 0 : 3;
    results_.Graph().SetGraphExtents();
  } else {
    e.graphCode = kGraphDecay;
    // State 0 makes DecayData pass no estimate to the painter, so a decay from before is not shown
    // as if it were current.
    e.resultState = 0;
    results_.Graph().form.rangeIndex = ComboBoxRange->currentIndex();
    results_.Graph().SetGraphExtents();
  }
}

// byButton matters to the estimate alone, where it forces a new trace; the other two methods run
// in full either way.
bool AcousticResponsePage::Recalculate(bool byButton) {
  const int m = ComboBoxResponseMethod->currentIndex();
  if (m == 0) return EstimatedReverberation(byButton);
  if (m == 1) return ExistingRays();
  return DistributedResponse();
}

// Traces a new estimate, unless the derived curve is showing and the call did not come from the
// button. Both ways then derive the reverberation times and fill the memo. When it returns false,
// the estimate and the memo from the last run are still in place.
bool AcousticResponsePage::EstimatedReverberation(bool byButton) {
  ThermalAnalysisClass& e = Engine();
  RayManagementClass& rays = TheRayStore();
  AnalysisClass& analysis = program_.Analysis();
  ResultsGraph& g = results_.Graph();
  const bool reuse = !byButton && e.resultState == kDerivedCurveShown;
  if (!reuse) {
    const double rangeMs = std::max(0.0f, ReadControlNumber(EditResponseTime)) * 1000.0;
    // The trace depth is one more than the bounces on the page: 16 typed gives 17. Line by line
    // below, the edit gets the depth less one again after the run.
    const int depth = std::max(1, int(ReadControlNumber(EditBounces)) + 1);
    // A negative answer: the tracer's buffer cannot take the depth (the
    // tracer said so); memo and graph stay as they were.
    if (analysis.SetMaxReflections(depth) < 0) return false;
    DecayEstimateSettings settings;
    // A range of zero or less falls back to 1500 ms, which is the edit's initial 1.50 s.
    settings.timeRangeMs = rangeMs > 0.0 ? rangeMs : 1500.0;
    settings.depth = depth;
    settings.wideRange = ComboBoxRange->currentIndex() > 0;
    // A seed of zero leaves the settings' own default seed in force.
    if (seed) settings.seed = seed;
    const ObjectAbsorption absorption(program_.Model(), program_.Library());
    std::string message;
    ButtonAcousticResponse->setText("&Cancel");
    // The button alone takes clicks while the run holds other input back;
    // closing the results window ends the run as the button does.
    AllowInputDuringCalculation(ButtonAcousticResponse);
    QWidget& form = results_.Window();
    WindowHideStop hidden(form, program_.Feedback());
    // True for the length of the call only: meanwhile the button's click asks for a stop and does
    // not start a run. The flag and the caption are put back before the failure return below.
    estimating_ = true;
    // The run fills a local, so one that does not succeed leaves the page's last estimate as it
    // was.
    DecayEstimate out;
    const int done =
        EstimateDecay(rays, program_.Model(), analysis, absorption, program_.Feedback(), settings, out, message);
    estimating_ = false;
    DisallowInputDuringCalculation(ButtonAcousticResponse);
    ButtonAcousticResponse->setText("&Recalculate");
    if (!done) {
      program_.Messages().Show(message, kSetOk, kKindWarning);
      return false;
    }
    estimate = std::move(out);
    // The estimate may have widened the range and deepened the trace.
    SetControlNumber(EditResponseTime, "%0.2f", float(estimate.timeRangeMs * 0.001));
    EditBounces->setText(QString::number(std::max(0, estimate.depth - 1)));
    analysis.SetMaxReflections(estimate.depth);  // the depth the pilots raised stays
    e.graphCode = kGraphDecay;
    e.resultState = 3;
    // The curves in the graph data: 100 rows of the nine bands.
    for (int i = 0; i < kDecayCurvePoints; ++i)
      for (int k = 0; k < kOctaveBands; ++k)
        e.graph->rows[i][k] = estimate.curves.empty() ? 0.0f : float(estimate.Curve(i, k));
    // The view's time axis takes the range the run ended with, and DecayData reads its time range
    // from there.
    g.drawing.view.modelMax.x = float(estimate.timeRangeMs);
  }
  // Runs on both paths, so that a kept estimate is read with the model's present surfaces and
  // materials.
  derivedTimes = DeriveReverbTimes(rays, HitSurfaces(program_.Model(), program_.Library()),
                                   analysis.GetMaxReflections(), program_.CurrentFile(), &estimate);
  SetUtf8Lines(MemoResponse, derivedTimes.lines);
  if (reuse) {
    ShowDerivedCurve();
    return true;
  }
  // Tests graphCode and resultState, so it has to come after both are set.
  ShowRayCurveButton();
  g.form.rangeIndex = ComboBoxRange->currentIndex();
  g.SetGraphExtents();
  return true;
}

// Puts the derived times where ReverberationPage::Paint looks for them, rows 0 to 2 and columns 10
// and 11 of row 0, and switches the graph to that painter. This overwrites the first rows of the
// decay curves in the graph data, but the decay painter draws from estimate and loses nothing.
void AcousticResponsePage::ShowDerivedCurve() {
  ThermalAnalysisClass& e = Engine();
  ResultsGraph& g = results_.Graph();
  GraphData& d = *e.graph;
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < kReverbBands; ++b) d.rows[c][b] = float(derivedTimes.series[c][b]);
  d.rows[0][10] = float(derivedTimes.speechOptimumMs);
  d.rows[0][11] = float(derivedTimes.musicOptimumMs);
  d.rows[0][12] = float(derivedTimes.largest);
  e.graphMaximum = float(ReverbGraphMaximum(derivedTimes.largest, derivedTimes.speechOptimumMs, e.scaleLock != 0,
                                            e.graphMaximum));
  // Makes the borrowed painter ignore its own page's display list and emphasise the formula set on
  // the next line.
  reverb_.derived = true;
  reverb_.last.mostSuitable = derivedTimes.mostSuitable;
  e.graphCode = kGraphReverb;
  // This state is how PageShown and EstimatedReverberation recognise later that the estimate
  // behind the curve can be used again.
  e.resultState = kDerivedCurveShown;
  ButtonRayCurve->setEnabled(false);
  g.SetGraphExtents();
}

// Works out the levels of the stored rays and shows them as a report and a histogram. No rays are
// traced here, and the typed ray is selected again at the end so that its memo shows the new
// levels.
bool AcousticResponsePage::ExistingRays() {
  ThermalAnalysisClass& e = Engine();
  RayManagementClass& rays = TheRayStore();
  ResultsGraph& g = results_.Graph();
  e.resultState = 3;
  e.graphCode = kGraphHistogram;
  // An empty selection counts as row 0. Both settings go into the store first, because
  // CalcRayLevels is given only the store, the absorption and the model.
  rays.results.levelReference = std::max(0, ComboBoxResponseAbsolute->currentIndex());
  rays.results.band = std::max(0, ComboBoxFrequency->currentIndex());
  const ObjectAbsorption absorption(program_.Model(), program_.Library());
  CalcRayLevels(rays, absorption, &program_.Model());
  const ResponseExtents x = ExistingRaysExtents(rays);
  // Under the scale lock the form keeps its earlier time and level, so the axes do not follow the
  // new rays.
  if (!e.scaleLock) {
    // Path over speed gives the time; a speed of zero gives a time of zero instead of a division
    // by zero.
    g.form.longestRayTime = rays.results.speedOfSound > 0.0f ? rays.results.longestPath / rays.results.speedOfSound : 0.0f;
    g.form.lowestRayLevel = rays.results.minLevel;
  }
  SetUtf8Lines(MemoResponse, ExistingRaysReport(rays, program_.CurrentFile()));
  // Binned over the level range the graph draws: the rays' own, or the
  // graph's as it stands under the scale lock.
  histogram = BuildResponseHistogram(rays, x.timeMs, e.scaleLock ? double(g.drawing.view.modelMin.y) : x.floorDb);
  // The graph data block holds the graph shown: the histogram's cells (a
  // row a time bin, a column a level bin, the fullest 100), nothing else.
  GraphData& data = *e.graph;
  data.Clear();
  for (int t = 0; t < kHistogramTimeBins; ++t)
    for (int l = 0; l < kHistogramLevelBins; ++l) data.rows[t][l] = histogram.Cell(t, l);
  SelectTypedRay();
  g.SetGraphExtents();
  return true;
}

// Switches the page to the spatial graph, then checks in turn for a source with an aim, a trace
// depth the tracer accepts and a shown grid with nodes. The first check that fails ends the call
// with false, with the graph already switched. After that the grid is rated point by point,
// drawing as it goes.
bool AcousticResponsePage::DistributedResponse() {
  // Reached through the command language: the stored rays rated at every
  // node of the displayed analysis grid.
  ThermalAnalysisClass& e = Engine();
  RayManagementClass& rays = TheRayStore();
  ResultsGraph& g = results_.Graph();
  rays.noiseLevel = ReadControlNumber(EditBkgndNoise);
  rays.sourceLevel = ReadControlNumber(EditSourceLevel);
  // Called directly because the bar's signal comes only when its value changes.
  ToleranceChanged();
  // A relative reference left over from the existing rays is dropped, and the list is set to
  // match, so that the levels worked out below are absolute.
  if (rays.results.levelReference != 0) {
    rays.results.levelReference = 0;
    ComboBoxResponseAbsolute->setCurrentIndex(0);
  }
  e.resultState = 3;
  e.graphCode = kGraphSpatial;
  SetUtf8Lines(MemoResponse, {"SPATIAL RESPONSE", "Model: " + program_.CurrentFile(), ""});
  ButtonRayCurve->setEnabled(false);
  rays.results.band = std::max(0, ComboBoxFrequency->currentIndex());
  // The extents are needed before the run, as the width of a time bin is worked out below from the
  // view's time range.
  g.SetGraphExtents();
  // The speaker: its directivity weighs each ray by the angle at which the
  // ray leaves it, measured from its aim.
  Model3DClass& model = program_.Model();
  SpatialSettings st;
  // The aim is asked for only once a source has been found; both failures give the same message.
  if (!FindSource(rays, model) || !GetSourceAim(rays, model, st.aim)) {
    program_.Messages().Show(kNoSourceMessage, kSetOk, kKindWarning);
    return false;
  }
  if (!SetSourceDepth(rays, program_.Analysis(), model)) return false;  // the tracer said why
  if (!TheGrid.header.shownInViews || !TheGrid.HasNodes()) {
    program_.Messages().Show(kNoGridMessage, kSetOk, kKindWarning);
    return false;
  }
  const LibraryClass& library = program_.Library();
  const int element = model.GetObjectMaterial(rays.source);
  // The element number is copied but the library is held by reference, so this function must not
  // be kept beyond the call; st is a local and ends with it.
  st.directivity = [&library, element](double angle) { return library.GetDistributionValue(element, float(angle)); };
  const ObjectAbsorption absorption(model, library);
  CalcRayLevels(rays, absorption, &model);
  // A point hears a ray passing within the diagonal of the model view's
  // extents (the grid's without a view) over the spatial averaging figure
  // (50: a fiftieth of it).
  const GridHeader& h = TheGrid.header;
  Vector3D lo(h.minExtent[0], h.minExtent[1], h.minExtent[2]), hi(h.maxExtent[0], h.maxExtent[1], h.maxExtent[2]);
  if (model.View()) model.View()->GetModelExtents(lo, hi);
  // With a diagonal of 20000 mm and a figure of 50 the radius is 400 mm. A figure below 1 counts
  // as 1, so the radius never exceeds the diagonal.
  st.captureRadius = float(Distance3D(lo, hi) / std::max(1.0f, rays.spatialTolerance));
  // The range counts as at least 1 ms, so that a bin never has zero width.
  st.binMs = std::max(1.0f, g.drawing.view.modelMax.x) / float(kSpatialBins);
  st.sourceLevel = rays.sourceLevel;
  st.noiseLevel = rays.noiseLevel;
  // While the run goes on, each listener point's decay is drawn over the
  // graph without its axes, in a pale colour of its own, and every 51st
  // point the graph is drawn afresh; the model view shows the grid's values
  // column by column (a few times a second at most: a full redraw of the
  // model takes its time).
  Random15 pale(uint32_t(rays.colourSeed) + 1u);  // not the bands' colours of the legend
  // A fraction from 0 to 1 puts each channel between 55 and 255, which keeps the curves away from
  // the darkest tones.
  auto channel = [&pale] { return int(55.0f + 200.0f * pale.NextFraction()); };
  GraphData& data = *e.graph;
  data.Clear();
  spatialBins.assign(kSpatialBins, 0.0);
  spatialCurvesShown = 0;
  // Called during the run for each finished point. It refreshes spatialBins, the member the
  // painter reads, so a redraw in the middle of the run shows the point just done.
  st.pointDone = [&](int, const SpatialValues&, const std::vector<double>& bins) {
    spatialBins = bins;
    for (int b = 0; b < kSpatialBins; ++b) data.rows[b][0] = float(bins[size_t(b)]);
    // Points 51, 102, 153 and so on take this way: the redraw replaces the curves piled up so far,
    // and the point gets no pale curve of its own.
    if (++spatialCurvesShown % 51 == 0) {
      g.Redraw();
      return;
    }
    GraphContext c = MakeGraphContext(g);
    SpatialGraphData d = SpatialData(c);
    d.axes = false;
    d.colour = QColor(channel(), channel(), channel());
    OnCanvas(c, [&](QPainter& p, const QRect& area, const QRectF& plot) {
      d.plot = plot;
      PaintSpatialGraph(p, area, d);
    });
    // Brings the new curve to the screen without a Redraw, which would paint the whole graph again
    // and lose the curves laid over it.
    g.drawing.UpdateControl();
  };
  auto lastShown = std::chrono::steady_clock::now();
  auto columnDone = [&](int) {
    const auto now = std::chrono::steady_clock::now();
    // lastShown starts at the beginning of the run, so the first redraw of the model also waits
    // 400 ms. The steady clock is not disturbed by changes of the system time.
    if (!redrawCanvas || now - lastShown < std::chrono::milliseconds(400)) return;
    redrawCanvas();
    lastShown = now;
  };
  SpatialResult r;
  program_.Feedback().Status("Calculating Response...", "");
  const int done = CalcGridSpatialResponse(rays, TheGrid, st, program_.Feedback(), &r, columnDone);
  program_.Feedback().Status(nullptr, "");
  // Esc has done its work: left standing, it would stop the redraws below
  // (the grid's drawing reads it) and the next run.
  program_.Feedback().ClearStop();
  // Zero still fills the graph data from the result although the method then returns false; only a
  // negative answer leaves the data as the live drawing left it.
  if (done >= 0) {
    // The graph data: the last point's arrival energy per time bin, and over
    // all points the energy and the number of arrivals.
    for (int b = 0; b < kSpatialBins; ++b) {
      data.rows[b][0] = float(r.lastPointEnergy[size_t(b)]);
      // The totals of energy and arrivals share column 1 and start 100 rows apart, so they stay
      // separate only while kSpatialBins is at most 100.
      data.rows[100 + b][1] = float(r.binEnergy[size_t(b)]);
      data.rows[200 + b][1] = float(r.binArrivals[size_t(b)]);
    }
    spatialBins = r.lastPointEnergy;
  }
  // The grid now holds the five results under their names: its page lists
  // them for the user to choose from.
  if (TheGrid.hooks) TheGrid.hooks->InfoChanged();
  g.SetGraphExtents();
  if (redrawCanvas) redrawCanvas();
  // The panels show what the run changed: the Rays page's level list the
  // absolute levels the response worked on.
  program_.CalculationEnded();
  return done > 0;
}

// For the first two methods a new band or level range changes only what is drawn, so a redraw is
// enough. The distributed response reads the band when it is run again, hence the early return.
void AcousticResponsePage::FrequencyChanged() {
  if (ComboBoxResponseMethod->currentIndex() >= 2) return;
  TheRayStore().results.band = std::max(0, ComboBoxFrequency->currentIndex());
  results_.Graph().form.rangeIndex = ComboBoxRange->currentIndex();
  results_.Graph().Redraw();
}

// Turns the edit into a ray index: empty gives -1 for none, a number below -1 gives 0, and one
// past the end gives the last ray. With 4 rays stored, 9 becomes 3; with an empty store the answer
// is -1 whatever is typed.
int AcousticResponsePage::TypedRay() {
  const QString typed = EditResponseRay->text().trimmed();
  int index = typed.isEmpty() ? -1 : int(std::lround(ReadControlNumber(EditResponseRay)));
  if (index < -1) index = 0;
  return std::min(index, TheRayStore().GetCount() - 1);
}

// Makes the typed ray the store's selected one, rewrites the edit to the index really taken,
// redraws graph and model, and lists the ray's figures in the small memo.
void AcousticResponsePage::SelectTypedRay() {
  RayManagementClass& rays = TheRayStore();
  const QString typed = EditResponseRay->text().trimmed();
  const int index = TypedRay();
  rays.selectedRay = index;
  if (index < 0)
    EditResponseRay->clear();
  else if (typed != QString::number(index))
    EditResponseRay->setText(QString::number(index));
  // Cleared before the checks below, so that an early return does not leave another ray's figures
  // standing.
  MemoResponseRay->clear();
  results_.Graph().Redraw();
  if (redrawCanvas) redrawCanvas();  // the picked ray highlighted on the model
  if (!rays.IsValidRay(index)) return;
  const RayRecord& ray = rays.Ray(index);
  if (!rays.IsValidNode(ray.endNode - 1)) return;
  // The figures shown are those of the node before endNode, the one checked just above.
  const RayNode& node = rays.Node(ray.endNode - 1);
  char text[160];
  // Node times are in milliseconds, so 100 ms at 343 m/s gives 100 * 343 * 0.001 = 34.3 m.
  std::snprintf(text, sizeof text, "Reflections: %d\nDistance: %.1fm\nDelay: %.1fms\nLevel: %.1fdB", ray.lastNode,
                double(node.time) * rays.results.speedOfSound * 0.001, double(node.time),
                double(node.GetReflectedLevel()));
  MemoResponseRay->setPlainText(text);
}

// Steps the time by 0.1 s for the estimate, going down no further than 0.10, and the selected ray
// by one for the other methods.
void AcousticResponsePage::Spin(int step) {
  if (ComboBoxResponseMethod->currentIndex() == 0) {
    const float t = ReadControlNumber(EditResponseTime) + 0.1f * float(step);
    SetControlNumber(EditResponseTime, "%0.2f", step < 0 ? std::max(0.1f, t) : t);
    return;
  }
  const int selected = TheRayStore().selectedRay;
  // With no ray selected (-1), a step up or down gives ray 0. A step down from ray 0 writes -1,
  // which SelectTypedRay takes as none and clears; a step past the last ray is brought back to it.
  EditResponseRay->setText(QString::number(selected < 0 && step < 0 ? 0 : selected + step));
  SelectTypedRay();
}

// Picks only while the histogram is up with results, so callers need not test which graph is
// shown. The tolerance is 2 percent of the larger extent: 1000 ms by 60 dB gives 20. Where no ray
// is found the edit is emptied, which drops the selection.
void AcousticResponsePage::PickAt(float timeMs, float level) {
  ThermalAnalysisClass& e = Engine();
  if (e.graphCode != kGraphHistogram || e.resultState == 0) return;
  const GraphExtents& x = results_.Graph().Extents();
  const float tolerance = std::max(x.maxX - x.minX, x.maxY - x.minY) * 0.02f;
  const int ray = PickRayAt(TheRayStore(), timeMs, level, tolerance);
  EditResponseRay->setText(ray < 0 ? QString() : QString::number(ray));
  SelectTypedRay();
}

// Turns a pixel into time and level by interpolating between the screen positions of the two
// corners of the extents, so it holds for a zoomed view too.
void AcousticResponsePage::PickAtPixel(int x, int y) {
  Graph3DClass& d = results_.Graph().drawing;
  float a[2], b[2];
  d.ModelToScreen(a, d.view.modelMin.x, d.view.modelMin.y, 0.0f);
  d.ModelToScreen(b, d.view.modelMax.x, d.view.modelMax.y, 0.0f);
  // A plot less than a pixel wide or high would make the divisions below meaningless.
  if (std::abs(b[0] - a[0]) < 1.0f || std::abs(b[1] - a[1]) < 1.0f) return;
  // With the plot from pixel 50 to 450 over 0 to 1500 ms, pixel 150 gives 100 / 400 * 1500 = 375
  // ms.
  const float t = d.view.modelMin.x + (float(x) - a[0]) / (b[0] - a[0]) * (d.view.modelMax.x - d.view.modelMin.x);
  // Where screen y runs downwards both differences are negative inside the plot, so their quotient
  // still grows with the level.
  const float l = d.view.modelMin.y + (float(y) - a[1]) / (b[1] - a[1]) * (d.view.modelMax.y - d.view.modelMin.y);
  PickAt(t, l);
}

void AcousticResponsePage::PaintHistogram(GraphContext& c) {
  HistogramGraphData d;
  // The paint data points at the page's histogram and at the store instead of copying them, and is
  // used within this call only.
  d.histogram = &histogram;
  d.store = &TheRayStore();
  d.timeMs = c.d.view.modelMax.x;
  d.floorDb = c.d.view.modelMin.y;
  d.relative = TheRayStore().results.levelReference != 0;
  d.printing = c.Printing();
  OnCanvas(c, [&](QPainter& p, const QRect& area, const QRectF& plot) {
    d.plot = plot;
    PaintHistogramGraph(p, area, d);
  });
}

DecayGraphData AcousticResponsePage::DecayData(GraphContext& c) {
  DecayGraphData d;
  // State 0 is what PageShown leaves before a run, and the painter then gets no estimate.
  d.estimate = c.engine.resultState > 0 ? &estimate : nullptr;
  d.band = std::max(0, ComboBoxFrequency->currentIndex());
  d.floorDb = c.d.view.modelMin.y;
  d.timeRangeMs = c.d.view.modelMax.x;
  d.points = TheRayStore().reflectionCount / 9;  // as the report's "Number of Points:"
  d.depth = program_.Analysis().GetMaxReflections();
  d.printing = c.Printing();
  d.colourSeed = TheRayStore().colourSeed;
  return d;
}

void AcousticResponsePage::PaintDecay(GraphContext& c) {
  // Alt held while the graph is drawn gives the bands new colours.
  if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier)) ReseedSurfaceColours(TheRayStore());
  // Collected after the reseeding, because DecayData copies the colour seed and would otherwise
  // draw once more in the old colours.
  DecayGraphData d = DecayData(c);
  OnCanvas(c, [&](QPainter& p, const QRect& area, const QRectF& plot) {
    d.plot = plot;
    PaintDecayGraph(p, area, d);
  });
}

// Serves both the full graph of PaintSpatial and the pale curves of the running
// DistributedResponse, which changes the axes flag and the colour in its own copy.
SpatialGraphData AcousticResponsePage::SpatialData(GraphContext& c) {
  SpatialGraphData d;
  d.binEnergy = spatialBins;
  d.timeMs = c.d.view.modelMax.x;
  d.floorDb = c.d.view.modelMin.y;
  d.points = TheRayStore().reflectionCount / 9;
  d.reflections = program_.Analysis().GetMaxReflections();
  d.printing = c.Printing();
  d.band = std::clamp(int(TheRayStore().results.band), 0, kOctaveBands - 1);
  d.colourSeed = TheRayStore().colourSeed;
  return d;
}

void AcousticResponsePage::PaintSpatial(GraphContext& c) {
  SpatialGraphData d = SpatialData(c);
  OnCanvas(c, [&](QPainter& p, const QRect& area, const QRectF& plot) {
    d.plot = plot;
    PaintSpatialGraph(p, area, d);
  });
}

// --- The parts.

namespace {
// The window's closing lets the picked ray go, so that the model view no
// longer highlights it.
class ReleaseRayOnClose : public QObject {
 public:
  ReleaseRayOnClose(QObject* parent, std::function<void()> redraw) : QObject(parent), redraw_(std::move(redraw)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close && TheRayStore().selectedRay >= 0) {
      // Only the store's selection goes. The ray edit keeps its text, from which PageShown selects
      // the ray again.
      TheRayStore().selectedRay = -1;
      if (redraw_) redraw_();
    }
    // Passed on to the base class, so the window goes on to handle its closing as usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> redraw_;
};
}  // namespace

AcousticPages::AcousticPages(ProgramInterface& program, ResultsParts& results) {
  // Made first, because the response page keeps a reference to it for the derived curve.
  reverb_ = new ReverberationPage(program, results);
  response_ = new AcousticResponsePage(program, results, *reverb_);
  results.Window().SetPage(kPageReverberation, reverb_, reverb_);
  results.Window().SetPage(kPageAcoustic, response_, response_);
  // The report memos (the response page has a second one for the picked ray).
  results.Window().SetMemo(kPageReverberation, reverb_->MemoReverb);
  results.Window().SetMemo(kPageAcoustic, response_->MemoResponse);
  ResultsGraph& g = results.Graph();
  // The painters, the close filter's callback and the mouse handlers below capture this object, so
  // it has to live for as long as the window can draw or take events.
  g.SetPainter(kGraphReverb, [this](GraphContext& c) { reverb_->Paint(c); });
  g.SetPainter(kGraphHistogram, [this](GraphContext& c) { response_->PaintHistogram(c); });
  g.SetPainter(kGraphDecay, [this](GraphContext& c) { response_->PaintDecay(c); });
  g.SetPainter(kGraphSpatial, [this](GraphContext& c) { response_->PaintSpatial(c); });
  // The window is the filter's parent and deletes it. The callback looks up redrawCanvas when it
  // is called, so it works although that is set only after this constructor.
  results.Window().installEventFilter(new ReleaseRayOnClose(&results.Window(), [this] {
    if (response_->redrawCanvas) response_->redrawCanvas();
  }));
  // A left click or drag in the histogram picks the nearest ray; the
  // window's own handling of the mouse comes first.
  DrawingImage* image = results.Window().ImageGraph;
  // The handler already in place is copied and called first by the new one; it may be empty, hence
  // the test before the call.
  auto down = image->onMouseDown;
  image->onMouseDown = [this, down](Qt::MouseButton b, Qt::KeyboardModifiers k, int x, int y) {
    if (down) down(b, k, x, y);
    // No test for the graph is needed here, since PickAt ignores clicks unless the histogram is
    // shown.
    if (b == Qt::LeftButton) response_->PickAtPixel(x, y);
  };
  auto move = image->onMouseMove;
  image->onMouseMove = [this, move](Qt::MouseButtons b, Qt::KeyboardModifiers k, int x, int y) {
    if (move) move(b, k, x, y);
    if (b & Qt::LeftButton) response_->PickAtPixel(x, y);
  };
}

// Builds the pages, connects them to the model view and binds the two commands that show them. The
// caller owns the returned object; the commands and the redraw keep plain pointers to results and
// window, which must outlive them.
std::unique_ptr<AcousticPages> InstallAcousticPages(ProgramInterface& program, WindowInterface& window,
                                                    CommandSet& commands, ResultsParts& results) {
  auto pages = std::make_unique<AcousticPages>(program, results);
  WindowInterface* w = &window;
  // The page tests redrawCanvas before each call, so it also works without a model view to redraw.
  pages->Response().redrawCanvas = [w] { w->RedrawCanvas(); };
  ResultsParts* r = &results;
  commands.Bind(cmd::kReverberationTime, [r](int) { return Recorded(r->ShowResults(kPageReverberation)); });
  commands.Bind(cmd::kAcousticResponse, [r](int) { return Recorded(r->ShowResults(kPageAcoustic)); });
  return pages;
}

}  // namespace olx::app
