// Calculate > Sun-Paths > as Full Annual Sun-Path onto a window of the
// sample house: the lines it draws are the selection, and what the user
// reads of the selection counts them: the status bar's "selected/objects",
// a peer's get.selection.cou over the real socket, and the Selection panel,
// which gives lines their length (not an area). So do the solar profile
// (Sun-Paths > as Solar Profile...) and the shading devices (Design Shading
// Device...), which select what they make in place of the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "analysis/solar/shading_design_settings.h"
#include "analysis/solar/shading_device.h"
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "app/parts/tests/peer_commands.h"
#include "app/parts/tests/solar_profile_answer.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/edit_cursor.h"
#include "commands/command_ids.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "common/sun_position.h"
#include "model/analysis.h"
#include "model/model3d.h"
#include "panels/widgets/selection_page.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct SunPathSelectionWindow : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 800);
    StartWithSampleCopy("small_house");
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
  // The window facing the sun at noon most nearly (the house is in Sydney:
  // a north window), made the only selected object as a click does.
  int SelectSunnyWindow() {
    int sunny = -1;
    float best = 10.0f;
    for (int i = 0; i < M().GetObjectCount(); ++i) {
      if (M().objects[i].type != kWindow || !(M().objects[i].flags & kObjSurface)) continue;
      const float off = std::fabs(M().GetObjectSunAngle(i, SunPosition, 3));
      if (off < best) best = off, sunny = i;
    }
    if (sunny >= 0) SelectOnly(sunny);
    QApplication::processEvents();
    return sunny;
  }
  // The window facing most nearly south, made the only selected object as a
  // click does; -1 when the model has no window.
  int SelectSouthmostWindow() {
    int south = -1;
    for (int k = 0; k < M().GetObjectCount(); ++k)
      if (M().objects[k].type == kWindow && (south < 0 || M().objects[k].normal.y < M().objects[south].normal.y))
        south = k;
    if (south >= 0) SelectOnly(south);
    QApplication::processEvents();
    return south;
  }
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
  QTableWidget* Table() { return window->SidePanel().Selection().Table(); }
  // The Selection panel's row of that caption (with the " #" of a zone not
  // yet calculated, or without), -1 when none; the number or text it shows
  // (without its units).
  int Row(const char* caption) {
    const QString plain = QString::fromLatin1(caption), marked = plain + " #";
    for (int r = 0; r < Table()->rowCount(); ++r)
      if (Table()->item(r, 0) && (Table()->item(r, 0)->text() == plain || Table()->item(r, 0)->text() == marked))
        return r;
    return -1;
  }
  QString Shown(const char* caption) {
    const int r = Row(caption);
    if (r < 0 || !Table()->item(r, 1)) return "(no row)";
    const QString text = Table()->item(r, 1)->text().trimmed();
    return text.startsWith("x ") ? text : text.section(' ', 0, 0);
  }
};

TEST_F(SunPathSelectionWindow, TheAnnualPathsLinesAreCountedAndMeasuredAsLines) {
  // London at midsummer noon: the sun stands in the south, where the
  // window looks.
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  // The south window alone is selected, as a click on it selects it.
  const int south = SelectSouthmostWindow();
  ASSERT_GE(south, 0);
  const int before = M().GetObjectCount();
  EXPECT_EQ(Panel(0).toStdString(), "1/" + std::to_string(before));
  // The transformation origin 0.3 m inside and 0.3 m below the window's
  // centre: the sun's rays through the window reach it all day.
  const ObjectData w = M().objects[south];  // a copy: the lines may move the object table
  window->Cursor().transform.origin = w.center - w.normal * 300.0f - Vector3D(0.0f, 0.0f, 300.0f);
  QAction* annual = window->ActionFor(cmd::kProjectAnnualSunPath);
  ASSERT_NE(annual, nullptr);
  annual->trigger();
  QApplication::processEvents();

  // By hand: every object the command made is a line, selected, and the
  // window no longer is; the lines' lengths are the sums of their segments.
  const int after = M().GetObjectCount(), lines = after - before;
  ASSERT_GT(lines, 1);
  double length = 0.0;  // mm
  for (int k = before; k < after; ++k) {
    const ObjectData& o = M().objects[k];
    ASSERT_EQ(o.type, kLineType);
    ASSERT_EQ(o.state, kSelected);
    for (int n = o.firstNode + 1; n < o.lastNode; ++n) {
      const Vector3D a = M().nodes[n - 1].position, b = M().nodes[n].position;
      length += std::sqrt(double(b.x - a.x) * (b.x - a.x) + double(b.y - a.y) * (b.y - a.y) +
                          double(b.z - a.z) * (b.z - a.z));
    }
  }
  ASSERT_NE(M().objects[south].state, kSelected);
  EXPECT_EQ(Panel(0).toStdString(), std::to_string(lines) + "/" + std::to_string(after));
  EXPECT_EQ(AskPeer("get.selection.cou"), std::to_string(lines));
  EXPECT_EQ(Shown("OBJECTS").toStdString(), "x " + std::to_string(lines));
  EXPECT_NEAR(Shown("Length:").toDouble(), length, 0.5);
  EXPECT_EQ(Row("Exposed Area:"), -1);

  // The window added to them (a shift-click on it): the areas are the
  // window's own, and the lines add none.
  window->Editing().MarkObjectSelection(south, 1, 1, 0);
  window->Editing().CommitSelection(0);
  M().UpdateInterface(kEventObjectChanged);
  QApplication::processEvents();
  EXPECT_EQ(Panel(0).toStdString(), std::to_string(lines + 1) + "/" + std::to_string(after));
  EXPECT_EQ(AskPeer("get.selection.cou"), std::to_string(lines + 1));
  EXPECT_EQ(Shown("OBJECTS").toStdString(), "x " + std::to_string(lines + 1));
  // The window's area by hand: the cross product of two sides of its
  // rectangle, mm2 to m2.
  ASSERT_EQ(w.lastNode - w.firstNode, 4);
  const Vector3D corner[3] = {M().nodes[w.firstNode].position, M().nodes[w.firstNode + 1].position,
                              M().nodes[w.firstNode + 2].position};
  const Vector3D u = corner[1] - corner[0], v = corner[2] - corner[1];
  const Vector3D c(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  const double area = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z) * 1e-6;
  EXPECT_NEAR(Shown("Surface Area:").toDouble(), area, 0.001);
  EXPECT_NEAR(Shown("Exposed Area:").toDouble(), double(w.exposed), 0.001);
  EXPECT_LE(Shown("Exposed Area:").toDouble(), area + 0.001);
}

// "6. Node Profiles" selects one outline per node of the window and
// deselects the window: the status bar and a peer count the outlines.
TEST_F(SunPathSelectionWindow, TheNodeProfilesOfADeviceAreCountedAsTheSelection) {
  const int sunny = SelectSunnyWindow();
  ASSERT_GE(sunny, 0);
  const int nodes = M().GetObjectNodeCount(sunny), before = M().GetObjectCount();
  ASSERT_EQ(Panel(0).toStdString(), "1/" + std::to_string(before));
  WriteShadeData(ShadeDialogData{});
  WithDialog<ShadingDeviceDialog>(cmd::kDesignShadingDevice, 0, [](ShadingDeviceDialog& d) {
    d.findChild<QComboBox*>("ComboBoxShadeType")->setCurrentIndex(kNodeProfiles);
    d.findChild<QSlider*>("TrackBarStart")->setValue(100);  // 11th April to 31st August
    d.findChild<QLineEdit*>("EditTimeFrom")->setText("9:00");
    d.findChild<QLineEdit*>("EditTimeTo")->setText("15:00");
    d.accept();
  });
  QApplication::processEvents();
  const int after = M().GetObjectCount();
  ASSERT_EQ(after, before + nodes);
  int selected = 0;
  for (int k = 0; k < after; ++k) selected += M().objects[k].state == kSelected ? 1 : 0;
  ASSERT_EQ(selected, nodes);
  EXPECT_NE(M().objects[sunny].state, kSelected);
  EXPECT_EQ(Panel(0).toStdString(), std::to_string(nodes) + "/" + std::to_string(after));
  EXPECT_EQ(AskPeer("get.selection.cou"), std::to_string(nodes));
  EXPECT_EQ(Shown("OBJECTS").toStdString(), "x " + std::to_string(nodes));
}

// The solar profile takes the window's place in the selection: the
// Selection panel shows the profile, not the window it left.
TEST_F(SunPathSelectionWindow, TheSolarProfileIsWhatTheSelectionPanelShows) {
  const int sunny = SelectSunnyWindow();
  ASSERT_GE(sunny, 0);
  ASSERT_EQ(Shown("OBJECT No.").toStdString(), std::to_string(sunny));
  const int before = M().GetObjectCount();
  // The cursor point 1.5 m inside the window and 0.6 m below its centre.
  const ObjectData w = M().objects[sunny];
  window->Cursor().cursorPoint = w.center - w.normal * 1500.0f - Vector3D(0.0f, 0.0f, 600.0f);
  bool seen = false;
  AnswerSolarProfileJuneToAugust(seen);
  ASSERT_EQ(Do(cmd::kSolarProfile), 1);
  ASSERT_TRUE(seen);
  QApplication::processEvents();
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  ASSERT_EQ(M().objects[before].state, kSelected);
  ASSERT_NE(M().objects[sunny].state, kSelected);
  EXPECT_EQ(Panel(0).toStdString(), "1/" + std::to_string(before + 1));
  EXPECT_EQ(AskPeer("get.selection.cou"), "1");
  EXPECT_EQ(Shown("OBJECT No.").toStdString(), std::to_string(before));
}

// A period over the new year, 1st November to 31st January, at London:
// folded by hand onto the winter solstice (s = 304, e = 30 + 365 = 395; the
// rule for a period over day 355 gives a = 304 as 395 - 355 < 355 - 304,
// b = 355), so a profile is made, the site's day becomes the solstice, and
// the stop date the dialog keeps for next time is still 31st January.
TEST_F(SunPathSelectionWindow, AProfileOverTheNewYearFoldsOntoTheSolsticeAndKeepsItsDates) {
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.northAngle = 0.0f;
  SunPosition.SetDayAndHour(100, 12.0f);
  const int south = SelectSouthmostWindow();
  ASSERT_GE(south, 0);
  const ObjectData w = M().objects[south];
  window->Cursor().cursorPoint = w.center - w.normal * 1500.0f - Vector3D(0.0f, 0.0f, 600.0f);
  const int before = M().GetObjectCount();
  AnalysisSettings& period = program.Analysis().settings;
  period.startDay = 20, period.stopDay = 200, period.startHour = 7.0f, period.stopHour = 19.0f;
  bool seen = false;
  AnswerSolarProfile(seen, 304, 30, 9, 15);  // 1st November to 31st January
  ASSERT_EQ(Do(cmd::kSolarProfile), 1);
  ASSERT_TRUE(seen);
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  EXPECT_EQ(M().objects[before].type, kPartition);
  EXPECT_GE(M().objects[before].lastNode - M().objects[before].firstNode, 4);
  EXPECT_EQ(SunPosition.dayOfYear, 355);
  EXPECT_FLOAT_EQ(ReadSettingFloat(orielux_settings::kShadeStart), 304.0f);
  EXPECT_FLOAT_EQ(ReadSettingFloat(orielux_settings::kShadeStop), 30.0f);
  // The analysis period keeps its own days and takes the dialog's hours.
  EXPECT_EQ(period.startDay, 20);
  EXPECT_EQ(period.stopDay, 200);
  EXPECT_FLOAT_EQ(period.startHour, 9.0f);
  EXPECT_FLOAT_EQ(period.stopHour, 15.0f);
}

}  // namespace

// A closed line is measured round its outline, closing side included: the
// panel gives its length, in mm, and no area. Made planar (the "Planar:"
// flag set as the panel sets it), it is a surface whose exposed area the
// thermal calculation has not yet measured: its old length is no area.
TEST_F(SunPathSelectionWindow, AClosedLineMadePlanarKeepsNoLengthAsItsExposedArea) {
  // 500 x 600 mm rectangle: by hand 2 x (500 + 600) = 2200 mm round and
  // 0.5 x 0.6 = 0.3 m2 inside.
  const int ring = AddObject(kLineType, kObjClosed, {{0, 0, 3000}, {500, 0, 3000}, {500, 600, 3000}, {0, 600, 3000}});
  ASSERT_GE(ring, 0);
  M().UpdateObjectGeometry(ring);
  SelectOnly(ring);
  M().UpdateInterface(kEventObjectChanged);
  QApplication::processEvents();
  EXPECT_EQ(Shown("OBJECT No.").toInt(), ring);
  EXPECT_NEAR(Shown("Length:").toDouble(), 2200.0, 0.01);
  EXPECT_EQ(Row("Exposed Area:"), -1);
  EXPECT_EQ(Row("Surface Area:"), -1);

  SelectionPropertySet set;
  ASSERT_EQ(M().GatherObjectProperties(set, -1), 1);
  set.fieldMask = set.tagMask = 0;
  set.object.flags |= kObjSurface;
  set.flagMask = kObjSurface;
  ASSERT_EQ(M().ApplyObjectProperties(set), 1);
  M().UpdateObjectGeometry(ring);
  M().UpdateInterface(kEventObjectChanged);
  QApplication::processEvents();
  EXPECT_NEAR(Shown("Surface Area:").toDouble(), 0.3, 0.001);
  EXPECT_NEAR(Shown("Exposed Area:").toDouble(), 0.0, 0.001);
  EXPECT_EQ(Row("Length:"), -1);
}

// The lines of the new objects [from, to) in index order, cut into runs of
// one group key each; every run's key must be the index of its first line
// (the group's head), and no key may come back after its run ended.
static std::vector<std::pair<int, int>> GroupRuns(const Model3DClass& model, int from, int to) {
  std::vector<std::pair<int, int>> runs;  // (head, count)
  for (int k = from; k < to; ++k) {
    const int key = model.GetObjectGroup(k);
    if (runs.empty() || runs.back().first != key) runs.push_back({key, 0});
    ++runs.back().second;
  }
  return runs;
}

TEST_F(SunPathSelectionWindow, TheMenuCommandsGroupTheirLinesUnderTheFirstLineOfEachWindow) {
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  // Every window of the house selected, as shift-clicks select them; the
  // transformation origin in the middle of the house at the windows' height.
  std::vector<int> windows;
  Vector3D sum(0.0f, 0.0f, 0.0f);
  for (int k = 0; k < M().GetObjectCount(); ++k)
    if (M().objects[k].type == kWindow && (M().objects[k].flags & kObjSurface)) {
      windows.push_back(k);
      sum = sum + M().objects[k].center;
    }
  ASSERT_GE(windows.size(), 2u);
  const float n = float(windows.size());
  const Vector3D middle(sum.x / n, sum.y / n, sum.z / n);
  auto selectWindows = [&] {
    SelectOnly(windows[0]);
    for (size_t i = 1; i < windows.size(); ++i) window->Editing().MarkObjectSelection(windows[i], 1, 1, 0);
    window->Editing().CommitSelection(0);
    M().UpdateInterface(kEventObjectChanged);
    QApplication::processEvents();
  };
  window->Cursor().transform.origin = middle;

  // Full annual: one group per window that got lines, each headed by the
  // first line made for that window.
  selectWindows();
  int before = M().GetObjectCount();
  window->ActionFor(cmd::kProjectAnnualSunPath)->trigger();
  QApplication::processEvents();
  int after = M().GetObjectCount();
  ASSERT_GT(after, before);
  auto runs = GroupRuns(M(), before, after);
  EXPECT_GE(runs.size(), 2u);
  EXPECT_LE(runs.size(), windows.size());
  std::set<int> heads;
  int at = before;
  for (const auto& [head, count] : runs) {
    EXPECT_EQ(head, at) << "a group's key is the index of its first line";
    EXPECT_TRUE(heads.insert(head).second) << "a window's lines are one run";
    at += count;
  }

  // The hourly path and the hourly analemma: all lines of one command in
  // one group, headed by the command's first line, whatever window they lie
  // on. At midwinter the low sun comes through both south windows in turn
  // (through the east one in the morning, the west one in the afternoon) to
  // a point 1.5 m behind the wall between them at sill height.
  std::vector<int> south;
  for (int k : windows)
    if (M().objects[k].normal.y < -0.99f) south.push_back(k);
  ASSERT_EQ(south.size(), 2u);
  const ObjectData a = M().objects[south[0]];  // copies: the lines may move the object table
  const ObjectData b = M().objects[south[1]];
  window->Cursor().transform.origin =
      Vector3D((a.center.x + b.center.x) / 2, a.center.y + 1500.0f, M().nodes[a.firstNode].position.z);
  for (int command : {cmd::kProjectHourlySunPath, cmd::kProjectHourlyAnalemma}) {
    SCOPED_TRACE(command);
    SunPosition.SetDayAndHour(355, command == cmd::kProjectHourlySunPath ? 12.0f : 10.0f);
    selectWindows();
    before = M().GetObjectCount();
    QAction* action = window->ActionFor(command);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    QApplication::processEvents();
    after = M().GetObjectCount();
    ASSERT_GT(after, before);
    runs = GroupRuns(M(), before, after);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, before);
  }
}

// "as Hourly Sun-Path" onto a window whose outline has a notch that the
// day's path runs through: the clipped path enters the window, leaves it into
// the notch and enters again, so it gives two lines, each starting and ending
// on the outline's edges (the outer side and the notch's side), and no empty
// line. The window faces south in London at midsummer; the notch is cut up
// from the sill around where the noon sun's ray through the window meets it.
TEST_F(SunPathSelectionWindow, AClippedPathThatLeavesAndReentersAWindowGivesTwoLinesEndingOnItsEdges) {
  SunPosition.SetLocation(51.5f * float(M_PI / 180.0), -0.1f * float(M_PI / 180.0), 0.0f);
  SunPosition.SetDayAndHour(172, 12.0f);
  const Vector3D p(0.0f, 1000.0f, 0.0f);  // 1 m north of the window's plane y = 0
  // Where the ray towards the sun at an hour meets the plane y = 0.
  auto meet = [&](float hour) {
    SunPositionClass sun = SunPosition;
    sun.SetDayAndHour(172, hour);
    Vector3D s;
    sun.PointTowardsSun(&s, p.x, p.y, p.z, 1.0e6f);
    const float t = p.y / (p.y - s.y);
    return Vector3D(p.x + t * (s.x - p.x), 0.0f, p.z + t * (s.z - p.z));
  };
  float low = 1e9f, high = -1e9f, notchHigh = -1e9f;
  for (float h = 9.0f; h <= 15.0f; h += 0.05f) {
    const Vector3D x = meet(h);
    low = std::min(low, x.z);
    high = std::max(high, x.z);
    if (h >= 11.5f && h <= 12.5f) notchHigh = std::max(notchHigh, x.z);
  }
  const float x0 = std::min(meet(9.5f).x, meet(14.5f).x), x1 = std::max(meet(9.5f).x, meet(14.5f).x);
  const float a = std::min(meet(11.5f).x, meet(12.5f).x), b = std::max(meet(11.5f).x, meet(12.5f).x);
  const float zlo = low - 300.0f, zhi = high + 600.0f, zn = notchHigh + 300.0f;
  ASSERT_LT(zn, zhi);
  ASSERT_LT(x0 + 100.0f, a);
  ASSERT_LT(b + 100.0f, x1);
  const int u = AddObject(kWindow, kObjSurface | kObjClosed,
                          {{x0, 0, zlo}, {a, 0, zlo}, {a, 0, zn}, {b, 0, zn}, {b, 0, zlo}, {x1, 0, zlo}, {x1, 0, zhi},
                           {x0, 0, zhi}});
  ASSERT_GE(u, 0);
  SelectOnly(u);
  QApplication::processEvents();
  window->Cursor().transform.origin = p;
  const int before = M().GetObjectCount();
  window->ActionFor(cmd::kProjectHourlySunPath)->trigger();
  QApplication::processEvents();
  const int after = M().GetObjectCount();
  ASSERT_EQ(after - before, 2) << "one line a stretch inside the window";
  // One line runs between the outer side x0 and the notch's side a, the
  // other between b and the outer side x1.
  const float sides[2][2] = {{x0, a}, {b, x1}};
  std::vector<std::pair<float, float>> ends;
  for (int o = before; o < after; ++o) {
    SCOPED_TRACE(o);
    const ObjectData& line = M().objects[o];
    EXPECT_EQ(line.type, kLineType);
    ASSERT_GE(line.NodeCount(), 3) << "no empty line";
    const Vector3D first = M().nodes[line.firstNode].position, last = M().nodes[line.lastNode - 1].position;
    for (int k = line.firstNode; k < line.lastNode; ++k) {
      const Vector3D& q = M().nodes[k].position;
      EXPECT_NEAR(q.y, 0.0f, 1.0f);
      EXPECT_GT(q.z, zlo);
      EXPECT_LT(q.z, zhi);
    }
    ends.emplace_back(std::min(first.x, last.x), std::max(first.x, last.x));
  }
  std::sort(ends.begin(), ends.end());
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(ends[size_t(i)].first, sides[i][0], 1.0f) << i;
    EXPECT_NEAR(ends[size_t(i)].second, sides[i][1], 1.0f) << i;
  }
}
