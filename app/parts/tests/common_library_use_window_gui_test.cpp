// The common library as the running Orielux uses it: the recent-file list in
// the File menu and across restarts, the sun a peer reads over the message
// service checked against the NOAA solar-position formulae written out
// here, and typed sums in the numeric boxes of the shading-potential
// dialog and the shadow page's ray boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analysis/insolation/ui/shading_potential_dialog.h"
#include "analysis/solar/shadow_options.h"
#include "analysis/solar/ui/shadow_settings_page.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/error_log_window.h"
#include "app/window/import_scale_dialog.h"
#include "app/window/main_window.h"
#include "app/parts/tests/peer_commands.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/dde_frame.h"
#include "common/file_dialog.h"
#include "common/length_units.h"
#include "common/program_paths.h"
#include "common/settings.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "model/object_tags.h"
#include "app/window/side_panel_parts.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The shown entries of a recent-files menu: "caption|enabled" each.
std::vector<std::string> ShownRecentItems(QMenu* recent) {
  Q_EMIT recent->aboutToShow();
  std::vector<std::string> shown;
  for (QAction* a : recent->actions())
    if (a->isVisible()) shown.push_back(a->text().toStdString() + (a->isEnabled() ? "|on" : "|off"));
  return shown;
}

// One run of the program with its main window, from start to close.
struct OneRun {
  OrieluxProgram program;
  ProjectFiles files{program.Library(), SharedDataFolder() + "/libraries/ORIELUX z520.lib"};
  std::unique_ptr<MainWindow> window;
  explicit OneRun(bool ctrlHeld) {
    program.SetModelFiles(&files);
    StartupSettings startup = program.Start(ctrlHeld);
    window = std::make_unique<MainWindow>(program, startup);
  }
  QMenu* Recent() { return window->findChild<QMenu*>("MenuFileRecent"); }
  void Close() {
    program.Model().SetModified(0);
    EXPECT_TRUE(window->close());
    window.reset();
  }
};

std::string CopyOfSample(const std::string& name, const std::string& copy) {
  const std::string path = olx::testing::TestFolder() + "/" + copy;
  std::filesystem::copy_file(SamplePath(name), path, std::filesystem::copy_options::overwrite_existing);
  return path;
}

}  // namespace

TEST(RecentFilesRestart, AnEmptyListIsOneDisabledLineAndTheListComesBackAfterARestart) {
  olx::testing::ClearStoredSettings();
  const std::string a = CopyOfSample("small_house", "first.olx"), b = CopyOfSample("small_house", "second.olx");
  {
    OneRun run(false);
    QMenu* recent = run.Recent();
    ASSERT_NE(recent, nullptr);
    // Nothing opened yet: one disabled line and no blank ones after it.
    EXPECT_EQ(ShownRecentItems(recent), (std::vector<std::string>{"No Files Loaded|off"}));
    ASSERT_TRUE(run.program.OpenModelFile(a));
    ASSERT_TRUE(run.program.OpenModelFile(b));
    EXPECT_EQ(ShownRecentItems(recent), (std::vector<std::string>{"&1. " + b + "|on", "&2. " + a + "|on"}));
    run.Close();
  }
  {
    // The next start lists them again; choosing the second opens it and
    // makes it the first.
    OneRun run(false);
    QMenu* recent = run.Recent();
    ASSERT_EQ(ShownRecentItems(recent), (std::vector<std::string>{"&1. " + b + "|on", "&2. " + a + "|on"}));
    for (QAction* action : recent->actions())
      if (action->isVisible() && action->text().startsWith("&2.")) action->trigger();
    EXPECT_EQ(run.program.CurrentFile(), a);
    EXPECT_EQ(ShownRecentItems(recent), (std::vector<std::string>{"&1. " + a + "|on", "&2. " + b + "|on"}));
    run.Close();
  }
  {
    // Ctrl held at start: the list is left empty for that run.
    OneRun run(true);
    EXPECT_EQ(ShownRecentItems(run.Recent()), (std::vector<std::string>{"No Files Loaded|off"}));
    run.Close();
  }
}

// A model whose name is not plain ASCII (the file system's UTF-8): the menu
// and the title show the name as the file manager does, and after a restart
// the entry still opens the file.
TEST(RecentFilesRestart, ANameWithAccentsShowsAsItIsAndOpensAfterARestart) {
  olx::testing::ClearStoredSettings();
  const std::string path = CopyOfSample("small_house", "Caf\xC3\xA9 M\xC3\xBCller.olx");
  const std::string shown = "&1. " + path;  // as UTF-8, like the name on disk
  {
    OneRun run(false);
    ASSERT_TRUE(run.program.OpenModelFile(path));
    EXPECT_EQ(run.window->windowTitle().toStdString(), "ORIELUX - " + path);
    Q_EMIT run.Recent()->aboutToShow();
    EXPECT_EQ(run.Recent()->actions().first()->text().toStdString(), shown);
    run.Close();
  }
  {
    OneRun run(false);
    QMenu* recent = run.Recent();
    Q_EMIT recent->aboutToShow();
    QAction* first = recent->actions().first();
    EXPECT_EQ(first->text().toStdString(), shown);
    first->trigger();
    EXPECT_EQ(run.program.CurrentFile(), path);
    run.Close();
  }
}

TEST(WindowPlacesRestart, TheErrorLogComesBackWhereItWasLeftAndAMaximisedOneStoresNothing) {
  olx::testing::ClearStoredSettings();
  {
    // Nothing stored: centred over the main window at its designed size.
    OneRun run(false);
    run.window->setGeometry(50, 40, 600, 450);
    run.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run.window.get()));
    ErrorLogWindow* log = run.window->ErrorLogView();
    log->AddMessage("a line shows the log");  // the menu command centres it instead
    ASSERT_TRUE(log->isVisible());
    EXPECT_EQ(log->size(), QSize(644, 251));
    const QRect main = run.window->frameGeometry();
    const QSize outer = log->frameGeometry().size();
    EXPECT_NEAR(log->pos().x(), main.x() + (main.width() - outer.width()) / 2, 2);
    EXPECT_NEAR(log->pos().y(), main.y() + (main.height() - outer.height()) / 2, 2);
    log->move(130, 140);
    log->resize(500, 300);
    log->close();
    EXPECT_EQ(ReadSettingText("ErrorDlg", ""), "130 140 500 300");
    run.Close();
  }
  {
    OneRun run(false);
    run.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run.window.get()));
    ErrorLogWindow* log = run.window->ErrorLogView();
    log->AddMessage("a line shows the log");
    EXPECT_EQ(log->pos(), QPoint(130, 140));
    EXPECT_EQ(log->size(), QSize(500, 300));
    log->setWindowState(Qt::WindowMaximized);
    log->close();
    EXPECT_EQ(ReadSettingText("ErrorDlg", ""), "130 140 500 300");
    run.Close();
  }
  {
    // A place beyond the screen's right edge with no size: the log keeps its
    // designed size and comes back onto the screen.
    WriteSettingString("ErrorDlg", "20000 100 0 0");
    OneRun run(false);
    run.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run.window.get()));
    ErrorLogWindow* log = run.window->ErrorLogView();
    log->AddMessage("a line shows the log");
    EXPECT_EQ(log->size(), QSize(644, 251));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Pulled back to the screen's right edge (its frame, unknown until it is
    // first shown, may overhang by its border).
    EXPECT_GE(log->frameGeometry().x(), screen.x());
    EXPECT_NEAR(log->frameGeometry().right(), screen.right(), 8);
    run.Close();
  }
}

namespace {

struct CommonLibraryWindow : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  static constexpr uint64_t kConversation = 91;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
    int32_t accepted = 0;
    ASSERT_TRUE(olx::dde::ParseAnswer(
        olx::dde::DecodeFrame(program.Service().DDEServerProc(olx::dde::Frame{'C', {"orielux_V5", "SYSTEM"}}, kConversation))
            .frame,
        &accepted, nullptr));
    ASSERT_EQ(accepted, 1);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  int32_t Execute(const std::string& text) {
    int32_t result = -1;
    olx::dde::ParseAnswer(
        olx::dde::DecodeFrame(program.Service().DDEServerProc(olx::dde::Frame{'E', {"SYSTEM", text.c_str()}}, kConversation))
            .frame,
        &result, nullptr);
    return result;
  }
  std::string Request(const char* item) {
    const QByteArray frame = program.Service().DDEServerProc(olx::dde::Frame{'R', {"request", item}}, kConversation);
    int32_t result = 0;
    QByteArray data;
    EXPECT_TRUE(olx::dde::ParseAnswer(olx::dde::DecodeFrame(frame).frame, &result, &data)) << item;
    return result == 1 ? std::string(data.constData()) : std::string();
  }
};

// The NOAA general solar position formulae (fractional-year form), in
// degrees: azimuth clockwise from north, and altitude.
struct NoaaSun {
  double azimuth, altitude;
};
NoaaSun NoaaSolarPosition(double latitude, double longitude, double zoneHours, int day, double hour) {
  const double pi = 3.14159265358979323846, rad = pi / 180.0;
  const double g = 2.0 * pi / 365.0 * (day - 1 + (hour - 12.0) / 24.0);
  const double eqtime = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                  0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));
  const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                      0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  const double trueSolarMinutes = hour * 60.0 + eqtime + 4.0 * longitude - 60.0 * zoneHours;
  const double ha = (trueSolarMinutes / 4.0 - 180.0) * rad;
  const double lat = latitude * rad;
  const double cosZenith = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(ha);
  const double zenith = std::acos(std::clamp(cosZenith, -1.0, 1.0));
  const double cosTheta = (std::sin(decl) - std::sin(lat) * std::cos(zenith)) / (std::cos(lat) * std::sin(zenith));
  double azimuth = std::acos(std::clamp(cosTheta, -1.0, 1.0)) / rad;  // morning: east of north
  if (ha > 0.0) azimuth = 360.0 - azimuth;                            // afternoon: west
  return {azimuth, 90.0 - zenith / rad};
}

}  // namespace

TEST_F(CommonLibraryWindow, TheSunAPeerReadsFollowsTheNoaaFormulae) {
  const struct {
    double latitude, longitude, meridian;
    int day;
    double hour;
  } cases[] = {
      {-32.0, 116.0, 120.0, 91, 12.0}, {-32.0, 116.0, 120.0, 91, 9.0},  {51.5, -0.12, 0.0, 172, 9.5},
      {51.5, -0.12, 0.0, 355, 14.0},   {40.7, -74.0, -75.0, 80, 16.25}, {1.3, 103.8, 120.0, 300, 11.0},
  };
  for (const auto& c : cases) {
    char text[160];
    std::snprintf(text, sizeof text, "set.loca %g %g %g", c.latitude, c.longitude, c.meridian);
    ASSERT_EQ(Execute(text), 0x8000) << text;
    std::snprintf(text, sizeof text, "set.jul %d %g", c.day, c.hour);
    ASSERT_EQ(Execute(text), 0x8000) << text;
    const std::string answer = Request("get.sun");
    double azimuth = 0.0, altitude = 0.0;
    ASSERT_EQ(std::sscanf(answer.c_str(), "%lf, %lf", &azimuth, &altitude), 2) << answer;
    const NoaaSun noaa = NoaaSolarPosition(c.latitude, c.longitude, c.meridian / 15.0, c.day, c.hour);
    SCOPED_TRACE(std::string(text) + " at " + std::to_string(c.latitude) + ": " + answer);
    // The program's azimuth runs -180..180 (west negative).
    const double bearing = azimuth < 0.0 ? azimuth + 360.0 : azimuth;
    EXPECT_NEAR(altitude, noaa.altitude, 0.5);
    EXPECT_NEAR(bearing, noaa.azimuth, 0.75);
  }
  // The defaults' worked figures: Perth on 1 April at noon.
  ASSERT_EQ(Execute("set.loca -32 116 120"), 0x8000);
  ASSERT_EQ(Execute("set.jul 91 12"), 0x8000);
  double azimuth = 0.0, altitude = 0.0;
  ASSERT_EQ(std::sscanf(Request("get.sun").c_str(), "%lf, %lf", &azimuth, &altitude), 2);
  EXPECT_NEAR(altitude, 53.61, 0.02);
  EXPECT_NEAR(azimuth, 8.38, 0.02);
}

TEST_F(CommonLibraryWindow, TheShadingPotentialStepsTakeTypedSums) {
  program.Analysis().settings.dateStep = 5;
  program.Analysis().settings.timeStep = 0.5f;
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog& d) {
    d.dateStep->setText("2*7");
    d.timeStep->setText("60/4");
  });
  Do(cmd::kShadingPotential);
  EXPECT_EQ(program.Analysis().settings.dateStep, 14);
  EXPECT_FLOAT_EQ(program.Analysis().settings.timeStep, 0.25f);
  // A text with no number in it keeps the steps.
  AnswerDialog<ShadingPotentialDialog>([](ShadingPotentialDialog& d) {
    d.dateStep->setText("weekly");
    d.timeStep->setText("12 min");
  });
  Do(cmd::kShadingPotential);
  EXPECT_EQ(program.Analysis().settings.dateStep, 14);
  EXPECT_FLOAT_EQ(program.Analysis().settings.timeStep, 0.2f);
}

TEST_F(CommonLibraryWindow, TheRayBouncesBoxTakesATypedSum) {
  Model3DClass& m = program.Model();
  for (int o = 0; o < m.GetObjectCount(); ++o)
    if (m.objects[o].flags & kObjSurface) m.SetObjectState(o, kTagSolarReflector);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(3), 1);
  auto* page = qobject_cast<ShadowSettingsPage*>(window->SidePanel().Pages()->currentWidget());
  ASSERT_NE(page, nullptr);
  // Typed, then the rays display chosen: the display takes the box's sum.
  page->RayBounces()->setText("2+1");
  ASSERT_EQ(program.Dispatcher().DoCommand(cmd::kSolarRays, 0), 1);
  EXPECT_EQ(TheShadowSettings().rayReflections, 3);
  EXPECT_EQ(page->RayBounces()->text(), "3");
  // And Enter in the box while the rays are shown.
  page->RayBounces()->setText("2*4");
  QTest::keyClick(page->RayBounces(), Qt::Key_Return);
  EXPECT_EQ(TheShadowSettings().rayReflections, 8);
}

namespace {

struct Point3 {
  double x = 0, y = 0, z = 0;
};
Point3 PointOf(const std::string& text) {
  Point3 p;
  EXPECT_EQ(std::sscanf(text.c_str(), "%lf, %lf, %lf", &p.x, &p.y, &p.z), 3) << text;
  return p;
}

}  // namespace

TEST_F(CommonLibraryWindow, APeersGeometryQueriesOfASurfaceMatchAHandCalculation) {
  // A wall of the sample, its corners as the peer reads them.
  const int wall = 3;
  const int count = std::atoi(Request(("get.object.nodes " + std::to_string(wall)).c_str()).c_str());
  ASSERT_GE(count, 3);
  std::vector<Point3> corners;
  for (int k = 0; k < count; ++k)
    corners.push_back(PointOf(Request(("get.object.node.p " + std::to_string(wall) + " " + std::to_string(k)).c_str())));
  // Newell's normal and the polygon's area, worked out here.
  Point3 n;
  for (int k = 0; k < count; ++k) {
    const Point3& a = corners[size_t(k)];
    const Point3& b = corners[size_t((k + 1) % count)];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  const double twiceArea = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  n = {n.x / twiceArea, n.y / twiceArea, n.z / twiceArea};
  const double d = -(n.x * corners[0].x + n.y * corners[0].y + n.z * corners[0].z);
  const std::string w = std::to_string(wall) + " ";

  const Point3 normal = PointOf(Request(("get.object.norm " + w).c_str()));
  EXPECT_NEAR(normal.x, n.x, 1e-4);
  EXPECT_NEAR(normal.y, n.y, 1e-4);
  EXPECT_NEAR(normal.z, n.z, 1e-4);
  double a = 0, b = 0, c = 0, e = 0;
  ASSERT_EQ(std::sscanf(Request(("get.object.equ " + w).c_str()).c_str(), "%lf, %lf, %lf, %lf", &a, &b, &c, &e), 4);
  EXPECT_NEAR(e, d, std::fabs(d) * 1e-5 + 0.01);
  EXPECT_NEAR(std::atof(Request(("get.object.area " + w).c_str()).c_str()), twiceArea / 2.0 / 1.0e6, 1e-3);

  // A point 750 mm in front of the wall's first corner.
  const Point3 front{corners[0].x + 750 * n.x, corners[0].y + 750 * n.y, corners[0].z + 750 * n.z};
  char args[160];
  std::snprintf(args, sizeof args, "get.object.distance %d %f %f %f", wall, front.x, front.y, front.z);
  EXPECT_NEAR(std::atof(Request(args).c_str()), 750.0, 0.05);
  // Back along the normal the line meets the plane at that corner.
  std::snprintf(args, sizeof args, "get.object.intersect %d %f %f %f %f %f %f", wall, -n.x, -n.y, -n.z, front.x,
                front.y, front.z);
  const Point3 hit = PointOf(Request(args));
  EXPECT_NEAR(hit.x, corners[0].x, 0.05);
  EXPECT_NEAR(hit.y, corners[0].y, 0.05);
  EXPECT_NEAR(hit.z, corners[0].z, 0.05);
  // The point in front mirrored in the wall's plane lies as far behind it.
  std::snprintf(args, sizeof args, "get.object.reflect %d %f %f %f", wall, front.x, front.y, front.z);
  const Point3 r = PointOf(Request(args));
  EXPECT_NEAR(r.x, corners[0].x - 750 * n.x, 0.05);
  EXPECT_NEAR(r.y, corners[0].y - 750 * n.y, 0.05);
  EXPECT_NEAR(r.z, corners[0].z - 750 * n.z, 0.05);
  // The corners' mean lies inside a convex wall; the point in front does not.
  Point3 mean;
  for (const Point3& p : corners) mean = {mean.x + p.x / count, mean.y + p.y / count, mean.z + p.z / count};
  std::snprintf(args, sizeof args, "get.object.inside %d %f %f %f", wall, mean.x, mean.y, mean.z);
  EXPECT_EQ(Request(args), "1");
  std::snprintf(args, sizeof args, "get.object.coplanar %d %f %f %f", wall, front.x, front.y, front.z);
  EXPECT_EQ(Request(args), "0");
}

TEST_F(CommonLibraryWindow, AFlagQueryAnswersWhetherAnyBitOfTheMaskIsSet) {
  // The wall is a surface (bit 4) and no point (bit 1): masks test any bit.
  const int32_t flags = program.Model().objects[3].flags;
  ASSERT_NE(flags & 4, 0);
  for (int mask : {1, 2, 4, 6, 5, 8, 16, 0x7fffffff}) {
    const std::string answer = Request(("get.object.flag 3 " + std::to_string(mask)).c_str());
    EXPECT_EQ(answer, (flags & mask) != 0 ? "1" : "0") << mask;
  }
  EXPECT_EQ(Request("get.object.flag 3 6"), "1");

  // A state bit switched on by a peer: any bit of a wider mask answers 1;
  // it survives a save and a reopen; switched off, the other bits stay.
  const int32_t others = program.Model().objects[3].tags & ~256;
  ASSERT_EQ(Execute("set.object.tag 3 256 1"), 0x8000);
  EXPECT_EQ(Request("get.object.tag 3 256"), "1");
  EXPECT_EQ(Request("get.object.tag 3 384"), "1");
  const std::string path = olx::testing::TestFolder() + "/tagged.olx";
  ASSERT_TRUE(program.SaveModelFileAs(path));
  ASSERT_TRUE(program.OpenModelFile(path));
  EXPECT_EQ(Request("get.object.tag 3 256"), "1");
  ASSERT_EQ(Execute("set.object.tag 3 256 0"), 0x8000);
  EXPECT_EQ(Request("get.object.tag 3 256"), "0");
  EXPECT_EQ(program.Model().objects[3].tags, others);
}

TEST_F(CommonLibraryWindow, TheSaveDialogRefusesAPathInAMissingFolderAndStaysOpen) {
  const std::string folder = olx::testing::TestFolder();
  const QString missing = QString::fromStdString(folder + "/no such folder/model.olx");
  const QString good = QString::fromStdString(folder + "/saved here.olx");
  std::string refusal;
  bool stayedOpen = false;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    if (!name) return dialog->reject();
    // The refusal is a box over the dialog; it is read and closed.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      refusal = box->text().toStdString();
      box->accept();
    });
    // In the test folder, where no file of the list is selected.
    dialog->setDirectory(QString::fromStdString(folder));
    QApplication::processEvents();
    name->setFocus();
    name->setText(missing);
    QTest::keyClick(name, Qt::Key_Return);
    stayedOpen = dialog->isVisible();
    dialog->selectFile(good);
    QTest::keyClick(name, Qt::Key_Return);
  });
  // Whatever else asks is answered No, so that a failure cannot hang.
  QTimer::singleShot(3000, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) b->reject();
  });
  Do(cmd::kSaveAs);
  EXPECT_TRUE(stayedOpen);
  EXPECT_NE(refusal.find("no such folder\nThis folder does not exist."), std::string::npos) << refusal;
  EXPECT_FALSE(std::filesystem::exists(folder + "/no such folder"));
  EXPECT_TRUE(std::filesystem::is_regular_file(good.toStdString()));
  EXPECT_EQ(program.CurrentFile(), good.toStdString());
}

TEST_F(CommonLibraryWindow, ATextModelWithCommentsOpensFromTheFileMenu) {
  // Line comments by "#", ";" and "//", and a block whose closing mark
  // stands as a word of its own; CRLF line ends and no last line end.
  const std::string path = olx::testing::TestFolder() + "/commented.mod";
  {
    std::ofstream out(path, std::ios::binary);
    out << "# written by hand\r\n; a note\r\n// another\r\n/* a block\r\n ZONE { name: Hidden } */\r\n"
           "ZONE {\r\n name: Lobby\r\n}\r\n"
           "ENTITY {\r\n flags: 4\r\n vertex: 0 0 0\r\n vertex: 1000 0 0\r\n vertex: 1000 1000 0\r\n zone: Lobby\r\n}";
  }
  // Chosen in File > Open under its type, "ASCII (*.mod)".
  std::string offered;
  SetFileDialogFunction([&](const FileDialogRequest& request) {
    if (request.filters.size() >= 3) offered = request.filters[2].first + " (" + request.filters[2].second + ")";
    return FileDialogAnswer{3, path};
  });
  // The load dialog's "&Open" takes it as a new model, in millimetres.
  bool scaleAsked = false;
  WhenShown<ImportScaleDialog>([&](ImportScaleDialog* d) {
    scaleAsked = true;
    if (auto* open = d->findChild<QPushButton*>("ButtonOpen")) open->click();
    if (d->isVisible()) d->reject();
  });
  Do(cmd::kOpen);
  EXPECT_TRUE(scaleAsked);
  EXPECT_NE(offered.find("*.mod"), std::string::npos) << offered;
  // A text model holds no elements: the one question is about the library.
  for (const std::string& a : boxes.asked) EXPECT_NE(a.find("No element or material data found"), std::string::npos) << a;
  Model3DClass& m = program.Model();
  ASSERT_EQ(m.zones.Count(), 2);
  EXPECT_STREQ(m.zones[1].name, "Lobby");
  ASSERT_EQ(m.GetObjectCount(), 1);
  EXPECT_EQ(m.objects[0].NodeCount(), 3);
  EXPECT_EQ(m.objects[0].zone, 1);
}

TEST_F(CommonLibraryWindow, TheSnapGridBoxReadsFeetInchesAndSixteenths) {
  // Feet and inches, as User Preferences sets them.
  const int kept = GlobalLengthUnits.GetUnitMode(), keptSetting = program.Settings().units;
  GlobalLengthUnits.SetUnitMode(LengthUnits::kFeetAndInches);
  program.Settings().units = LengthUnits::kFeetAndInches;
  // The tool bar's grid box (the preferences dialog has one of that name too).
  QLineEdit* grid = nullptr;
  for (QLineEdit* e : window->findChildren<QLineEdit*>("EditSnapGrid"))
    if (e->window() == window.get()) grid = e;
  ASSERT_NE(grid, nullptr);
  // Typed as the user would, then Enter: (5 ft + 3 in + 8/16 in) x 25.4 =
  // 1612.9 mm, shown back with the half reduced; a bare 0.5 is half a foot.
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {{"5 3 8", "5' 3\" 1/2"}, {"5' 3\" 1/2", "5' 3\" 1/2"}, {"0.5", "0' 6\""}, {"1'", "1' 0\""}};
  for (const auto& c : cases) {
    grid->setFocus();
    grid->setText(c.typed);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->text().trimmed().toStdString(), c.shown) << c.typed;
  }
  GlobalLengthUnits.SetUnitMode(kept);
  program.Settings().units = keptSetting;
}
