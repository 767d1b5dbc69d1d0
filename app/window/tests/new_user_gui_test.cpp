// The main window as a new user first meets it: the sun after File > New and
// File > Open, the weather file kept with the model, the Calculate rows that
// must do something, the keys of menus and boxes, the status bar's counts,
// the model view's pop-up menu, the side panel brought back, a small window,
// and a model dropped first thing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QDialog>
#include <QTest>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <iostream>
#include <set>

#include "analysis/solar/climate.h"
#include "analysis/thermal/thermal_engine.h"
#include "app/window/canvas_menu.h"
#include "app/window/cursor_input_panel.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/sun_position.h"
#include "model/model3d.h"
#include "panels/widgets/selection_page.h"
#include "testing/test_folder.h"
#include "thermal/zone_management.h"

using namespace olx::app;
using namespace olx::app::test_support;
using namespace olx::thermal;
namespace fs = std::filesystem;

namespace {

std::string NewUserTestPath(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }

struct NewUserWindow : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
    window.reset();
  }
  // The menu item of a command, as the user picks it.
  void Pick(int command, int argument = 0) {
    QAction* a = window->ActionFor(command, argument);
    ASSERT_NE(a, nullptr) << command;
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
  }
  // The file dialogs answer with `path`.
  static void Answer(const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
  }
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
  // The site of Sydney on 21 December at 10:30.
  static void Sydney(SunPositionClass& sun) {
    sun.SetPlaceName("Sydney");
    sun.daylightSaving = 0;
    sun.northAngle = 0.0f;
    sun.SetLocation(-33.9f * float(M_PI / 180.0), 151.2f * float(M_PI / 180.0), 150.0f * float(M_PI / 180.0));
    sun.SetDayAndHour(355, 10.5f);
  }
  // The sun worked out afresh for the site, day and hour `sun` holds.
  static SunPositionClass Fresh(const SunPositionClass& sun) {
    SunPositionClass fresh;
    fresh.northAngle = sun.northAngle;
    fresh.daylightSaving = sun.daylightSaving;
    fresh.SetLocation(sun.latitude, sun.longitude, sun.meridian);
    fresh.SetDayAndHour(sun.dayOfYear, sun.hour);
    return fresh;
  }
  // The shadow of the top of a 3 m pole at the origin: its length (m) and
  // its bearing from north (degrees, clockwise).
  static std::pair<double, double> PoleShadow(const SunPositionClass& sun) {
    Vector3D towards;
    sun.PointTowardsSun(&towards, 0.0f, 0.0f, 3000.0f, 1.0f);
    const double dx = towards.x, dy = towards.y, dz = towards.z - 3000.0;
    const double t = 3000.0 / dz;  // down to the ground along the sun's ray
    const double sx = -dx * t, sy = -dy * t;
    double bearing = std::atan2(sx, sy) * 180.0 / M_PI;
    if (bearing < 0.0) bearing += 360.0;
    return {std::hypot(sx, sy) / 1000.0, bearing};
  }
};

// The sun stands where the shown date, time and site put it, after a model
// was opened and after File > New: the shadows are drawn for it.
TEST_F(NewUserWindow, ShadowsAreForTheShownSunAfterOpenAndNew) {
  // A model saved at Sydney on 21 December, 10:30.
  Sydney(SunPosition);
  const std::string path = NewUserTestPath("sydney.olx");
  AddObject(kFloor, 0, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}, {0, 3000, 0}});
  Answer(path);
  Pick(cmd::kSaveAs);
  ASSERT_TRUE(fs::exists(path));

  // Another day and hour is shown when the user opens it.
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), 0.0f, 0.0f);
  SunPosition.SetDayAndHour(172, 15.0f);
  M().SetModified(0);
  Answer(path);
  Pick(cmd::kOpen);
  ASSERT_EQ(program.CurrentFile(), path);
  EXPECT_EQ(SunPosition.dayOfYear, 355);
  EXPECT_FLOAT_EQ(SunPosition.hour, 10.5f);
  const SunPositionClass fresh = Fresh(SunPosition);
  EXPECT_NEAR(SunPosition.altitude, fresh.altitude, 1e-5);
  EXPECT_NEAR(SunPosition.azimuth, fresh.azimuth, 1e-5);
  // The hand calculation: a 3 m pole casts 1.15 m towards 245 degrees.
  const auto [length, bearing] = PoleShadow(SunPosition);
  EXPECT_NEAR(length, 1.15, 0.03);
  EXPECT_NEAR(bearing, 245.0, 1.5);

  // File > New keeps the site and the time, and the sun that goes with them.
  Pick(cmd::kNew);
  const SunPositionClass afterNew = Fresh(SunPosition);
  EXPECT_NEAR(SunPosition.altitude, afterNew.altitude, 1e-5);
  EXPECT_NEAR(SunPosition.azimuth, afterNew.azimuth, 1e-5);
}

// At start-up, before any model, the sun is the one of the shown day.
TEST_F(NewUserWindow, TheFirstSunIsTheShownDays) {
  const SunPositionClass fresh = Fresh(SunPosition);
  EXPECT_NEAR(SunPosition.altitude, fresh.altitude, 1e-5);
  EXPECT_NEAR(SunPosition.azimuth, fresh.azimuth, 1e-5);
  EXPECT_NEAR(SunPosition.declination, fresh.declination, 1e-6);
}

// A version 3 zone model dropped before anything was opened or saved is read
// into the program's model (an empty one is refused with a message).
TEST_F(NewUserWindow, AnOldModelDroppedFirstThingIsReadOrRefused) {
  const std::string empty = NewUserTestPath("empty.zon");
  std::ofstream(empty).close();
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(empty))});
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_FALSE(boxes.shown.empty());
  EXPECT_EQ(M().GetObjectCount(), 0);
  // The window goes on working.
  AddObject(kFloor, 0, {{0, 0, 0}, {3000, 0, 0}, {3000, 3000, 0}});
  EXPECT_EQ(M().GetObjectCount(), 1);
}

// The status bar counts follow every selection.
TEST_F(NewUserWindow, TheStatusBarCountsFollowTheSelection) {
  OpenSample("small_house");
  const int objects = M().GetObjectCount();
  ASSERT_GT(objects, 6);
  const QString all = QString("%1/%1").arg(objects);
  Pick(cmd::kSelectByRule, -2);  // Select > All
  EXPECT_EQ(Panel(0), all);
  Pick(cmd::kSelectByRule, -1);  // Select > None
  EXPECT_EQ(Panel(0), QString("0/%1").arg(objects));
  // Six objects picked on the canvas by rule (Select > By Type > Walls).
  Pick(cmd::kSelectByType, 4);
  EXPECT_EQ(Panel(0), QString("%1/%2").arg(M().selectedCount).arg(objects));
  EXPECT_GT(M().selectedCount, 0);
  // Objects added: the total follows.
  Pick(cmd::kSelectByRule, -1);
  AddObject(kFloor, 0, {{0, 0, 9000}, {3000, 0, 9000}, {3000, 3000, 9000}});
  M().UpdateInterface(kEvObjects);
  EXPECT_EQ(Panel(0), QString("0/%1").arg(objects + 1));
}

// What fixes the view on screen: a key that moves the view changes it.
std::vector<float> ViewOf(MainWindow& w) {
  const ViewRecord& v = w.Canvas().canvas.view;
  return {v.viewMin.x, v.viewMin.y, v.viewMin.z, v.viewMax.x, v.viewMax.y, v.viewMax.z,
          v.eye.x,     v.eye.y,     v.eye.z,     v.origin.x,  v.origin.y,  v.azimuth, v.tilt};
}

// The arrows in an open menu walk the menus, not the model view; Right steps
// to the next menu of the bar.
TEST_F(NewUserWindow, ArrowsInAnOpenMenuStayInTheMenus) {
  OpenSample("small_house");
  const std::vector<float> before = ViewOf(*window);
  QMenuBar* bar = window->menuBar();
  QMenu* file = window->MenuNamed("MenuFile");
  QMenu* edit = window->MenuNamed("MenuEdit");
  bar->setActiveAction(file->menuAction());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == file; }));
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Up);
  EXPECT_EQ(ViewOf(*window), before);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == edit; }));
  EXPECT_EQ(ViewOf(*window), before);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : bar, Qt::Key_Escape);

  // The menu bar stepped through with the keys (after Alt): Left and Right
  // walk its titles and leave the view.
  bar->setFocus(Qt::MenuBarFocusReason);
  bar->setActiveAction(nullptr);
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_Left);
  QTest::keyClick(bar, Qt::Key_Down);
  EXPECT_EQ(ViewOf(*window), before);
  if (QApplication::activePopupWidget()) QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

// Every title of the menu bar has a mnemonic of its own (Alt+D opened both
// Draw and Display).
TEST_F(NewUserWindow, MnemonicsOfTheMenuBarAreUnique) {
  std::map<QChar, QString> seen;
  for (QAction* a : window->menuBar()->actions()) {
    const QString text = a->text();
    const int amp = text.indexOf('&');
    ASSERT_GE(amp, 0) << text.toStdString();
    const QChar key = text.at(amp + 1).toLower();
    EXPECT_FALSE(seen.count(key)) << text.toStdString() << " and " << seen[key].toStdString();
    seen[key] = text;
  }
}

// An ampersand meant as a character is doubled in every caption that takes
// mnemonics: a single one before a blank, a sign or the end would underline
// that and swallow the "&". Menus (the pop-up too), buttons, boxes and tabs
// of the window and its docks.
TEST_F(NewUserWindow, NoCaptionShowsALiteralAmpersandAsAMnemonic) {
  OpenSample("box_room");
  M().SelectObject(1, 0);
  M().selectedCount = 1;
  window->ViewMenu()->Prepare();
  auto bad = [](const QString& text) {
    for (int i = 0; i < text.size(); ++i) {
      if (text[i] != '&') continue;
      if (i + 1 < text.size() && text[i + 1] == '&') {
        ++i;
        continue;
      }
      if (i + 1 >= text.size() || text[i + 1].isSpace()) return true;
    }
    return false;
  };
  int seen = 0;
  auto check = [&](const QString& where, const QString& text) {
    ++seen;
    EXPECT_FALSE(bad(text)) << where.toStdString() << ": \"" << text.toStdString() << '"';
  };
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      check(menu->title(), a->text());
      if (a->menu()) walk(a->menu());
    }
  };
  for (QAction* a : window->menuBar()->actions()) {
    check("menu bar", a->text());
    if (a->menu()) walk(a->menu());
  }
  walk(window->ViewMenu()->Menu());
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) check(b->objectName(), b->text());
  for (QGroupBox* g : window->findChildren<QGroupBox*>()) check(g->objectName(), g->title());
  for (QTabBar* t : window->findChildren<QTabBar*>())
    for (int i = 0; i < t->count(); ++i) check(t->objectName(), t->tabText(i));
  EXPECT_GT(seen, 300);
}

// Tab and Shift+Tab go round the three cursor boxes, keeping what was typed.
TEST_F(NewUserWindow, TabMovesBetweenTheCursorBoxes) {
  auto* panel = window->findChild<CursorInputPanel*>("PanelCursor");
  ASSERT_NE(panel, nullptr);
  panel->show();
  QLineEdit* boxes3[3] = {panel->findChild<QLineEdit*>("EditX"), panel->findChild<QLineEdit*>("EditY"),
                          panel->findChild<QLineEdit*>("EditZ")};
  for (QLineEdit* b : boxes3) {
    ASSERT_NE(b, nullptr);
    // They start empty, not with their names.
    EXPECT_FALSE(b->text().contains("EDIT")) << b->text().toStdString();
  }
  // Draw > Plane: the boxes take the first corner's coordinates.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Pick(cmd::kDrawPlane);
  ASSERT_TRUE(boxes3[0]->isVisible() && boxes3[0]->isEnabled());
  boxes3[0]->setFocus();
  boxes3[0]->clear();
  QTest::keyClicks(boxes3[0], "1200");
  QTest::keyClick(boxes3[0], Qt::Key_Tab);
  EXPECT_TRUE(boxes3[1]->hasFocus());
  EXPECT_EQ(boxes3[0]->text(), "1200");
  QTest::keyClick(boxes3[1], Qt::Key_Tab);
  EXPECT_TRUE(boxes3[2]->hasFocus());
  QTest::keyClick(boxes3[2], Qt::Key_Tab);
  EXPECT_TRUE(boxes3[0]->hasFocus()) << "Tab in the last box comes back to the first";
  QTest::keyClick(boxes3[0], Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(boxes3[2]->hasFocus());
  EXPECT_EQ(boxes3[0]->text(), "1200");
}

// Ctrl+A in a text box selects its text, not the model.
TEST_F(NewUserWindow, CtrlAInATextBoxSelectsItsText) {
  OpenSample("small_house");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Pick(cmd::kDrawPlane);
  auto* box = window->findChild<QLineEdit*>("EditX");
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isEnabled());
  box->setFocus();
  box->setText("1200");
  box->setCursorPosition(0);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(box->selectedText(), "1200");
  EXPECT_EQ(M().selectedCount, 0);
  // On the canvas it still selects everything.
  QTest::keyClick(box, Qt::Key_Escape);
  window->View()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(M().selectedCount, M().GetObjectCount());
}

// Calculate > Zone Volumes works the volumes and areas out; Zone Management
// then shows them.
TEST_F(NewUserWindow, ZoneVolumesFillZoneManagement) {
  OpenSample("box_room");  // one 5 x 4 x 3 m room
  int office = -1;
  for (int z = 1; z < M().GetZoneCount(); ++z)
    if (std::string(M().GetZoneName(z, 0)) == "Office") office = z;
  ASSERT_GT(office, 0);
  M().SetZoneFlag(office, kZoneThermal);  // as a zone the user draws
  boxes.shown.clear();
  Pick(cmd::kZoneVolumes);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  const ZoneData& z = *M().GetZone(office);
  EXPECT_NEAR(z.values[olx::thermal::kValueVolume], 60.0, 0.6);
  EXPECT_NEAR(z.values[olx::thermal::kValueFloorArea], 20.0, 0.01);
  EXPECT_GT(z.values[olx::thermal::kValueSurfaceArea], 90.0);
  // Zone Management over the room shows them.
  M().currentZone = office;
  QString memo;
  QTimer::singleShot(0, [&memo] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(d, nullptr);
    if (auto* text = d->findChild<QPlainTextEdit*>()) memo = text->toPlainText();
    static_cast<QDialog*>(d)->reject();
  });
  Pick(cmd::kZoneManagement);
  EXPECT_TRUE(memo.contains("Floor Area: 20.00")) << memo.toStdString();
  EXPECT_TRUE(memo.contains(QRegularExpression("Volume: (59|60)\\.[0-9][0-9]"))) << memo.toStdString();
}

// Calculate > Extrude Towards Sun extrudes the selection along the sun's
// direction (the sides follow the sun), as one undo step.
TEST_F(NewUserWindow, ExtrudeTowardsSunFollowsTheSun) {
  SunPosition.SetDayAndHour(172, 10.0f);
  const int roof = AddObject(kFloor, 0, {{0, 0, 3000}, {2000, 0, 3000}, {2000, 2000, 3000}, {0, 2000, 3000}});
  M().UpdateInterface(kEvObjects);
  const int before = M().GetObjectCount();
  // Nothing selected: the user is told.
  boxes.shown.clear();
  Pick(cmd::kExtrudeTowardsSun);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("select the object(s) you wish to extrude"), std::string::npos);
  EXPECT_EQ(M().GetObjectCount(), before);
  M().SetObjectSelection(roof, 1);
  M().selectedCount = 1;
  Pick(cmd::kExtrudeTowardsSun);
  ASSERT_GT(M().GetObjectCount(), before);
  // The far cap lies towards the sun from the roof.
  Vector3D towards;
  SunPosition.PointTowardsSun(&towards, 0.0f, 0.0f, 0.0f, 1.0f);
  const Vector3D c0 = M().objects[roof].center;
  bool alongSun = false;
  for (int o = before; o < M().GetObjectCount(); ++o) {
    const Vector3D d = M().objects[o].center - c0;
    const double len = std::sqrt(double(d.x) * d.x + double(d.y) * d.y + double(d.z) * d.z);
    if (len < 1.0) continue;
    const double cosine = (d.x * towards.x + d.y * towards.y + d.z * towards.z) / len;
    if (cosine > 0.99) alongSun = true;
  }
  EXPECT_TRUE(alongSun);
  Pick(cmd::kUndo);
  EXPECT_EQ(M().GetObjectCount(), before);
}

// The thermal settings go with the model: a price, the schedules of the
// rates and the currency come back when the model is opened again, and a new
// model does not take the old model's weather file.
TEST_F(NewUserWindow, TheThermalSettingsAreKeptWithTheModel) {
  OpenSample("box_room");
  ThermalAnalysisClass& engine = TheThermalEngine();
  engine.electricityBaseRate = 0.123f;
  engine.baseRateSchedule = 2;
  engine.currency = "EUR";
  const std::string model = NewUserTestPath("priced.olx");
  Answer(model);
  Pick(cmd::kSaveAs);
  engine.electricityBaseRate = 0.5f;
  engine.baseRateSchedule = -1;
  engine.currency = "$";
  Pick(cmd::kNew);
  Answer(model);
  Pick(cmd::kOpen);
  ASSERT_EQ(program.CurrentFile(), model);
  EXPECT_FLOAT_EQ(engine.electricityBaseRate, 0.123f);
  EXPECT_EQ(engine.baseRateSchedule, 2);
  EXPECT_EQ(engine.currency, "EUR");
  // A new model saved names no weather file of the model before.
  engine.weatherFile = "/elsewhere/old.wea";
  Pick(cmd::kNew);
  const std::string fresh = NewUserTestPath("fresh.olx");
  Answer(fresh);
  Pick(cmd::kSaveAs);
  Answer(fresh);
  boxes.shown.clear();
  Pick(cmd::kOpen);
  for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("old.wea"), std::string::npos) << text;
  EXPECT_TRUE(engine.weatherFile.empty()) << engine.weatherFile;
}

// The weather file goes with the model: saved, then after New (which clears
// it) opened again, the model brings its climate back, and Prevailing Winds
// finds it.
TEST_F(NewUserWindow, TheWeatherFileIsKeptWithTheModel) {
  const std::string weather = NewUserTestPath("tmy.wea");
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea", weather);
  OpenSample("box_room");
  const float latitude = SunPosition.latitude;
  Answer(weather);
  boxes.answers = {kResultNo};  // the model's own site stays
  Do(cmd::kSelectWeatherFile);
  ASSERT_NE(program.Climate(), nullptr);
  const std::string model = NewUserTestPath("office.olx");
  Answer(model);
  Pick(cmd::kSaveAs);
  Pick(cmd::kNew);
  EXPECT_EQ(program.Climate(), nullptr) << "a new model has no weather file yet";
  Answer(model);
  boxes.shown.clear();
  Pick(cmd::kOpen);
  ASSERT_EQ(program.CurrentFile(), model);
  ASSERT_NE(program.Climate(), nullptr);
  EXPECT_EQ(TheCurrentClimate().path, weather);
  EXPECT_FLOAT_EQ(SunPosition.latitude, latitude) << "the model's site is kept";
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  // Prevailing Winds runs on the model's climate without a word.
  WithDialog<QDialog>(cmd::kPrevailingWinds, 0, [](QDialog& d) { d.accept(); });
  for (const std::string& text : boxes.shown) EXPECT_EQ(text.find("No climate"), std::string::npos) << text;
  Pick(cmd::kSave);  // saved again, it still names its weather file

  // Moved to another folder together with its weather file, the model finds
  // it beside itself.
  const std::string moved = NewUserTestPath("moved");
  fs::create_directory(moved);
  fs::rename(model, moved + "/office.olx");
  fs::rename(weather, moved + "/tmy.wea");
  Pick(cmd::kNew);
  Answer(moved + "/office.olx");
  boxes.shown.clear();
  Pick(cmd::kOpen);
  ASSERT_NE(program.Climate(), nullptr);
  EXPECT_EQ(TheCurrentClimate().path, moved + "/tmy.wea");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();

  // Without it the user is told, no climate of another model stays, and the
  // model saved again keeps naming its weather file.
  fs::remove(moved + "/tmy.wea");
  Pick(cmd::kNew);
  Answer(moved + "/office.olx");
  boxes.shown.clear();
  Pick(cmd::kOpen);
  ASSERT_EQ(program.CurrentFile(), moved + "/office.olx");
  EXPECT_EQ(program.Climate(), nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("weather file of this model was not found"), std::string::npos) << boxes.shown[0];
  Pick(cmd::kSave);
  fs::copy_file(olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea", moved + "/tmy.wea");
  Pick(cmd::kNew);
  Answer(moved + "/office.olx");
  Pick(cmd::kOpen);
  EXPECT_NE(program.Climate(), nullptr);
}

}  // namespace

namespace {

// The menu items that did nothing a user could see each do their work, or
// say why they cannot.
struct MenuItemsThatAnswer : NewUserWindow {
  bool Told(const std::string& part) const {
    for (const std::string& text : boxes.shown)
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
};

// Draw > Math Function is not built: it says so.
TEST_F(MenuItemsThatAnswer, MathFunctionSaysItIsNotBuilt) {
  boxes.shown.clear();
  Pick(cmd::kMathFunction);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].find("is not available in this version of ORIELUX"), std::string::npos) << boxes.shown[0];
}

// Calculate > Sun-Paths: without a selected surface the user is told; with
// the south window selected and the transform origin in the room behind it,
// each item draws its lines onto the window, as one undo step, and selects
// them.
TEST_F(MenuItemsThatAnswer, SunPathsAreDrawnOntoTheSelectedWindow) {
  OpenSample("small_house");
  // At noon in London the sun stands in the south, where the window looks.
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  for (int command : {cmd::kProjectHourlySunPath, cmd::kProjectHourlyAnalemma, cmd::kProjectAnnualSunPath}) {
    SCOPED_TRACE(command);
    Do(cmd::kSelectByRule, -1);  // nothing selected
    boxes.shown.clear();
    const int before = M().GetObjectCount();
    Pick(command);
    EXPECT_TRUE(Told("select the object(s) you wish to project the sun-paths onto"));
    EXPECT_EQ(M().GetObjectCount(), before);

    const int south = SelectSouthWindow();
    ASSERT_GE(south, 0);
    M().SetObjectSelection(south, kSelected);
    const ObjectData& w = M().objects[south];
    // 0.3 m inside and 0.3 m below the window's centre: the sun's rays
    // through the window reach it all day.
    window->Cursor().transform.origin = w.center - w.normal * 300.0f - Vector3D(0.0f, 0.0f, 300.0f);
    boxes.shown.clear();
    Pick(command);
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    ASSERT_GT(M().GetObjectCount(), before);
    for (int o = before; o < M().GetObjectCount(); ++o) {
      EXPECT_EQ(M().objects[o].type, kLineType);
      EXPECT_EQ(M().GetObjectSelection(o), kSelected);
    }
    EXPECT_NE(M().GetObjectSelection(south), kSelected);
    Pick(cmd::kUndo);
    EXPECT_EQ(M().GetObjectCount(), before);
  }
}

// Select > By Object Index selects the typed objects; Select > Previous
// brings the selection before it back.
TEST_F(MenuItemsThatAnswer, ByObjectIndexAndPreviousSelect) {
  OpenSample("box_room");
  ASSERT_GT(M().GetObjectCount(), 3);
  AnswerPrompts();
  typed = "1";
  Pick(cmd::kSelectByIndex);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "Select Object|Enter object index(s):|");
  EXPECT_EQ(M().GetObjectSelection(1), kSelected);
  EXPECT_EQ(M().selectedCount, 1);
  typed = "2";
  Pick(cmd::kSelectByIndex);
  EXPECT_EQ(M().GetObjectSelection(2), kSelected);
  EXPECT_NE(M().GetObjectSelection(1), kSelected);
  Pick(cmd::kSelectPrevious, -12);
  EXPECT_EQ(M().GetObjectSelection(1), kSelected);
  EXPECT_NE(M().GetObjectSelection(2), kSelected);
}

// Edit > Offset: without a selection the user is told; with one the prompt
// asks for the distance and the offset is made.
TEST_F(MenuItemsThatAnswer, OffsetAsksAndOffsets) {
  const int line = AddObject(kLineType, 0, {{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}});
  M().UpdateInterface(kEvObjects);
  AnswerPrompts();
  typed = "500";
  boxes.shown.clear();
  Pick(cmd::kOffset);
  EXPECT_TRUE(Told("select the object(s) you wish to offset"));
  EXPECT_TRUE(prompts.empty());
  M().SetObjectSelection(line, kSelected);
  M().selectedCount = 1;
  const int before = M().GetObjectCount();
  Pick(cmd::kOffset);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].rfind("Offset|Enter offset distance (+/- to swap sides):|", 0), 0u) << prompts[0];
  EXPECT_GT(M().GetObjectCount(), before);
}

// Calculate > Daylight Autonomy turns the daylight factors of point objects
// into the share of the year's working hours above the threshold, and shows
// them.
TEST_F(MenuItemsThatAnswer, DaylightAutonomyFollowsTheDaylightFactors) {
  const int bright = AddObject(kPointType, 0, {{0, 0, 800}});
  const int dim = AddObject(kPointType, 0, {{2000, 0, 800}});
  M().valueChannelCodes[0] = 20;  // daylight factors, as a lighting run leaves them
  for (auto [o, factor] : {std::pair{bright, 20.0f}, std::pair{dim, 0.5f}}) {
    M().SetObjectValue(o, 4, factor);
    M().objects[o].tags |= kTagValueSet;
  }
  M().displayMode = 8;
  const int done = WithDialog<QDialog>(cmd::kDaylightAutonomy, 0, [](QDialog& d) { d.accept(); });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(M().valueChannelCodes[1], 22);
  EXPECT_EQ(M().displayMode, 8);
  EXPECT_GT(M().GetObjectValue(bright, 5), M().GetObjectValue(dim, 5));
  EXPECT_GT(M().GetObjectValue(bright, 5), 50.0f);
}

// The side panel closed by its title bar comes back from the View menu.
TEST_F(NewUserWindow, TheSidePanelComesBackFromTheViewMenu) {
  auto* dock = window->findChild<QDockWidget*>("DockSidePanel");
  ASSERT_NE(dock, nullptr);
  auto* item = window->findChild<QAction*>("MenuViewSidePanel");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isChecked());
  dock->close();
  QApplication::processEvents();
  EXPECT_FALSE(dock->isVisible());
  EXPECT_FALSE(item->isChecked());
  item->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(dock->isVisible());
  EXPECT_TRUE(item->isChecked());
}

}  // namespace

namespace {

// Help > Context Help tells on the status bar what to do next.
TEST_F(NewUserWindow, ContextHelpSaysWhatToDoOnTheStatusBar) {
  Pick(cmd::kContextHelp);
  QString all;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->objectName().startsWith("StatusPanel")) all += l->text() + "|";
  EXPECT_TRUE(all.contains("Context Help")) << all.toStdString();
  EXPECT_TRUE(all.contains("Now click in any control, toolbar button or menu item to get help.")) << all.toStdString();
  QTest::keyClick(window->View(), Qt::Key_Escape);
}

// While a line is being drawn the selection page's button adds the typed
// node; afterwards it applies changes again.
TEST_F(NewUserWindow, TheSelectionButtonAddsNodesWhileDrawing) {
  auto* apply = window->findChild<QPushButton*>("ButtonSelectionApply");
  ASSERT_NE(apply, nullptr);
  EXPECT_EQ(apply->text(), "&Apply Changes");
  Pick(cmd::kDrawLine);
  QApplication::processEvents();
  M().UpdateInterface(kEvObjects);
  EXPECT_EQ(apply->text(), "Add New Node");
  QTest::keyClick(window->View(), Qt::Key_Escape);
  M().UpdateInterface(kEvObjects);
  EXPECT_EQ(apply->text(), "&Apply Changes");
}

// Every sub-menu of the model view's pop-up menu has its caption.
TEST_F(NewUserWindow, ThePopUpMenusSubMenusHaveCaptions) {
  OpenSample("box_room");
  M().SelectObject(1, 0);
  M().selectedCount = 1;
  CanvasMenu* popup = window->ViewMenu();
  ASSERT_NE(popup, nullptr);
  popup->Prepare();
  int subMenus = 0;
  std::function<void(QMenu*)> walk = [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (!a->menu()) continue;
      ++subMenus;
      EXPECT_FALSE(a->text().trimmed().isEmpty()) << "a sub-menu of " << menu->title().toStdString();
      walk(a->menu());
    }
  };
  walk(popup->Menu());
  EXPECT_GT(subMenus, 0);
}

}  // namespace

namespace {

// At 450 x 643 the model view keeps most of the window's width; the side
// panel gives way.
TEST_F(NewUserWindow, ASmallWindowLeavesTheModelViewMostOfItsWidth) {
  window->resize(450, 643);
  QApplication::processEvents();
  auto* dock = window->findChild<QDockWidget*>("DockSidePanel");
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->isVisible());
  EXPECT_GE(window->View()->width(), window->width() / 2)
      << "the view is " << window->View()->width() << " of " << window->width() << " pixels";
}

}  // namespace

// View > Click & Drag Grid starts the rectangle tool over the view's
// extents in plan; a finished rectangle becomes the extents (from the old
// lowest to the old highest level) and the old view goes to the history.
TEST_F(MenuItemsThatAnswer, ClickAndDragGridResizesTheViewsExtents) {
  OpenSample("small_house");
  EditCursorClass& c = window->Editing();
  Canvas3DClass& canvas = window->Canvas().canvas;
  const Vector3D lo = canvas.view.modelMin, hi = canvas.view.modelMax;
  boxes.shown.clear();
  Pick(cmd::kDragGrid);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];
  EXPECT_EQ(c.GetToolMode(), kToolRectangle);
  EXPECT_EQ(c.toolArgument, 300);
  EXPECT_EQ(c.rectangle[0].x, lo.x);
  EXPECT_EQ(c.rectangle[1].y, hi.y);
  // A drag too short (not beyond one grid step) changes nothing.
  c.rectangle[1] = c.rectangle[0] + Vector3D(1.0f, 1.0f, 0.0f);
  c.dragState = kDragRectangle;
  c.CompleteAction(0);
  EXPECT_EQ(canvas.view.modelMax.x, hi.x);
  Pick(cmd::kDragGrid);
  c.rectangle[0] = {-20000.0f, -15000.0f, 0.0f};
  c.rectangle[1] = {30000.0f, 25000.0f, 0.0f};
  c.dragState = kDragRectangle;
  c.CompleteAction(0);
  EXPECT_EQ(canvas.view.modelMin.x, -20000.0f);
  EXPECT_EQ(canvas.view.modelMin.y, -15000.0f);
  EXPECT_EQ(canvas.view.modelMax.x, 30000.0f);
  EXPECT_EQ(canvas.view.modelMax.y, 25000.0f);
  EXPECT_EQ(canvas.view.modelMin.z, lo.z);
  EXPECT_EQ(canvas.view.modelMax.z, hi.z);
}

// Display > Show Transform Origin shows and hides the marker, and the
// transform panel's button follows.
TEST_F(MenuItemsThatAnswer, ShowTransformOriginTogglesTheMarkerAndThePanelButton) {
  EditCursorClass& c = window->Editing();
  const int before = c.originShown;
  boxes.shown.clear();
  Pick(cmd::kTransformOrigin);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0];
  EXPECT_EQ(c.originShown, before ? 0 : 1);
  QAbstractButton* button = window->findChild<QAbstractButton*>("SpeedButtonShowOrigin");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->isChecked(), c.originShown != 0);
  Pick(cmd::kTransformOrigin);
  EXPECT_EQ(c.originShown, before);
  EXPECT_EQ(button->isChecked(), c.originShown != 0);
}

// The tool buttons carry the hints a user reads over them.
TEST_F(MenuItemsThatAnswer, ToolButtonsHintWhatTheyDo) {
  const std::map<int, std::string> hints = {
      {1000, "New model"},       {1010, "Open file"},       {3019, "Zoom to objects"},
      {3020, "Zoom to grid"},    {7000, "Zone management"}, {7010, "Material properties"},
      {7020, "Model settings"},  {5042, "Break lines"},     {5043, "Intersect lines"},
      {5044, "Join lines"},      {2002, "Undo last undo"},  {11004, "Context help"},
  };
  std::map<int, std::string> seen;
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->property("command").isValid()) seen[a->property("command").toInt()] = a->toolTip().toStdString();
  for (const auto& [command, hint] : hints) EXPECT_EQ(seen[command], hint) << command;
}

// The zone page's menu button pops its zone menu up, and "&Zone Properties
// Dialog..." opens the zone management dialog.
TEST_F(MenuItemsThatAnswer, TheZonePageOffersItsMenuAndTheZoneDialog) {
  auto* menuButton = window->findChild<QToolButton*>("ToolButtonZoneMenu");
  ASSERT_NE(menuButton, nullptr);
  EXPECT_EQ(menuButton->toolTip(), "Display zone menu");
  auto* properties = window->findChild<QPushButton*>("ButtonZoneProperties");
  ASSERT_NE(properties, nullptr);
  EXPECT_EQ(properties->text(), "&Zone Properties Dialog...");
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      d->reject();
    }
  });
  properties->click();
  EXPECT_TRUE(opened);
  QMenu* menu = window->findChild<QMenu*>("PopupMenuZones");
  ASSERT_NE(menu, nullptr);
  // The timer goes with the menu (the pop-up may not wait for it).
  QTimer::singleShot(0, menu, [menu] { menu->hide(); });
  menuButton->click();
  EXPECT_FALSE(menu->actions().isEmpty());
}
