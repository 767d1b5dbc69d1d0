// The schedule editor as the program opens it (Model > Schedule Editor...):
// its library menu writes and reads schedule library files, its day and
// profile menus carry schedules and day profiles through the clipboards and
// through schedule (.sch) and profile (.pfl) text files, a merge offers the
// file's day types in the program's pick list, the day grid's headers select
// whole weekdays for "<< A&ssign", a point of the graph is dragged, and what
// was applied comes back with the model saved and opened again.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/parts/tests/element_profile_page.h"
#include "app/program.h"
#include "common/record_table.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/graph2d.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/editors/edit_grid.h"
#include "libraries/editors/material_editor.h"
#include "libraries/editors/pick_list_dialog.h"
#include "libraries/library_host.h"
#include "libraries/schedule_editor/schedule_access.h"
#include "libraries/schedule_editor/schedule_editor.h"
#include "libraries/schedule_files.h"
#include "libraries/schedule_library.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Weekdays (type 0) 08-18 at 100 %, weekends (type 1) 10-14 at 50 %.
ScheduleRecord Hours(const char* name, std::uint16_t weekday) {
  ScheduleRecord s = NewScheduleRecord(0);
  std::snprintf(s.name, sizeof s.name, "%s", name);
  for (int h = 0; h < kHoursPerDay; ++h) {
    s.dayTypes[0].values[h] = std::uint16_t(h >= 8 && h < 18 ? weekday : 0);
    s.dayTypes[1].values[h] = std::uint16_t(h >= 10 && h < 14 ? 5000 : 0);
  }
  for (int d = 0; d < kDaysPerYear; ++d) s.dayMap[d] = std::int8_t(d % 7 >= 5 ? 1 : 0);
  return s;
}

struct ScheduleEditorMenusWindow : MainWindowTest {
  std::vector<FileDialogRequest> requests;
  std::string answer;  // the path each file dialog gives; empty cancels

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    SetFileDialogFunction([this](const FileDialogRequest& r) {
      requests.push_back(r);
      return answer.empty() ? FileDialogAnswer{0, ""} : FileDialogAnswer{1, answer};
    });
    ScheduleClass& s = program.Schedules();
    ASSERT_GE(s.AddSchedule(Hours("Office hours", 10000)), 0);
    ASSERT_GE(s.AddSchedule(Hours("Shop hours", 8000)), 0);
    s.SetCurrentSchedule(s.FindSchedule("Office hours"));
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }

  // Model > Schedule Editor...; `act` works in the window, which is then
  // closed with "&Close" unless `act` closed it.
  void InEditor(const std::function<void(TFormSchedule*)>& act) {
    bool seen = false;
    WhenShown<TFormSchedule>([&](TFormSchedule* form) {
      seen = true;
      act(form);
      if (form->isVisible()) QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
      if (form->isVisible()) static_cast<QDialog*>(form)->reject();
    });
    Do(cmd::kScheduleEditor);
    ASSERT_TRUE(seen);
  }

  // Clicks `button`, which opens its menu, and chooses the item `caption`;
  // false when the menu did not open or the item is missing or disabled.
  static bool Choose(QToolButton* button, const char* caption) {
    button->click();
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == caption) chosen = a;
    menu->close();
    QApplication::processEvents();
    if (!chosen || !chosen->isEnabled()) return false;
    chosen->trigger();
    QApplication::processEvents();
    return true;
  }
  // Whether the item `caption` of the menu `button` opens is enabled.
  static bool Offered(QToolButton* button, const char* caption) {
    button->click();
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    bool enabled = false;
    if (menu) {
      for (QAction* a : menu->actions())
        if (a->text() == caption) enabled = a->isEnabled();
      menu->close();
      QApplication::processEvents();
    }
    return enabled;
  }
  static void ClickSchedule(TFormSchedule* form, const char* name) {
    auto items = form->ListBoxLibrary->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name;
    form->ListBoxLibrary->setCurrentItem(items[0]);
    QApplication::processEvents();
  }
  static QPoint DayCell(TFormSchedule* form, int c, int r) {
    form->DayGrid->scrollToItem(form->DayGrid->item(r, c));
    return form->DayGrid->visualItemRect(form->DayGrid->item(r, c)).center();
  }
};

// "&Save Schedule Library..." writes the model's schedules to a library
// file; after "&Delete Schedule..." took one away, "&Load Schedule
// Library..." brings it back with its hours.
TEST_F(ScheduleEditorMenusWindow, TheLibraryMenuSavesDeletesAndLoadsSchedules) {
  const std::string path = olx::testing::TestFolder() + "/hours";
  InEditor([&](TFormSchedule* form) {
    EXPECT_EQ(form->windowTitle(), "ORIELUX: Schedule Editor");
    answer = path;
    ASSERT_TRUE(Choose(form->SpeedButtonSchedule, "&Save Schedule Library..."));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Save Schedule Libary");
    ASSERT_FALSE(requests[0].filters.empty());
    EXPECT_EQ(requests[0].filters[0].first, "Schedule Library Files");

    ClickSchedule(form, "Office hours");
    boxes.answers = {LibraryHost::kResultOk};
    ASSERT_TRUE(Choose(form->SpeedButtonSchedule, "&Delete Schedule..."));
    EXPECT_TRUE(boxes.Saw("Deleting schedule 'Office hours'.\nAre you sure?"));
    EXPECT_TRUE(form->ListBoxLibrary->findItems("Office hours", Qt::MatchExactly).isEmpty());
    EXPECT_LT(program.Schedules().FindSchedule("Office hours"), 0);

    answer = path + ".slf";
    ASSERT_TRUE(Choose(form->SpeedButtonSchedule, "&Load Schedule Library..."));
    EXPECT_EQ(requests.back().title, "Load Schedule Libary");
    EXPECT_EQ(form->ListBoxLibrary->findItems("Office hours", Qt::MatchExactly).size(), 1);
    ClickSchedule(form, "Office hours");
    EXPECT_EQ(form->ProfileCellText(9), "100.00");
    EXPECT_EQ(form->ProfileCellText(7), "0.00");
  });
  // The file is a schedule library: its signature and both names.
  const std::string bytes = FileText(path + ".slf");
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 15), "tev_SCH_ver4.01");
  EXPECT_NE(bytes.find("Office hours"), std::string::npos);
  EXPECT_NE(bytes.find("Shop hours"), std::string::npos);
  const int office = program.Schedules().FindSchedule("Office hours");
  ASSERT_GE(office, 0);
  EXPECT_EQ(program.Schedules().GetSchedule(office)->dayTypes[0].values[9], 10000);
}

// A library name whose file is a folder cannot be made into a file: the
// save says so with the path and leaves the folder as it was.
TEST_F(ScheduleEditorMenusWindow, SavingALibraryOverAFolderSaysTheFileCouldNotBeCreated) {
  const std::string path = olx::testing::TestFolder() + "/taken";
  std::filesystem::create_directories(path + ".slf/inside");
  InEditor([&](TFormSchedule* form) {
    answer = path;
    ASSERT_TRUE(Choose(form->SpeedButtonSchedule, "&Save Schedule Library..."));
  });
  EXPECT_TRUE(boxes.Saw("Save failed! Could not create schedule file.\n" + path + ".slf"));
  // As a disk error: the path, then what to check before trying again.
  EXPECT_NE(std::find(boxes.asked.begin(), boxes.asked.end(),
                      "ORIELUX: Aborting Command|Save failed! Could not create schedule file.\n" + path +
                          ".slf\n\nPlease check disk space and access privileges before trying again."),
            boxes.asked.end())
      << (boxes.asked.empty() ? std::string() : boxes.asked.back());
  EXPECT_FALSE(boxes.Saw("Save aborted."));
  EXPECT_TRUE(std::filesystem::is_directory(path + ".slf/inside"));
}

// The schedule and profile clipboards: paste is offered once something was
// copied; "Paste &Graph Only" keeps the day type's name.
TEST_F(ScheduleEditorMenusWindow, SchedulesAndProfilesGoThroughTheClipboards) {
  InEditor([&](TFormSchedule* form) {
    ClickSchedule(form, "Office hours");
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "&Copy Schedule"));
    EXPECT_TRUE(Offered(form->SpeedButtonDay, "&Paste Schedule"));
    ClickSchedule(form, "Shop hours");
    EXPECT_EQ(form->ProfileCellText(9), "80.00");
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "&Paste Schedule"));
    EXPECT_EQ(form->EditName->text(), "Office hours");
    EXPECT_EQ(form->ProfileCellText(9), "100.00");
    EXPECT_TRUE(form->ApplyEnabled());
    QTest::mouseClick(form->ButtonUndo, Qt::LeftButton);
    EXPECT_EQ(form->EditName->text(), "Shop hours");
    EXPECT_FALSE(form->ApplyEnabled());

    // The weekday profile of the shop onto day type 6, graph only, then whole.
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "&Copy Profile"));
    EXPECT_TRUE(Offered(form->SpeedButtonGraph, "&Paste Profile"));
    form->TypesGrid->setCurrentCell(5, 1);
    QApplication::processEvents();
    EXPECT_EQ(form->currentDayType, 5);
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "Paste &Graph Only"));
    EXPECT_EQ(form->DayTypeNameCell(5), "[Undefined]");
    EXPECT_EQ(form->ProfileCellText(9), "80.00");
    form->TypesGrid->setCurrentCell(6, 1);
    QApplication::processEvents();
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "&Paste Profile"));
    EXPECT_EQ(form->DayTypeNameCell(6), "Standard Weekday");
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
  });
  const ScheduleRecord* shop = program.Schedules().GetSchedule(program.Schedules().FindSchedule("Shop hours"));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->dayTypes[5].values[9], 8000);
  EXPECT_EQ(shop->dayTypes[6].values[9], 8000);
  EXPECT_STREQ(shop->dayTypes[6].name, "Standard Weekday");
}

// "&Export Schedule..." and "&Import Schedule..." carry a whole schedule
// through a .sch file; "&Merge Schedule..." offers the file's day types in
// the program's pick list, named ones chosen; the profile files carry one
// day type.
TEST_F(ScheduleEditorMenusWindow, ScheduleAndProfileTextFilesAndMerge) {
  const std::string folder = olx::testing::TestFolder();
  // A file as another program writes one: day type 1 "Late" on days 100..109,
  // types 3..11 unnamed.
  ScheduleRecord file = NewScheduleRecord(0);
  std::snprintf(file.name, sizeof file.name, "%s", "From elsewhere");
  std::snprintf(file.dayTypes[1].name, sizeof file.dayTypes[1].name, "%s", "Late");
  for (int t = 3; t < kDayTypeCount; ++t)
    std::snprintf(file.dayTypes[t].name, sizeof file.dayTypes[t].name, "%s", "[Undefined]");
  file.dayTypes[1].values[22] = 9000;
  for (int d = 100; d < 110; ++d) file.dayMap[d] = 1;
  const std::string merge = folder + "/late.sch";
  std::ofstream(merge) << FormatScheduleTextFile(file, "Elsewhere", "today");

  std::vector<std::string> offered;
  std::vector<int> preselected;
  std::string caption;
  InEditor([&](TFormSchedule* form) {
    ClickSchedule(form, "Office hours");
    answer = folder + "/office";
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "&Export Schedule..."));
    ASSERT_TRUE(std::filesystem::exists(folder + "/office.sch"));
    ClickSchedule(form, "Shop hours");
    answer = folder + "/office.sch";
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "&Import Schedule..."));
    EXPECT_EQ(form->EditName->text(), "Office hours");
    EXPECT_EQ(form->ProfileCellText(9), "100.00");
    EXPECT_TRUE(form->ApplyEnabled());
    QTest::mouseClick(form->ButtonUndo, Qt::LeftButton);

    WhenShown<TFormSelect>(
        [&](TFormSelect* pick) {
          caption = pick->windowTitle().toStdString();
          // The caller's own list: no category, no Clear, no Edit.
          EXPECT_FALSE(pick->ComboBoxCategory->isVisible());
          EXPECT_FALSE(pick->ButtonClear->isVisible());
          EXPECT_FALSE(pick->ButtonEdit->isVisible());
          EXPECT_TRUE(pick->ButtonOK->isVisible());
          for (int i = 0; i < pick->ListBoxSelect->count(); ++i) {
            offered.push_back(pick->ListBoxSelect->item(i)->text().toStdString());
            if (pick->ListBoxSelect->item(i)->isSelected()) preselected.push_back(i);
          }
          // Only "Late" is taken.
          for (int i = 0; i < pick->ListBoxSelect->count(); ++i) pick->ListBoxSelect->item(i)->setSelected(i == 1);
          QTest::mouseClick(pick->ButtonOK, Qt::LeftButton);
        },
        20);
    answer = merge;
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "&Merge Schedule..."));
    EXPECT_EQ(form->DayTypeNameCell(1), "Late");
    EXPECT_EQ(form->EditName->text(), "Shop hours");  // the name is not merged
    EXPECT_TRUE(form->ApplyEnabled());

    // Day type 0's hours to a .pfl and back into day type 4.
    form->TypesGrid->setCurrentCell(0, 1);
    QApplication::processEvents();
    answer = folder + "/shop weekday";
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "&Export Profile..."));
    ASSERT_TRUE(std::filesystem::exists(folder + "/shop weekday.pfl"));
    form->TypesGrid->setCurrentCell(4, 1);
    QApplication::processEvents();
    answer = folder + "/shop weekday.pfl";
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "&Import Profile..."));
    EXPECT_EQ(form->DayTypeNameCell(4), "Standard Weekday");
    EXPECT_EQ(form->ProfileCellText(9), "80.00");
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
  });
  EXPECT_EQ(caption, "ORIELUX: Select Profiles to Merge");
  ASSERT_EQ(offered.size(), 12u);
  EXPECT_EQ(offered[1], "Late");
  EXPECT_EQ(preselected, (std::vector<int>{0, 1, 2}));
  const ScheduleRecord* shop = program.Schedules().GetSchedule(program.Schedules().FindSchedule("Shop hours"));
  ASSERT_NE(shop, nullptr);
  EXPECT_STREQ(shop->dayTypes[1].name, "Late");
  EXPECT_EQ(shop->dayTypes[1].values[22], 9000);
  for (int d = 100; d < 110; ++d) EXPECT_EQ(shop->dayMap[d], 1) << d;
  EXPECT_EQ(shop->dayMap[99], 0);  // 10 April, a Wednesday, keeps its type
  EXPECT_EQ(shop->dayTypes[4].values[9], 8000);
  // The profile file as text: its name and the stored hours.
  const std::string pfl = FileText(folder + "/shop weekday.pfl");
  EXPECT_NE(pfl.find("Standard Weekday"), std::string::npos);
  EXPECT_NE(pfl.find("8000"), std::string::npos);
}

// "EnergyPlus &Mode" gives the weekday names and days; "Show &Julian Date"
// numbers the days.
TEST_F(ScheduleEditorMenusWindow, EnergyPlusModeAndJulianDates) {
  InEditor([&](TFormSchedule* form) {
    ClickSchedule(form, "Shop hours");
    EXPECT_EQ(form->DayCellText(1, 1), "Jan01");
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "Show &Julian Date"));
    EXPECT_EQ(form->DayCellText(1, 1), "001");
    EXPECT_EQ(form->DayCellText(7, 2), "014");
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "Show &Day && Month"));
    EXPECT_EQ(form->DayCellText(7, 2), "Jan14");

    ASSERT_TRUE(Choose(form->SpeedButtonDay, "EnergyPlus &Mode"));
    EXPECT_TRUE(form->EnergyPlusChecked());
    EXPECT_FALSE(form->DayGrid->isEnabled());
    EXPECT_EQ(form->DayTypeNameCell(0), "Sunday");
    EXPECT_EQ(form->DayTypeNameCell(1), "Monday");
    EXPECT_EQ(form->DayTypeNameCell(7), "Holiday");
    EXPECT_EQ(form->DayTypeNameCell(9), "WinterDesignDay");
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
  });
  const ScheduleRecord* shop = program.Schedules().GetSchedule(program.Schedules().FindSchedule("Shop hours"));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->dayMap[0], 1);    // 1 January, a Monday
  EXPECT_EQ(shop->dayMap[6], 0);    // 7 January, a Sunday
  EXPECT_EQ(shop->dayMap[364], 1);  // 31 December
  EXPECT_TRUE(shop->flags & 1024);
}

// "Show &Julian Date" chosen and the editor closed: opened again in the same
// run, the days are still shown by their day of the year, until "Show &Day
// && Month" is chosen.
TEST_F(ScheduleEditorMenusWindow, TheDayDisplayChosenStaysWhenTheEditorOpensAgain) {
  InEditor([&](TFormSchedule* form) { ASSERT_TRUE(Choose(form->SpeedButtonDay, "Show &Julian Date")); });
  InEditor([&](TFormSchedule* form) {
    EXPECT_EQ(form->DayCellText(1, 1), "001");
    EXPECT_EQ(form->DayCellText(1, 53), "365");
    form->PopupMenuDayPopup();
    EXPECT_TRUE(form->MenuDayShowJulian->isChecked());
    EXPECT_FALSE(form->MenuDayShowDate->isChecked());
    ASSERT_TRUE(Choose(form->SpeedButtonDay, "Show &Day && Month"));
  });
  InEditor([&](TFormSchedule* form) { EXPECT_EQ(form->DayCellText(1, 1), "Jan01"); });
}

// The "Mon" header clicked, "Fri" shift-clicked: the five weekday columns;
// "<< A&ssign" gives them the chosen day type; a dragged point changes its
// hour; both come back with the model saved and opened again.
TEST_F(ScheduleEditorMenusWindow, HeadersAssignAndADraggedPointReopenWithTheModel) {
  const std::string path = olx::testing::TestFolder() + "/assigned.olx";
  InEditor([&](TFormSchedule* form) {
    ClickSchedule(form, "Office hours");
    QWidget* days = form->DayGrid->viewport();
    QTest::mouseClick(days, Qt::LeftButton, Qt::NoModifier, DayCell(form, 1, 0));
    QTest::mouseClick(days, Qt::LeftButton, Qt::ShiftModifier, DayCell(form, 5, 0));
    EXPECT_EQ(form->SelectedDayCells().size(), 5u * 52 + 1);  // 31 December is a Monday
    form->TypesGrid->setCurrentCell(3, 1);                   // day type 3
    QApplication::processEvents();
    ASSERT_EQ(form->currentDayType, 3);
    QTest::mouseClick(form->ButtonAssign, Qt::LeftButton);

    // Hour 12 of day type 3 dragged from 0 up to 60 %.
    Graph2DClass& g = form->Graph();
    QWidget* canvas = form->GraphCanvas;
    float a[2], b[2];
    g.ToScreen(a, 12.0f, g.series.GetPointValue(12));
    g.ToScreen(b, 12.0f, 0.6f);
    const QPoint from{int(a[0]), int(a[1])}, to{int(a[0]), int(b[1])};
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_NEAR(g.series.GetPointValue(12), 0.6f, 0.02f);
    EXPECT_EQ(form->GridProfile->currentColumn(), 12);
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
  });
  boxes.answer = kResultOk;
  answer = path;
  Do(cmd::kSaveAs);
  Do(cmd::kNew);
  ASSERT_LT(program.Schedules().FindSchedule("Office hours"), 0);
  Do(cmd::kOpen);
  const int office = program.Schedules().FindSchedule("Office hours");
  ASSERT_GE(office, 0);
  const ScheduleRecord* r = program.Schedules().GetSchedule(office);
  for (int d = 0; d < kDaysPerYear; ++d) ASSERT_EQ(r->dayMap[d], d % 7 < 5 ? 3 : 1) << d;
  EXPECT_NEAR(r->dayTypes[3].values[12], 6000, 200);
}

// File > New: the new model has none of the schedules of the model before
// (they were kept, listed in the schedule editor and saved into the new
// model's file).
TEST_F(ScheduleEditorMenusWindow, ANewModelStartsWithoutTheSchedulesOfTheOneBefore) {
  ASSERT_EQ(program.Schedules().GetCount(), 2);
  M().modified = 0;
  Do(cmd::kNew);
  EXPECT_EQ(program.Schedules().GetCount(), 0);
  InEditor([&](TFormSchedule* form) {
    EXPECT_EQ(form->ListBoxLibrary->count(), 0);
    EXPECT_EQ(form->EditName->text(), "[New Schedule]");
  });
  const std::string path = olx::testing::TestFolder() + "/fresh.olx";
  answer = path;
  Do(cmd::kSaveAs);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(FileText(path).find("Office hours"), std::string::npos);
}

// "&Load Schedule Library..." given a model file as it is shipped (the
// community hall): its two schedules replace the list, "Hall occupancy" at
// 25 % for the evening hours 19 and 20 of its weekday type (2500 and 10000
// in the file's own bytes for the two schedules), nothing else open lost.
TEST_F(ScheduleEditorMenusWindow, AModelFileLoadsAsAScheduleLibrary) {
  InEditor([&](TFormSchedule* form) {
    answer = SamplePath("community_hall");
    ASSERT_TRUE(Choose(form->SpeedButtonSchedule, "&Load Schedule Library..."));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
    ASSERT_EQ(form->ListBoxLibrary->count(), 2);
    ClickSchedule(form, "Hall occupancy");
    EXPECT_EQ(form->ProfileCellText(19), "25.00");
    EXPECT_EQ(form->ProfileCellText(20), "25.00");
    EXPECT_EQ(form->ProfileCellText(21), "0.00");
    ClickSchedule(form, "Hall in use");
    EXPECT_EQ(form->ProfileCellText(19), "100.00");
  });
  EXPECT_EQ(program.Schedules().GetCount(), 2);
  EXPECT_GE(program.Schedules().FindSchedule("hall occupancy"), 0);
}

// Day profiles between the two editors in one run, as a user carries them:
// the desktop computer's hours (on 08-11 and 13-17, 50 % at 12) exported from
// the element editor as a .pfl and imported into a day type of the schedule
// editor read 100.00, 50.00 and 0.00 there; the shop's weekday (80 % from 08
// to 17) copied in the schedule editor and pasted into the appliance reads
// 0.80 at those hours and 0.00 before.
TEST_F(ScheduleEditorMenusWindow, DayProfilesCrossBetweenTheElementAndScheduleEditors) {
  const std::string pfl = olx::testing::TestFolder() + "/computer";
  const int computer = program.Library().FindElement("Desktop_Computer");
  ASSERT_GE(computer, 0);
  const auto inElementEditor = [&](const std::function<void(TFormMaterials*)>& act) {
    OnElementProfilePage(*this, computer, act);
    boxes.answer = -1;
  };
  const auto trigger = [](QMenu* menu, const char* caption) {
    for (QAction* a : menu->actions())
      if (a->text() == caption) {
        a->trigger();
        QApplication::processEvents();
        return true;
      }
    return false;
  };
  answer = pfl;
  inElementEditor([&](TFormMaterials* form) { ASSERT_TRUE(trigger(form->PopupMenuProfile, "&Export Profile...")); });
  ASSERT_TRUE(std::filesystem::exists(pfl + ".pfl"));

  InEditor([&](TFormSchedule* form) {
    ClickSchedule(form, "Office hours");
    answer = pfl + ".pfl";
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "&Import Profile..."));
    EXPECT_EQ(form->ProfileCellText(7), "0.00");
    EXPECT_EQ(form->ProfileCellText(8), "100.00");
    EXPECT_EQ(form->ProfileCellText(12), "50.00");
    EXPECT_EQ(form->ProfileCellText(17), "100.00");
    EXPECT_EQ(form->ProfileCellText(18), "0.00");
    QTest::mouseClick(form->ButtonUndo, Qt::LeftButton);
    ClickSchedule(form, "Shop hours");
    ASSERT_TRUE(Choose(form->SpeedButtonGraph, "&Copy Profile"));
  });

  inElementEditor([&](TFormMaterials* form) {
    ASSERT_TRUE(trigger(form->PopupMenuProfile, "&Paste Profile Data"));
    EXPECT_EQ(form->GridProfile->Cell(1, 8).toStdString(), "0.00");   // 07:00
    EXPECT_EQ(form->GridProfile->Cell(1, 9).toStdString(), "0.80");   // 08:00
    EXPECT_EQ(form->GridProfile->Cell(1, 13).toStdString(), "0.80");  // 12:00
    EXPECT_EQ(form->GridProfile->Cell(1, 18).toStdString(), "0.80");  // 17:00
    EXPECT_EQ(form->GridProfile->Cell(1, 19).toStdString(), "0.00");  // 18:00
  });
}

// The schedule list is alphabetical whatever the letters' case: a schedule
// named "annual plant" comes before "Office hours" and "Shop hours".
TEST_F(ScheduleEditorMenusWindow, TheScheduleListSortsNamesIgnoringTheirCase) {
  ASSERT_GE(program.Schedules().AddSchedule(Hours("annual plant", 5000)), 0);
  InEditor([&](TFormSchedule* form) {
    std::vector<std::string> listed;
    for (int i = 0; i < form->ListBoxLibrary->count(); ++i)
      listed.push_back(form->ListBoxLibrary->item(i)->text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"annual plant", "Office hours", "Shop hours"}));
  });
}

// Day type 2 ("Public Holiday", used on 1 January) dragged to the top of the
// day types and applied: the schedule the program holds has it as type 0,
// with its name and hours; 1 January is now type 0, 2 January (a weekday of
// this schedule, was 0) type 1 and 6 January (a weekend day, was 1) type 2,
// so every day keeps its hours.
TEST_F(ScheduleEditorMenusWindow, DraggingADayTypeToTheTopRenumbersTheDaysOfTheAppliedSchedule) {
  ScheduleClass& s = program.Schedules();
  const int office = s.FindSchedule("Office hours");
  ScheduleRecord& held = *s.GetSchedule(office);
  held.dayMap[0] = 2;
  for (int h = 0; h < kHoursPerDay; ++h) held.dayTypes[2].values[h] = std::uint16_t(h == 12 ? 2500 : 0);
  const std::string holidayName = held.dayTypes[2].name;
  ASSERT_EQ(holidayName, "Public Holiday");
  const ScheduleRecord before = held;
  const int tuesday = 1, saturday = 5;  // 2 and 6 January: day types 0 and 1 here
  ASSERT_EQ(before.dayMap[tuesday], 0);
  ASSERT_EQ(before.dayMap[saturday], 1);
  InEditor([&](TFormSchedule* form) {
    form->TypesGrid->verticalHeader()->moveSection(2, 0);
    QApplication::processEvents();
    ASSERT_TRUE(form->ApplyEnabled());
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    QApplication::processEvents();
  });
  const ScheduleRecord& now = *s.GetSchedule(s.FindSchedule("Office hours"));
  EXPECT_EQ(std::string(now.dayTypes[0].name), holidayName);
  EXPECT_EQ(now.dayMap[0], 0);
  EXPECT_EQ(now.dayMap[tuesday], 1);
  EXPECT_EQ(now.dayMap[saturday], 2);
  for (int d = 0; d < kDaysPerYear; ++d)
    for (int h = 0; h < kHoursPerDay; ++h)
      ASSERT_EQ(now.dayTypes[now.dayMap[d]].values[h], before.dayTypes[before.dayMap[d]].values[h]) << d << " " << h;
}

}  // namespace

// A schedule library larger than memory allows: the load says the program
// is out of memory (not that the file is corrupt), once, and the model's
// schedules stay as they were. The shortage is brought about by capping how
// many records a table may hold.
TEST_F(ScheduleEditorMenusWindow, ALibraryTooLargeForMemorySaysSoAndKeepsTheSchedules) {
  ScheduleClass many;
  ASSERT_EQ(many.NewLibrary(), 1);
  for (int i = 0; i < 40; ++i) ASSERT_GE(many.AddSchedule(Hours(("Shift " + std::to_string(i)).c_str(), 5000)), 0);
  std::string path = olx::testing::TestFolder() + "/forty shifts";
  ASSERT_EQ(many.SaveLibraryFile(path), 1);
  InEditor([&](TFormSchedule* form) {
    answer = path;
    RecordTableAllocationLimit() = 20;
    const bool chosen = Choose(form->SpeedButtonSchedule, "&Load Schedule Library...");
    RecordTableAllocationLimit() = 0;
    ASSERT_TRUE(chosen);
    EXPECT_EQ(form->ListBoxLibrary->count(), 2);
    EXPECT_EQ(form->ListBoxLibrary->findItems("Office hours", Qt::MatchExactly).size(), 1);
  });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "ERROR: Out of memory!\n\nCannot add new schedule.");
  EXPECT_EQ(program.Schedules().GetCount(), 2);
  EXPECT_GE(program.Schedules().FindSchedule("Shop hours"), 0);
  EXPECT_LT(program.Schedules().FindSchedule("Shift 0"), 0);
}
