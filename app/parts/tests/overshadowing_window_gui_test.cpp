// The overshadowing window and the subdivision and surface shading dialogs
// reached from the main program: "Sun-Path Diagram..." shows the diagram of
// the sample house's south window, which follows the selection; the
// surface shading dialog of its shading button computes the window's sky
// grid; "Sensor Points..." keeps the subdivision settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

#include "analysis/solar/object_shading.h"
#include "analysis/solar/overshadowing.h"
#include "analysis/solar/shading_settings.h"
#include "analysis/solar/shadow_projection.h"
#include "analysis/solar/ui/shading_dialogs.h"
#include "analysis/thermal/thermal_records.h"
#include "commands/command_ids.h"
#include "analysis/solar/sun_path_diagram.h"
#include "analysis/solar/sun_path_drawing.h"
#include "analysis/solar/ui/overshadowing_window.h"
#include "commands/command_dispatcher.h"
#include "app/command_line.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/file_drop.h"
#include "app/window/main_window.h"
#include "commands/file_types.h"
#include "app/window/message_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "analysis/solar/ui/overshadowing_parts.h"
#include "common/orielux_settings_keys.h"
#include "common/program_paths.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// Accepts the first shown dialog of that name once the event loop runs.
void AcceptDialogSoon(const char* name, std::function<void(QDialog*)> edit = {}) {
  QTimer::singleShot(0, [name, edit] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == name && d->isVisible()) {
        if (edit) edit(d);
        d->accept();
      }
  });
}

struct SunPathWindowTest : MainWindowTest {
  int southWindow = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    StartWithSampleCopy("small_house");
    southWindow = SelectSouthWindow();
    ASSERT_GE(southWindow, 0);
  }
};

}  // namespace

TEST_F(SunPathWindowTest, TheCommandShowsTheDiagramOfTheSelectedWindow) {
  EXPECT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Pass().shownObject, southWindow);
  EXPECT_TRUE(TheSunPathDiagram().flags & kSunPathOrientation);
  // Facing south: the orientation is near 180 degrees.
  EXPECT_NEAR(std::fabs(TheSunPathDiagram().orientation), 3.14159f, 0.5f);
  // A second command shows the same window.
  EXPECT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  EXPECT_EQ(window->findChildren<OvershadowingWindow*>().size(), 1);
  // Nothing selected: the window shows no object.
  program.Model().selectedCount = 0;
  program.Model().UpdateInterface(288);
  EXPECT_EQ(w->Pass().shownObject, -1);
}

TEST_F(SunPathWindowTest, ShadingButtonOpensTheSurfaceShadingDialogAndCalculates) {
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  AcceptDialogSoon("DlgShading", [](QDialog* d) {
    d->findChild<QLineEdit*>("EditAzimuth")->setText("10");
    d->findChild<QLineEdit*>("EditAltitude")->setText("10");
    ShadingMaskAccuracy() = -1.0f;
  });
  ShadingMaskAccuracy() = -1.0f;
  w->findChild<QToolButton*>("SpeedButtonShading")->click();
  const SunPathDiagram& d = TheSunPathDiagram();
  EXPECT_EQ(d.columns, 36);
  EXPECT_EQ(d.rows, 9);
  EXPECT_TRUE(d.flags & kSunPathCalculated);
  EXPECT_EQ(d.gridObject, southWindow);
  EXPECT_GT(d.verticalSkyComponent, 0.0f);
  EXPECT_LE(d.verticalSkyComponent, 39.7f);
  // The status line tells how long it took.
  EXPECT_EQ(window->PanelText(2).rfind("Calculation complete (", 0), 0u) << window->PanelText(2);
}

// With two objects selected the button says it can shade one object only,
// and the diagram drops the result of the surface shown before.
TEST_F(SunPathWindowTest, ShadingOfSeveralObjectsIsRefusedAndTheOldResultGoes) {
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  ShadingMaskAccuracy() = -1.0f;
  ASSERT_EQ(w->CalculateShading(false), 1);
  SunPathDiagram& d = TheSunPathDiagram();
  ASSERT_TRUE(d.flags & kSunPathCalculated);
  Model3DClass& m = program.Model();
  const int other = southWindow == 0 ? 1 : 0;
  m.SetObjectSelection(other, kSelected);
  m.selectedCount = 2;
  boxes.shown.clear();
  EXPECT_EQ(w->CalculateShading(false), 0);
  EXPECT_FALSE(d.flags & kSunPathCalculated);
  EXPECT_EQ(d.gridObject, -1);
  for (const auto& row : d.skyGrid)
    for (int cell : row) ASSERT_EQ(cell, 0);
  EXPECT_EQ(window->PanelText(2), "ERROR: Can only generate shading for single objects.");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Select a single surface to calculate its shading.");
}

// The box that says so belongs to the overshadowing window, not to the main
// window: a window manager keeps a dialog's owner just under it, so the main
// window came over the diagram until OK.
TEST_F(SunPathWindowTest, TheSingleSurfaceMessageBelongsToTheOvershadowingWindow) {
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  Model3DClass& m = program.Model();
  m.SetObjectSelection(southWindow == 0 ? 1 : 0, kSelected);
  m.selectedCount = 2;
  MessageDialogPresenter form(window.get());
  program.Messages().SetPresenter(&form);
  bool seen = false;
  QWidget* owner = nullptr;
  QString text;
  QTimer look;
  int looks = 0;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      if (++looks > 400) look.stop();  // never waits for a person
      return;
    }
    look.stop();
    seen = true;
    owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    for (QLabel* label : dialog->findChildren<QLabel*>()) text += label->text();
    dialog->reject();
  });
  look.start(50);
  w->findChild<QToolButton*>("SpeedButtonShading")->click();
  look.stop();
  program.Messages().SetPresenter(&boxes);
  ASSERT_TRUE(seen) << "no message was shown";
  EXPECT_EQ(text.toStdString(), "Select a single surface to calculate its shading.");
  EXPECT_EQ(owner, w) << "the box belongs to " << (owner ? owner->objectName().toStdString() : "nothing");
}

TEST_F(SunPathWindowTest, SubdivisionDialogKeepsItsSettings) {
  const SubdivisionSettings before = TheSubdivisionSettings();
  AcceptDialogSoon("DlgSubdivisions", [](QDialog* d) { d->findChild<QLineEdit*>("EditSubdivideX")->setText("750"); });
  for (int i = 0; i < program.Model().objects.Count(); ++i) program.Model().objects[i].state = kNotSelected;
  program.Model().selectedCount = 0;
  const int objects = program.Model().objects.Count();
  EXPECT_EQ(program.Dispatcher().DoCommand(5032, 0), 1);
  EXPECT_FLOAT_EQ(TheSubdivisionSettings().sizeX, 750.0f);
  EXPECT_EQ(program.Model().objects.Count(), objects);  // nothing selected: no points
  // Cancel keeps them.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->objectName() == "DlgSubdivisions") d->reject();
  });
  EXPECT_EQ(program.Dispatcher().DoCommand(5033, 0), 0);
  EXPECT_FLOAT_EQ(TheSubdivisionSettings().sizeX, 750.0f);
  TheSubdivisionSettings() = before;
}

// Minimised, closed, and asked for again (the menu or a script's
// "sunpath.show 1"): the window comes up, not still minimised where a
// screen without a task bar cannot bring it back; the place of the normal
// window stays stored.
TEST_F(SunPathWindowTest, AWindowClosedWhileMinimisedComesUpWhenAskedForAgain) {
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  w->move(60, 50);
  w->resize(410, 360);
  const std::string kept = ReadSetting(orielux_settings::kSunPathWindow);
  w->setWindowState(w->windowState() | Qt::WindowMinimized);
  w->close();
  EXPECT_EQ(ReadSetting(orielux_settings::kSunPathWindow), kept);
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
}

TEST_F(SunPathWindowTest, TheWindowKeepsItsPlaceForTheNextRun) {
  WriteSetting(orielux_settings::kSunPathWindow, "");
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  w->move(60, 50);
  w->resize(410, 360);
  w->close();
  int left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(ReadSetting(orielux_settings::kSunPathWindow).c_str(), "%d %d %d %d", &left, &top, &width,
                        &height),
            4);
  EXPECT_EQ(QRect(left, top, width, height), QRect(w->pos(), w->size()));

  // The next run's window comes up where this one was closed.
  QWidget otherMain;
  OvershadowingParts next(program, &otherMain);
  ASSERT_EQ(next.ShowWindow(), 1);
  ASSERT_NE(next.Window(), nullptr);
  EXPECT_EQ(QRect(next.Window()->pos(), next.Window()->size()), QRect(left, top, width, height));
  next.Window()->close();
}

// The surface shading dialog as the user fills it: 1.5 degrees of azimuth
// counts as 2 (360 / 2 = 180 columns), 25 of altitude gives trunc(90 / 25)
// = 3 rows, shown again as 90 / 3 = 30.0 degrees; "Low (1pt)" and the
// direct-only stress are kept; Cancel then changes none of it. In the
// adjacency dialog "Low (1pt)" is stored as -1 and shown again.
TEST_F(SunPathWindowTest, TheSkyGridStepsAndAccuracyAsTypedAndCancelKeepsThem) {
  boxes.answers = {kResultYes};  // the site moves to the weather file's place
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  ASSERT_EQ(window->Drops()->Actions().importByType(kFileWeather, weather, 0, 1), kFileWeather);
  ASSERT_EQ(program.Dispatcher().DoCommand(9028, 0), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  AcceptDialogSoon("DlgShading", [](QDialog* d) {
    d->findChild<QLineEdit*>("EditAzimuth")->setText("1.5");
    d->findChild<QLineEdit*>("EditAltitude")->setText("25");
    d->findChild<QComboBox*>("ComboBoxShadingAccuracy")->setCurrentText("Low (1pt)");
    d->findChild<QComboBox*>("ComboBoxDisplayedData")->setCurrentText("Solar Stress - Direct Only");
  });
  w->findChild<QToolButton*>("SpeedButtonShading")->click();
  const SunPathDiagram& d = TheSunPathDiagram();
  EXPECT_EQ(d.columns, 180);
  EXPECT_EQ(d.rows, 3);
  EXPECT_EQ(d.stressMode, 3);
  EXPECT_EQ(ShadingMaskAccuracy(), -1.0f);
  std::string azimuth, altitude, accuracy;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dlg = qobject_cast<QDialog*>(top); dlg && dlg->objectName() == "DlgShading" && dlg->isVisible()) {
        azimuth = dlg->findChild<QLineEdit*>("EditAzimuth")->text().toStdString();
        altitude = dlg->findChild<QLineEdit*>("EditAltitude")->text().toStdString();
        accuracy = dlg->findChild<QComboBox*>("ComboBoxShadingAccuracy")->currentText().toStdString();
        dlg->findChild<QLineEdit*>("EditAzimuth")->setText("10");
        dlg->findChild<QComboBox*>("ComboBoxShadingAccuracy")->setCurrentIndex(0);
        dlg->reject();
      }
  });
  w->findChild<QToolButton*>("SpeedButtonShading")->click();
  EXPECT_EQ(azimuth, "2.0\u00b0");
  EXPECT_EQ(altitude, "30.0\u00b0");
  EXPECT_EQ(accuracy, "Low (1pt)");
  EXPECT_EQ(d.columns, 180);
  EXPECT_EQ(ShadingMaskAccuracy(), -1.0f);

  ShadingMaskAccuracy() = 1.0f;
  M().options2 &= ~kOption2BothSides;
  M().options &= ~kOptionShowTestPoints;
  WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [](AdjacencyDialog& a) {
    a.findChild<QComboBox*>("ComboBoxOvershadowing")->setCurrentText("Low (1pt)");
    a.findChild<QLineEdit*>("EditTolerance")->setText("0.5");
    a.findChild<QCheckBox*>("CheckBoxBothSides")->setChecked(true);
    a.findChild<QCheckBox*>("CheckBoxShowRays")->setChecked(true);
    a.accept();
  });
  EXPECT_TRUE(M().options2 & kOption2BothSides);
  EXPECT_TRUE(M().options & kOptionShowTestPoints);
  EXPECT_EQ(ShadingMaskAccuracy(), -1.0f);
  EXPECT_TRUE(M().options2 & kOpt2Overshadowing);
  std::string shown;
  WithDialog<AdjacencyDialog>(cmd::kInterZonalAdjacencies, 0, [&shown](AdjacencyDialog& a) {
    shown = a.findChild<QComboBox*>("ComboBoxOvershadowing")->currentText().toStdString();
    a.reject();
  });
  EXPECT_EQ(shown, "Low (1pt)");
}

// The diagram locked to the south window, with the window's sky grid
// calculated, while other objects are deleted with Edit > Delete: an object
// before the window goes and the lock and the grid stay with the window (its
// index one less); then the window itself goes and the diagram is locked to
// nothing, shows no calculated grid, and follows the selection again.
// Before, both kept the old number, which then named the next object.
TEST_F(SunPathWindowTest, TheLockAndTheSkyGridFollowTheWindowWhenObjectsAreDeleted) {
  ASSERT_EQ(Do(9028), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  ShadingMaskAccuracy() = -1.0f;
  ASSERT_EQ(w->CalculateShading(false), 1);
  auto* lock = w->findChild<QToolButton*>("SpeedButtonLock");
  ASSERT_NE(lock, nullptr);
  lock->click();
  SunPathDiagram& d = TheSunPathDiagram();
  ASSERT_EQ(d.lockedObject, southWindow);
  ASSERT_TRUE(d.flags & kSunPathCalculated);
  ASSERT_EQ(d.gridObject, southWindow);

  Model3DClass& m = M();
  const auto selectOnly = [&m](int object) {
    for (int k = 0; k < m.GetObjectCount(); ++k) m.objects[k].state = kNotSelected;
    m.SetObjectSelection(object, kSelected);
    m.selectedCount = 1;
    m.currentObject = object;
    m.UpdateInterface(288);
  };
  // An object before the window that is neither its wall nor a parent.
  int before = -1;
  for (int k = 0; k < southWindow && before < 0; ++k)
    if (k != m.objects[southWindow].link && !(m.objects[k].flags & kObjHasChildren)) before = k;
  ASSERT_GE(before, 0);
  const int objects = m.GetObjectCount();
  selectOnly(before);
  EXPECT_EQ(w->Pass().shownObject, southWindow) << "locked";
  Do(2013);
  ASSERT_EQ(m.GetObjectCount(), objects - 1) << (boxes.asked.empty() ? "" : boxes.asked.back());
  const int window = southWindow - 1;
  ASSERT_EQ(m.objects[window].type, kWindow);
  EXPECT_EQ(d.lockedObject, window);
  EXPECT_EQ(d.gridObject, window);
  EXPECT_EQ(w->Pass().shownObject, window);
  EXPECT_TRUE(lock->isChecked());

  selectOnly(window);
  Do(2013);
  ASSERT_EQ(m.GetObjectCount(), objects - 2);
  EXPECT_EQ(d.lockedObject, -1);
  EXPECT_EQ(d.gridObject, -1);
  selectOnly(0);
  EXPECT_EQ(w->Pass().shownObject, 0) << "the selection again";
  EXPECT_FALSE(lock->isChecked());
}

// The main window's Shadow Options hold for the overshadowing diagram too.
// The south window of the site between its neighbours: "Show Re&flections
// Only" (no reflector tagged) leaves out every geometric obstruction, and
// with the zone of a neighbour hidden, "&Hidden Zones Cast Shadows" brings
// its outlines back. Before, the diagram drew the same outlines whatever
// the options said.
TEST_F(MainWindowTest, TheShadowOptionsHoldForTheOvershadowingDiagram) {
  StartWithSampleCopy("site_with_neighbours");
  TheShadowSettings().displayFlags = 0;
  const int south = SelectSouthWindow();
  ASSERT_GE(south, 0);
  ASSERT_EQ(Do(9028), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  const int all = w->Pass().drawnOutlines;
  ASSERT_GT(all, 0);
  ASSERT_TRUE(w->Pass().warning);
  QMenu* options = window->findChild<QMenu*>("MenuDisplayShadowOptions");
  ASSERT_NE(options, nullptr);
  const auto toggle = [options](const QString& text) {
    int found = 0;
    for (QAction* a : options->actions())
      if (a->text() == text) a->trigger(), ++found;
    ASSERT_EQ(found, 1) << text.toStdString();
  };
  toggle("Show Re&flections Only");
  EXPECT_TRUE(boxes.Saw("no objects currently tagged as solar reflectors"));
  EXPECT_EQ(w->Pass().drawnOutlines, 0);
  EXPECT_FALSE(w->Pass().warning);
  toggle("Show Re&flections Only");
  EXPECT_EQ(w->Pass().drawnOutlines, all);

  Model3DClass& m = M();
  int neighbour = -1;
  for (int k = 0; k < m.GetObjectCount() && neighbour < 0; ++k)
    if (m.IsValidZone(m.objects[k].zone) && m.objects[k].zone > 0 && m.objects[k].zone != m.objects[south].zone)
      neighbour = m.objects[k].zone;
  ASSERT_GT(neighbour, 0);
  m.zones[neighbour].flags |= kZoneHidden;
  w->RedrawDiagram();
  const int withoutIt = w->Pass().drawnOutlines;
  EXPECT_LT(withoutIt, all);
  toggle("&Hidden Zones Cast Shadows");
  EXPECT_EQ(w->Pass().drawnOutlines, all);
  toggle("&Hidden Zones Cast Shadows");
  EXPECT_EQ(w->Pass().drawnOutlines, withoutIt);
  m.zones[neighbour].flags &= ~kZoneHidden;
  TheShadowSettings().displayFlags = 0;
}

// The sky model chosen in the lighting dialog after the diagram was first
// shown weighs its visible sky: the weighted figure changes with it and comes
// back with the model. Before, the diagram kept the model of the moment it
// was first opened.
TEST_F(SunPathWindowTest, TheSkyFactorsFollowTheSkyModelChosenSince) {
  AnalysisSettings& settings = program.Analysis().settings;
  const int before = settings.skyModel;
  settings.skyModel = 0;
  ASSERT_EQ(Do(9028), 1);
  OvershadowingWindow* w = window->findChild<OvershadowingWindow*>("StereoForm");
  ASSERT_NE(w, nullptr);
  ShadingMaskAccuracy() = -1.0f;
  ASSERT_EQ(w->CalculateShading(false), 1);
  const SunPathDiagram& d = TheSunPathDiagram();
  w->RedrawDiagram();
  const float overcast = d.weightedVisible, plain = d.unweightedVisible;
  ASSERT_GT(overcast, 0.0f);
  settings.skyModel = 1;
  w->RedrawDiagram();
  const float uniform = d.weightedVisible;
  EXPECT_GT(std::fabs(uniform - overcast), 0.01f) << "uniform " << uniform << ", overcast " << overcast;
  EXPECT_FLOAT_EQ(d.unweightedVisible, plain);
  settings.skyModel = 0;
  w->RedrawDiagram();
  EXPECT_FLOAT_EQ(d.weightedVisible, overcast);
  settings.skyModel = before;
}
