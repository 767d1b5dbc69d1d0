/*
 * Sets up the program and its main window for GUI tests, answers the dialogs they open and plays
 * the user's mouse, keyboard and drops. The program-wide objects are reset in a base class
 * constructor, so this happens before the fixture's own program is built; SetUp then starts that
 * program, builds the window on it and puts the recording message boxes in place. Commands go
 * through the program's dispatcher, while clicks and drops are sent as Qt events. A modal dialog
 * blocks the call that opens it, so its answer is queued beforehand or from its show event and
 * runs inside the dialog's event loop.
 */
#include "app/window/tests/main_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>

#include <filesystem>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/legend.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/thermal/thermal_engine.h"
#include "app/command_line.h"
#include "app/project_options.h"
#include "app/window/preferences_dialog.h"
#include "app/window_settings.h"
#include "canvas/canvas3d.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/draw3d.h"
#include "common/evaluator.h"
#include "common/file_dialog.h"
#include "common/length_units.h"
#include "common/program_paths.h"
#include "common/sun_position.h"
#include "common/widgets/text_prompt.h"
#include "common/wind_rose.h"
#include "exchange/povray_export.h"
#include "exchange/radiance_settings.h"
#include "exchange/vrml_settings.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

namespace olx::app::test_support {

namespace {

// Counts each test's end, whatever its fixture.
struct CountEndedTests : ::testing::EmptyTestEventListener {
  // googletest calls this after the test's TearDown and after its fixture is destroyed, so a
  // waiter started by the test counts as current until then.
  void OnTestEnd(const ::testing::TestInfo&) override { ++EndedTests(); }
};

// The constant exists for its initialiser, which runs before main and so before the first test.
// googletest owns the appended listener and deletes it.
[[maybe_unused]] const bool kCountingEndedTests = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CountEndedTests);
  return true;
}();

}  // namespace

int& EndedTests() {
  // A static inside the function is set up on the first call, so the count does not depend on the
  // order in which the files' statics are initialised.
  static int ended = 0;
  return ended;
}

// Each box is recorded before its answer is chosen. With `answers` {2} and `answer` 1, the first
// box gets 2 and the later ones 1. An `answer` of 0 counts as set; only a negative one falls
// through to the Escape result. The layout must have at least one button, as the first caption is
// read.
int RecordingBoxes::Present(const std::string& title, const std::string& text, const ButtonLayout& buttons, int) {
  asked.push_back(title + "|" + text);
  shown.push_back(text);
  captions.push_back(buttons.buttons[0].caption);
  if (!answers.empty()) {
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  return answer >= 0 ? answer : buttons.escapeResult;
}

// The tick and the button come from separate lists: `ticks` {true} ticks the first such box and
// leaves the next unticked, whatever `answers` holds. The box then goes through Present, so it is
// recorded there like an ordinary one.
int RecordingBoxes::PresentWithDontShow(const std::string& title, const std::string& text,
                                        const ButtonLayout& buttons, int kind, bool& checked) {
  ++dontShowBoxes;
  checked = false;
  if (!ticks.empty()) {
    checked = ticks.front();
    ticks.erase(ticks.begin());
  }
  return Present(title, text, buttons, kind);
}

// The search is case-sensitive and runs over "title|text", so a part may include the bar between
// them. An empty part is found as soon as one box has been recorded.
bool RecordingBoxes::Saw(const std::string& part) const {
  for (const std::string& a : asked)
    if (a.find(part) != std::string::npos) return true;
  return false;
}

std::string SamplePath(const std::string& name) {
  return olx::testing::SourceDir() + "/data/samples/" + name + ".olx";
}

AsAFreshProcess::AsAFreshProcess() {
  olx::testing::EmptyTestFolder();
  TheGrid = BaseGridClass();
  TheModelLegend = LegendClass();
  TheColourScale = ColourScaleSettings();
  SunPosition = SunPositionClass();
  GlobalLengthUnits = LengthUnits();
  GlobalEvaluator = ExpressionEvaluator();
  TheSunPathDiagram() = SunPathDiagram();
  TheSubdivisionSettings() = SubdivisionSettings();
  TheWindRose() = WindRose();
  ThePartLChoices() = PartLChoices();
  TheNatHersChoices() = NatHersChoices();
  TheRadianceSettings() = RadianceExportSettings();
  olx::exchange::ThePovRaySettings() = olx::exchange::PovRayExportSettings();
  olx::exchange::TheVrmlSettings() = olx::exchange::VrmlExportSettings();
  // The thermal results pages' view (loads or factors, comfort model and
  // discomfort measure, the graph shown, its scale and its lock, the zone,
  // the period, the resource) is kept by the program-wide engine from one
  // model to the next, as the pages show it: a test starts from the
  // program's own, not from the one an earlier test chose.
  ThermalAnalysisClass& engine = TheThermalEngine();
  // A newly made engine supplies the starting values, and only the fields listed are copied.
  // Whatever else the shared engine holds stays as an earlier test left it, so a new field that
  // the pages keep between models has to be added to this list.
  const ThermalAnalysisClass fresh;
  engine.gainsDisplay = fresh.gainsDisplay;
  engine.comfortModel = fresh.comfortModel;
  engine.thermalOptions = fresh.thermalOptions;
  engine.graphCode = fresh.graphCode;
  engine.storedGraphCode = fresh.storedGraphCode;
  engine.storedDiscomfort = fresh.storedDiscomfort;
  engine.resultState = fresh.resultState;
  engine.scaleLock = fresh.scaleLock;
  engine.graphMaximum = fresh.graphMaximum;
  engine.graphMinimum = fresh.graphMinimum;
  engine.selectedZone = fresh.selectedZone;
  engine.startDay = fresh.startDay;
  engine.endDay = fresh.endDay;
  engine.resourceLabel = fresh.resourceLabel;
  engine.resourceIndex = fresh.resourceIndex;
  engine.resourceIsElectricity = fresh.resourceIsElectricity;
  // The graph may not have been made yet. An existing one is emptied in place, so a pointer to it
  // stays good.
  if (engine.graph) engine.graph->Clear();
}

// Members are built in the order they are declared, so `program` must stay ahead of `files`, which
// takes its library, schedules and analysis. They are destroyed in reverse, which takes the window
// down before the boxes, files and program it works with.
MainWindowTest::MainWindowTest()
    : files(program.Library(), program.Schedules(), program.Analysis(), DefaultLibraryPath(SharedDataFolder())) {}

void MainWindowTest::SetUp() {
  olx::testing::ClearStoredSettings();
  program.SetModelFiles(&files);
  StartupSettings startup = program.Start(false);
  window = std::make_unique<MainWindow>(program, startup);
  // Boxes are recorded from here on; one shown by Start or by the window's constructor does not
  // reach `boxes`.
  program.Messages().SetPresenter(&boxes);
  // Random rays from a seed, so that a run that fails can be repeated (a
  // test may give its own).
  if (auto* acoustics = window->Part<AcousticsParts>()) acoustics->seed = kRaySeed;
  // The pages' response keeps a seed of its own beside the one in AcousticsParts, so both are set.
  // A part the window does not have is passed over.
  if (auto* pages = window->Part<AcousticPages>()) pages->Response().seed = kRaySeed;
}

void MainWindowTest::TearDown() {
  // Destroying the answerer takes it off the application's event filters and cancels an answer it
  // still has queued, so nothing types into a prompt during the close.
  promptAnswerer.reset();
  program.Model().remoteCommand = 0;
  // The modified mark has to go before the window closes, or closing could ask about saving.
  program.Model().SetModified(0);
  // Keys a test pressed with Ctrl leave Ctrl held as far as the application
  // knows; the next start-up would then ask for its files afresh.
  if (window) QTest::keyRelease(window.get(), Qt::Key_Control);
  if (window) window->close();
  SetFileDialogFunction({});  // a test's answers end with it
}

// A failed ASSERT in a helper leaves only that helper: the calling test goes on unless it checks
// for the failure itself.
void MainWindowTest::ShowWindow(int width, int height) {
  window->resize(width, height);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

void MainWindowTest::OpenSample(const std::string& name) {
  ASSERT_TRUE(program.OpenModelFile(SamplePath(name))) << name;
}

void MainWindowTest::ChangePreferences(const std::function<void(PreferencesDialog&)>& choose) {
  QAction* item = window->ActionFor(cmd::kPreferences);
  ASSERT_NE(item, nullptr);
  bool seen = false;
  // Queued before the item is triggered, because trigger() does not return until the modal dialog
  // is closed. The timer fires in the dialog's loop, while the locals it refers to are still
  // alive.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    choose(*d);
    // The button is found by its caption, mnemonic mark included. If none matches, or OK leaves
    // the dialog open, the reject below closes it, so that trigger() can return.
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == "&OK") b->click();
    if (d->isVisible()) d->reject();
  });
  item->trigger();
  ASSERT_TRUE(seen);
}

std::string MainWindowTest::StartWithSampleCopy(const std::string& name, const std::string& copy) {
  const std::string path = olx::testing::TestFolder() + "/" + copy;
  std::filesystem::copy_file(SamplePath(name), path, std::filesystem::copy_options::overwrite_existing);
  // EXPECT is used here because ASSERT returns without a value and so works only in void
  // functions.
  EXPECT_EQ(program.RunCommandLine(JoinArguments({path}), [](int, int) {}), 1) << path;
  return path;
}

void MainWindowTest::UseNewModelView() {
  // A newly made drawing class supplies the values a new model's view starts with, so no angles
  // are written out here.
  const Draw3DClass fresh;
  ViewRecord& v = window->Canvas().canvas.view;
  v.azimuth = fresh.view.azimuth;
  v.tilt = fresh.view.tilt;
  v.eyeDistance = fresh.view.eyeDistance;
  v.fillFactor = fresh.view.fillFactor;
  // The kind sent is the one already set: the command is run to work the view out again from the
  // new angles and distance.
  ASSERT_EQ(Do(cmd::kViewKind, v.kind), 1);
}

void MainWindowTest::CellGridOverTheModel() {
  // The box starts inside out, so that the first node sets both corners. The model needs at least
  // one node; without any, the line counts below come out negative.
  Vector3D lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < M().nodes.Count(); ++i) {
    const Vector3D p = M().nodes[i].position;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // These are counts of lines, not cells. A model 4000 wide gets 4 + 4 = 8 lines, from 1500 before
  // it to 1500 past it. The division drops the fraction, so a width of 4500 also gets 8 lines and
  // the far margin shrinks to 1000.
  const int nx = int((hi.x - lo.x) / 1000) + 4, ny = int((hi.y - lo.y) / 1000) + 4, nz = int((hi.z - lo.z) / 500) + 4;
  ASSERT_EQ(TheGrid.Resize(nx, ny, nz), 1);
  for (int i = 0; i < nx; ++i) TheGrid.Lines(0)[size_t(i)].position = lo.x - 1500 + 1000.0f * i;
  for (int i = 0; i < ny; ++i) TheGrid.Lines(1)[size_t(i)].position = lo.y - 1500 + 1000.0f * i;
  // The lines start half a step below the lowest node, so that level falls in the middle of the
  // first cell and not on a line. A height of 2500 gets 9 lines, the last 1250 above the model.
  for (int i = 0; i < nz; ++i) TheGrid.Lines(2)[size_t(i)].position = lo.z - 250 + 500.0f * i;
}

int MainWindowTest::SelectSouthWindow() {
  Model3DClass& m = program.Model();
  int south = -1;
  // Starting from 0 leaves out windows that face north, straight up or due east or west. With
  // normals of y 0.7, -0.5 and -1 the third window is taken; on a tie the first one stays.
  float lowest = 0.0f;
  for (int k = 0; k < m.GetObjectCount(); ++k)
    if (m.objects[k].type == kWindow && m.objects[k].normal.y < lowest) lowest = m.objects[k].normal.y, south = k;
  if (south < 0) return -1;
  m.SelectObject(south, 0);
  m.selectedCount = 1;
  m.currentObject = south;
  return south;
}

int MainWindowTest::Do(int command, int argument) { return program.Dispatcher().DoCommand(command, argument); }

namespace {

// Answers the program's text prompt once it is up, as a user would: types
// the answer into it and presses OK (or Cancel).
class PromptAnswerer : public QObject {
 public:
  // The test is held by reference and its answers are read when a prompt comes up, so `typed`,
  // `typedFor` and `keepOffered` can be changed after AnswerPrompts. Only `emptyCancels` is fixed
  // here.
  PromptAnswerer(MainWindowTest& test, bool emptyCancels) : test_(test), emptyCancels_(emptyCancels) {}

 protected:
  // Installed on the application, this sees the events of all its widgets, so it first narrows
  // them down to the show event of the program's own text prompt.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* d = qobject_cast<QInputDialog*>(watched);
    if (event->type() != QEvent::Show || !d || d->objectName() != kTextPromptName || d->property("answered").toBool())
      return false;
    // A dialog can be shown more than once; the mark makes sure it is answered a single time.
    d->setProperty("answered", true);
    QPointer<QInputDialog> dialog(d);
    // The answer waits for the next turn of the event loop, since the dialog is still being shown
    // at this point. The guarded pointer covers a dialog deleted in the meantime.
    QTimer::singleShot(0, this, [this, dialog] {
      if (!dialog) return;
      const std::string title = dialog->windowTitle().toLatin1().toStdString();
      const std::string offered = dialog->textValue().toLatin1().toStdString();
      // Recorded before the answer is chosen, so a cancelled prompt is in the list too.
      test_.prompts.push_back(title + "|" + dialog->labelText().toLatin1().toStdString() + "|" + offered);
      std::string answer = test_.typed;
      // An entry for the title comes first, then the offered text, then `typed`. Cancelling
      // belongs to the last case alone: an empty entry in `typedFor` empties the field and accepts
      // the prompt.
      if (auto it = test_.typedFor.find(title); it != test_.typedFor.end()) answer = it->second;
      else if (test_.keepOffered) answer = offered;
      else if (emptyCancels_ && answer.empty()) return dialog->reject();
      auto* edit = dialog->findChild<QLineEdit*>();
      if (edit) {
        // Selecting everything lets the first key replace the offered text. An empty answer
        // presses no key, so the field has to be cleared separately.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(answer.c_str()));
        if (answer.empty()) edit->clear();
        // Typed before the window system made the prompt the active window,
        // the keys can go to the shortcuts of the window under it.
        if (dialog->textValue() != QString::fromLatin1(answer.c_str())) edit->setText(QString::fromLatin1(answer.c_str()));
      } else {
        // A prompt without a line edit has nowhere to type, so its text is set directly.
        dialog->setTextValue(QString::fromLatin1(answer.c_str()));
      }
      dialog->accept();
    });
    // The event is passed on, as the dialog still has to handle its own showing.
    return false;
  }

 private:
  MainWindowTest& test_;
  bool emptyCancels_;
};

}  // namespace

void MainWindowTest::AnswerPrompts(bool emptyCancels) {
  // A second call replaces the earlier answerer, and Qt drops a destroyed filter by itself, so one
  // answerer at most is at work.
  promptAnswerer = std::make_unique<PromptAnswerer>(*this, emptyCancels);
  qApp->installEventFilter(promptAnswerer.get());
}

void MainWindowTest::ShowPlan(const Vector3D& min, const Vector3D& max) {
  Canvas3DClass& c = window->Canvas().canvas;
  // The box must be in the view before the command runs, as the command fits the plan to it.
  c.view.modelMin = min;
  c.view.modelMax = max;
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
  QApplication::processEvents();
}

void MainWindowTest::DrawByClicks(std::initializer_list<Vector3D> points) {
  // Each point is turned into a pixel only when its turn comes, so a view that moved after an
  // earlier click is allowed for.
  for (const Vector3D& p : points) ClickAt(p);
  QTest::keyClick(window->View(), Qt::Key_Escape);
  QApplication::processEvents();
}

QPoint MainWindowTest::Pixel(const Vector3D& p) {
  float s[2];
  window->Canvas().canvas.ModelToScreen(s, p.x, p.y, p.z);
  // Rounding to the nearest pixel keeps the click within half a pixel of the point on each axis;
  // cutting off would turn 99.6 into 99.
  return QPoint(int(std::lround(s[0])), int(std::lround(s[1])));
}

void MainWindowTest::ClickAt(const Vector3D& p) {
  QWidget* view = window->View();
  const QPoint at = Pixel(p);
  auto send = [view, at](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };
  // The move comes first, so the view has the mouse at the point before the button goes down. The
  // held buttons are those after each event, as Qt reports them: left on the press, none on the
  // release.
  send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
}

// Naming the vector type makes the call reach the overload for several files and not this one
// again.
void MainWindowTest::DropOnWindow(const std::string& path) { DropOnWindow(std::vector<std::string>{path}); }

bool MainWindowTest::DropOnWindow(const std::vector<std::string>& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The drop is sent even when the drag was refused, so a test of a refused file has to look at
  // the returned value as well.
  QApplication::sendEvent(window.get(), &drop);
  return enter.isAccepted();
}

void MainWindowTest::SelectOnly(int object) {
  M().SelectObject(-1, 0);
  // The emptied selection is committed on its own first, so the window's editing takes in the
  // deselection before the new object is picked.
  window->Editing().CommitSelection(0);
  M().SelectObject(object, 0);
  window->Editing().CommitSelection(0);
}

int MainWindowTest::AddObject(int type, int32_t flags, std::initializer_list<Vector3D> points) {
  const int o = M().AddObject(type, flags);
  int k = 0;
  for (const Vector3D& p : points) M().AddObjectNode(o, k++, p.x, p.y, p.z);
  // The geometry is worked out from the nodes, so this comes after the last of them.
  M().UpdateObjectGeometry(o);
  return o;
}

int MainWindowTest::AddBoxRoom(float L, float W, float H) {
  // The corner order decides which way a surface faces. All six run clockwise as seen from inside
  // the room, and reversing one would turn it the other way from its neighbours.
  AddObject(kFloor, kObjSurface | kObjClosed, {{0, 0, 0}, {0, W, 0}, {L, W, 0}, {L, 0, 0}});
  AddObject(kRoof, kObjSurface | kObjClosed, {{0, 0, H}, {L, 0, H}, {L, W, H}, {0, W, H}});
  AddObject(kWall, kObjSurface | kObjClosed, {{0, 0, 0}, {L, 0, 0}, {L, 0, H}, {0, 0, H}});
  AddObject(kWall, kObjSurface | kObjClosed, {{L, W, 0}, {0, W, 0}, {0, W, H}, {L, W, H}});
  AddObject(kWall, kObjSurface | kObjClosed, {{0, W, 0}, {0, 0, 0}, {0, 0, H}, {0, W, H}});
  // This wall must stay the last one added, because its index is the one callers get.
  return AddObject(kWall, kObjSurface | kObjClosed, {{L, 0, 0}, {L, W, 0}, {L, W, H}, {L, 0, H}});
}

}  // namespace olx::app::test_support
