// The schedule editor under the offscreen platform: questions are answered by
// a scripted services object, files by a scripted file dialog.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_dialog.h"
#include "common/graph2d.h"
#include "common/settings.h"
#include "common/widgets/drawing_panel.h"
#include "libraries/profile_clipboard.h"
#include "libraries/schedule_editor/schedule_access.h"
#include "libraries/schedule_editor/schedule_editor.h"
#include "libraries/schedule_files.h"
#include "libraries/schedule_library.h"
#include "libraries/tests/support/schedule_test_host.h"
#include "model/model_interface.h"
#include "testing/test_folder.h"

namespace {

}  // namespace

// This PrintTo sits in the namespace QString itself belongs to, because googletest finds it by
// argument-dependent lookup; the macros open that namespace when Qt was built with one and expand
// to nothing otherwise. With it a failed comparison shows the quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Stands in for the user in every question the editor asks through its services. A test fills
// answers, chosen and pdfPath before it triggers an action, then reads what the calls recorded.
// Nothing here blocks, so the editor's handlers run through to their end inside the test's own
// call.
struct ScriptedServices : ScheduleEditorServices {
  int ShowMessage(QWidget*, const std::string& text, int buttons, int) override {
    // Text and buttons are recorded before the queue is looked at, so even a question that no test
    // expected shows up in messages, and the two vectors keep matching indexes.
    messages.push_back(text);
    buttonSets.push_back(buttons);
    // A question without a queued answer fails the test but still gets Cancel, because front and
    // pop_front on an empty deque are undefined. Tests that queue nothing thereby also prove that
    // no question was asked.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return kResultCancel;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool SelectItems(QWidget*, const std::string& caption, const std::vector<std::string>& items,
                   std::vector<int>& selected) override {
    selectCaption = caption;
    offered = items;
    // The incoming selection is saved first, since the next line may overwrite it. An empty chosen
    // hands the editor's own preselection back unchanged, as a user does who just confirms.
    preselected = selected;
    if (!chosen.empty()) selected = chosen;
    return selectAnswer;
  }
  bool SetupPrinter(QWidget*, QPrinter& printer) override {
    // Printing to a PDF file needs no installed printer and leaves a result that a test can open.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    return true;
  }
  void ShowHelp(const std::string& topic) override { helpTopics.push_back(topic); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  // Reports no keys held, whatever the real keyboard state is. Tests that need Shift or Ctrl put
  // it into the synthetic mouse or key event instead.
  Qt::KeyboardModifiers Modifiers() override { return Qt::NoModifier; }

  // Consumed from the front, one for each question. Tests assign a whole new list, which also
  // drops any answer left over from an earlier step.
  std::deque<int> answers;
  std::vector<std::string> messages;
  std::vector<int> buttonSets;
  std::string selectCaption;
  std::vector<std::string> offered;
  // preselected is what the editor offered as ticked, chosen is the reply the test wants to give.
  std::vector<int> preselected, chosen;
  bool selectAnswer = true;
  std::string pdfPath;
  std::vector<std::string> helpTopics, statuses;
};

// Keeps each undo request as a pair of step and argument in the order of the calls, and reports 1
// every time, so a test can check how many steps were stored and which.
struct UndoRecorder : UndoSink {
  int StoreUndo(int step, int argument) override {
    steps.emplace_back(step, argument);
    return 1;
  }
  std::vector<std::pair<int, int>> steps;
};

std::string Folder() { return olx::testing::TestFolder(); }

// A schedule: weekdays (type 0) 08-18 at full operation, weekends (type 1)
// 10-14 at half, and type 2 (holidays) off.
ScheduleRecord SampleSchedule(const char* name, int scale = 1) {
  ScheduleRecord s = NewScheduleRecord(0);
  SetScheduleName(s, name);
  for (int h = 0; h < kHoursPerDay; ++h) {
    // Values are stored in 1/10000. With scale 1, hours 8 to 17 hold 10000 and the shoulder hours
    // 6, 7, 18 and 19 hold 2500; scale 2 halves only the core to 5000, which makes the two sample
    // schedules differ.
    s.dayTypes[0].values[h] = std::uint16_t(h >= 8 && h < 18 ? 10000 / scale : h >= 6 && h < 20 ? 2500 : 0);
    s.dayTypes[1].values[h] = std::uint16_t(h >= 10 && h < 14 ? 5000 : 0);
  }
  // Day 0 counts as a Monday, so remainders 5 and 6 are Saturday and Sunday: day 5, the 6th of
  // January, is the first weekend day. The expected values in the tests below rest on this.
  for (int d = 0; d < kDaysPerYear; ++d) s.dayMap[d] = std::int8_t(d % 7 >= 5 ? 1 : 0);
  // Has to come after the weekday pattern, which would otherwise overwrite it. The indexes count
  // from zero: 0 is 1 January, 358 and 359 are 25 and 26 December.
  for (int d : {0, 358, 359}) s.dayMap[d] = 2;
  // Clears the EnergyPlus bit along with the rest, so that the editor opens with an editable
  // calendar.
  s.flags = 0;
  return s;
}

// Gives each test a fresh library of two schedules and an open editor on the first. Tests act on
// the form's widgets or handlers and then compare three places: the form's display, its
// WorkingSchedule, and the library's copy, which changes only when edits are applied. Questions
// from the editor go to services, those from the library go to host, and file dialogs take their
// answers from filePaths.
class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both clipboards are reached through free functions and outlive a single test. Without the
    // reset, a copy made in one test would enable Paste in the next and make the results depend on
    // the order of the tests.
    ClearProfileClipboard();
    ScheduleClipboard() = NewScheduleRecord(0);
    // In this state the schedule clipboard counts as having nothing to paste:
    // ScheduleAndProfileClipboards expects the Paste item to be disabled until a schedule is
    // copied.
    std::strcpy(ScheduleClipboard().name, "########");
    library.NewLibrary();
    library.AddSchedule(SampleSchedule("Office"));
    library.AddSchedule(SampleSchedule("Retail", 2));
    library.SetCurrentSchedule(0);
    // Adding the samples is only preparation, so the changed mark is taken back once they are in.
    library.SetChanged(0);
    // Each dialog uses up one entry of filePaths. With none left the default answer is returned,
    // which the editor treats as a cancelled dialog. The title is noted before that, so cancelled
    // dialogs are recorded too.
    SetFileDialogFunction([this](const FileDialogRequest& request) {
      dialogTitles.push_back(request.title);
      FileDialogAnswer answer;
      if (filePaths.empty()) return answer;
      answer.path = filePaths.front().first;
      answer.filterIndex = filePaths.front().second;
      filePaths.pop_front();
      return answer;
    });
    services.pdfPath = Folder() + "/profile.pdf";
    Open();
  }
  void TearDown() override {
    // The editor goes first, while the library, services and dialog function it works with still
    // exist. The dialog function is then withdrawn because it captures this fixture, which is
    // about to be destroyed.
    form.reset();
    SetFileDialogFunction(nullptr);
  }

  // Also called by tests that destroy the form and want a second editor on the same library, which
  // shows what was really stored and what lived only in the window.
  void Open() {
    form = std::make_unique<TFormSchedule>(library, services, nullptr, &undo);
    // Collects the menus the editor asks to open, so that a test can count them and tell which one
    // a right click chose.
    form->popupHook = [this](QMenu* menu, QPoint) { popups.push_back(menu); };
    // ClosingWithoutChangesAsksNothingAndKeepsThePlace looks for exactly this width and height in
    // the saved setting.
    form->resize(900, 620);
    form->show();
    // Lets the pending show and layout events run, because the helpers below compute click
    // positions from the real geometry of the grids and the graph.
    QApplication::processEvents();
  }

  // Clicks a list item as the user does.
  void ClickSchedule(const char* name) {
    auto items = form->ListBoxLibrary->findItems(name, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper, not the test that called it. The exact match keeps
    // "Office" from also finding "Office 2".
    ASSERT_EQ(items.size(), 1);
    // Changing the current item raises the list's signal without a mouse event. The editor asks
    // about unsaved changes inside this call, so the answer must be queued before it.
    form->ListBoxLibrary->setCurrentItem(items[0]);
  }
  QString ListText() const {
    auto* item = form->ListBoxLibrary->currentItem();
    return item ? item->text() : QString();
  }

  // Takes the column first and then the row, as the form's own day cell methods do, while
  // QTableWidget's item takes the row first. The point is in viewport coordinates, so the events
  // must go to the viewport and not to the grid.
  QPoint DayCellCentre(int c, int r) {
    // Scrolling comes before measuring, since the rectangle depends on the scroll position and a
    // week late in the year may lie outside the visible part.
    form->DayGrid->scrollToItem(form->DayGrid->item(r, c));
    return form->DayGrid->visualItemRect(form->DayGrid->item(r, c)).center();
  }
  void ClickDayCell(int c, int r, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::mouseClick(form->DayGrid->viewport(), Qt::LeftButton, mods, DayCellCentre(c, r));
  }

  QPoint PointOnGraph(int hour) {
    Graph2DClass& g = form->Graph();
    float p[2];
    // The hour is the horizontal coordinate and the series value, a fraction from 0 to 1, the
    // vertical one. Hour 9 of the sample weekday is thus the point (9, 1.0), turned into canvas
    // pixels.
    g.ToScreen(p, float(hour), g.series.GetPointValue(hour));
    return QPoint(int(p[0]), int(p[1]));
  }

  // The first key opens the cell editor, which takes the rest.
  static QWidget* TypeIntoGrid(QWidget* grid, const char* text) {
    // The text must not be empty. The focus widget is read only after this key, because the cell
    // editor does not exist before it.
    QTest::keyClick(grid, text[0]);
    QWidget* editor = QApplication::focusWidget();
    // For a one-character text, text[1] is the terminating zero and there is nothing left to type.
    if (text[1]) QTest::keyClicks(editor, text + 1);
    return editor;
  }

  // Types into the value cell of an hour through the cell editor and ends
  // with the key given.
  void TypeIntoHour(int hour, const char* text, Qt::Key end) {
    form->GridProfile->setFocus();
    // The profile grid has a single row, with one column for each hour.
    form->GridProfile->setCurrentCell(0, hour);
    QWidget* editor = TypeIntoGrid(form->GridProfile, text);
    // If the focus is still on the grid, no editor was opened and the remaining keys would have
    // gone to the grid itself.
    ASSERT_NE(editor, form->GridProfile) << "no cell editor opened";
    // Key_unknown is the signal to leave the cell editor open, which the closing test needs.
    if (end != Qt::Key_unknown) QTest::keyClick(editor, end);
    QApplication::processEvents();  // the editor closes by a queued call
  }

  // The order of these members matters. The library is built with the address of host, and the
  // form holds on to library, services and undo; members are destroyed in reverse order, so the
  // form goes before what it uses.
  ScheduleTestHost host;
  ScheduleClass library{&host};
  ScriptedServices services;
  UndoRecorder undo;
  std::unique_ptr<TFormSchedule> form;
  std::vector<QMenu*> popups;
  // Each entry is a path and the index of the file type chosen in the dialog, counted from 1.
  std::deque<std::pair<std::string, int>> filePaths;
  std::vector<std::string> dialogTitles;
};

TEST_F(Editor, OpensOnTheCurrentScheduleWithItsCalendar) {
  EXPECT_EQ(form->windowTitle(), "ORIELUX: Schedule Editor");
  EXPECT_EQ(form->ListBoxLibrary->count(), 2);
  EXPECT_EQ(ListText(), "Office");
  EXPECT_EQ(form->EditName->text(), "Office");
  EXPECT_FALSE(form->ApplyEnabled());
  EXPECT_FALSE(form->UndoEnabled());
  // Opening stores exactly one undo step, before the user has changed anything.
  ASSERT_EQ(undo.steps.size(), 1u);
  EXPECT_EQ(undo.steps[0], std::make_pair(510, -1));
  EXPECT_EQ(form->DayTypeNameCell(0), "Standard Weekday");
  // The cells show percentages with two decimals: a stored 10000 reads 100.00, and the 2500 of a
  // shoulder hour reads 25.00.
  EXPECT_EQ(form->ProfileCellText(9), "100.00");
  EXPECT_EQ(form->ProfileCellText(7), "25.00");
  // Row 0 holds the weekday names and column 0 the week numbers, so the day index is (row - 1) * 7
  // + column - 1. Column 1 of row 53 gives 52 * 7 + 0 = 364, the last day; the cell to its right
  // would be day 365, outside the year, and stays blank.
  EXPECT_EQ(form->DayCellText(0, 0), "Wk");
  EXPECT_EQ(form->DayCellText(0, 10), "10");
  EXPECT_EQ(form->DayCellText(3, 0), "Wed");
  EXPECT_EQ(form->DayCellText(1, 1), "Jan01");
  EXPECT_EQ(form->DayCellText(1, 53), "Dec31");
  EXPECT_EQ(form->DayCellText(2, 53), "");
  EXPECT_EQ(form->DayCellText(4, 9), "Mar01");  // day 60
  form->MenuDayDateClick(1);
  EXPECT_EQ(form->DayCellText(1, 1), "001");
  EXPECT_EQ(form->DayCellText(1, 53), "365");
  // The check marks are set when the menu is about to open, so the handler has to run before they
  // are read.
  form->PopupMenuDayPopup();
  EXPECT_TRUE(form->MenuDayShowJulian->isChecked());
  EXPECT_FALSE(form->MenuDayShowDate->isChecked());
}

// The profile grid's corner cell reads "Hour" above the row's "Value": the
// corner, blank in a bare table, has the dark strokes of a title.
TEST_F(Editor, TheProfileGridsCornerReadsHour) {
  form->resize(900, 600);
  form->show();
  QApplication::processEvents();
  // Qt offers no accessor for a table's corner; it is an internal button and is therefore found by
  // its type.
  auto* corner = form->GridProfile->findChild<QAbstractButton*>();
  ASSERT_NE(corner, nullptr);
  ASSERT_TRUE(corner->isVisible());
  const auto darkPixels = [](QWidget* w) {
    const QImage picture = w->grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 100;
    return dark;
  };
  // The comparison table shows that a plain corner has no dark pixels at all, borders included.
  // Dark pixels in the editor's corner must therefore come from the title.
  QTableWidget bare(1, 24);
  bare.setVerticalHeaderLabels({"Value"});
  bare.show();
  QApplication::processEvents();
  auto* bareCorner = bare.findChild<QAbstractButton*>();
  ASSERT_NE(bareCorner, nullptr);
  EXPECT_EQ(darkPixels(bareCorner), 0);
  EXPECT_GT(darkPixels(corner), 10);
  EXPECT_EQ(form->GridProfile->CornerText(), "Hour");
  EXPECT_GE(corner->width(), QFontMetrics(form->GridProfile->horizontalHeader()->font()).horizontalAdvance("Hour"));
}

TEST_F(Editor, DayTypeColoursAndSelectedColours) {
  EXPECT_EQ(GetDayTypeColour(0), RGBColour(255, 255, 255));
  EXPECT_EQ(GetDayTypeColour(2), RGBColour(0, 153, 255));
  EXPECT_EQ(GetDayTypeColour(11), RGBColour(204, 102, 0));
  // An index past the last day type, here 40, gets the colour of type 11 and does not read beyond
  // the table.
  EXPECT_EQ(GetDayTypeColour(40), RGBColour(204, 102, 0));
  EXPECT_EQ(GetSelectedDayTypeColour(6), RGBColour(85, 51, 0));
}

// Mondays, then Monday to Friday by Shift on the headers; Assign gives every
// weekday the current day type, 31 December (a Monday) included.
TEST_F(Editor, HeaderClicksSelectWeekdaysAndAssignSetsThem) {
  ClickDayCell(1, 0);
  auto cells = form->SelectedDayCells();
  // 365 days are 52 weeks and one day, and the year starts on a Monday, so there are 53 Mondays
  // and 52 of every other weekday.
  EXPECT_EQ(cells.size(), 53u);
  for (auto [c, r] : cells) EXPECT_EQ(c, 1);
  ClickDayCell(5, 0, Qt::ShiftModifier);
  cells = form->SelectedDayCells();
  // Shift extends from the Monday header clicked before: five columns of 52 weeks, plus the extra
  // Monday in week 53, make 261 days. Header cells and the blank cells of the last week are not
  // counted.
  EXPECT_EQ(cells.size(), 5u * 52 + 1);
  form->TypesGrid->setCurrentCell(3, 1);  // day type 3
  EXPECT_EQ(form->currentDayType, 3);
  QTest::mouseClick(form->ButtonAssign, Qt::LeftButton);
  for (int d = 0; d < kDaysPerYear; ++d) {
    const int expected = d % 7 < 5 ? 3 : (d == 358 || d == 359) ? 2 : 1;
    ASSERT_EQ(GetDayType(form->WorkingSchedule, d), expected) << d;
  }
  EXPECT_TRUE(form->ApplyEnabled());
  // Assign changes only the form's WorkingSchedule. The library keeps its old type until Apply
  // copies the record over.
  EXPECT_EQ(library.GetSchedule(0)->dayMap[364], 0);  // not yet applied
  QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
  EXPECT_EQ(library.GetSchedule(0)->dayMap[364], 3);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(Editor, DraggingDownTheWeekNumbersSelectsWholeWeeks) {
  QWidget* view = form->DayGrid->viewport();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, DayCellCentre(0, 10));
  // The move is built by hand so that it reports the left button as held; the view could not tell
  // it from plain hovering otherwise.
  QMouseEvent move(QEvent::MouseMove, DayCellCentre(0, 12), view->mapToGlobal(DayCellCentre(0, 12)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, DayCellCentre(0, 12));
  const auto cells = form->SelectedDayCells();
  // Three week rows of seven days; the week number cells that were dragged over are not part of
  // the selection.
  ASSERT_EQ(cells.size(), 21u);
  for (auto [c, r] : cells) EXPECT_TRUE(r >= 10 && r <= 12);
  EXPECT_EQ(form->selecting, 0);
}

TEST_F(Editor, DoubleClickOnOneDayShowsItsDayType) {
  // The arguments are first column, first row, last column, last row. Column 6 of row 1 is day
  // index 5.
  form->SelectDayCells(6, 1, 6, 1);  // 6 January, a Saturday: type 1
  form->DayGridDblClick();
  EXPECT_EQ(form->currentDayType, 1);
  EXPECT_EQ(form->TypesGrid->currentRow(), 1);
  EXPECT_EQ(form->ProfileCellText(11), "50.00");
}

// Typed values are percentages: 150 is held at 100 %, Enter evaluates an
// expression, the keys step by 1 and 10 inside 0..100.
TEST_F(Editor, TypedAndSteppedHourlyValues) {
  // Tab ends the edit just as Return does. The graph's series holds fractions, so the limit of 100
  // % appears there as 1.0.
  TypeIntoHour(3, "150", Qt::Key_Tab);
  EXPECT_FLOAT_EQ(form->Graph().series.GetPointValue(3), 1.0f);
  EXPECT_TRUE(form->ApplyEnabled());
  TypeIntoHour(4, "2*25", Qt::Key_Return);
  EXPECT_FLOAT_EQ(form->Graph().series.GetPointValue(4), 0.5f);
  EXPECT_EQ(form->ProfileCellText(4), "50.00");

  struct Case {
    int hour;
    const char* start;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* shown;
  } cases[] = {
      {5, "95", Qt::Key_PageUp, Qt::NoModifier, "100.00"}, {5, "0", Qt::Key_Down, Qt::NoModifier, "0.00"},
      {5, "40", Qt::Key_Up, Qt::NoModifier, "41.00"},      {5, "40", Qt::Key_Up, Qt::ShiftModifier, "50.00"},
      {5, "40", Qt::Key_PageDown, Qt::NoModifier, "30.00"}, {5, "40", Qt::Key_Down, Qt::ShiftModifier, "30.00"},
  };
  for (const Case& c : cases) {
    // Typing the start value anew makes each case independent of the one before. Return closes the
    // cell editor, so the key that follows reaches the grid and steps the value.
    TypeIntoHour(c.hour, c.start, Qt::Key_Return);
    QTest::keyClick(form->GridProfile, c.key, c.mods);
    EXPECT_EQ(form->ProfileCellText(c.hour), c.shown) << c.start << " key " << c.key;
  }
  // Ctrl leaves the keys to the grid: the value stays.
  TypeIntoHour(6, "40", Qt::Key_Return);
  QTest::keyClick(form->GridProfile, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(form->ProfileCellText(6), "40.00");
  // Not an expression: Enter keeps the hour's value.
  TypeIntoHour(6, "abc", Qt::Key_Return);
  EXPECT_EQ(form->ProfileCellText(6), "0.00");
  // Committed to the record as 1/10000.
  form->CommitDayType();
  EXPECT_EQ(form->WorkingSchedule.dayTypes[0].values[4], 5000);
  EXPECT_EQ(form->WorkingSchedule.dayTypes[0].values[3], 10000);
}

TEST_F(Editor, SwitchingScheduleAsksAndCancelKeepsTheEdit) {
  TypeIntoHour(2, "30", Qt::Key_Return);
  services.answers = {kResultCancel};
  ClickSchedule("Retail");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0], "You have made changes to the current schedule.\nApply them before continuing?");
  EXPECT_EQ(services.buttonSets[0], kButtonsYesNoCancel);
  // Cancel has to put the list's current item back as well; otherwise the list would name one
  // schedule while the form edits another.
  EXPECT_EQ(ListText(), "Office");
  EXPECT_EQ(library.GetCurrentSchedule(), 0);
  EXPECT_EQ(form->ProfileCellText(2), "30.00");

  services.answers = {kResultNo};
  ClickSchedule("Retail");
  EXPECT_EQ(form->EditName->text(), "Retail");
  EXPECT_EQ(library.GetSchedule(0)->dayTypes[0].values[2], 0);  // not applied
  EXPECT_FALSE(form->ApplyEnabled());

  TypeIntoHour(2, "70", Qt::Key_Return);
  services.answers = {kResultYes};
  ClickSchedule("Office");
  // The edit belongs to Retail, index 1, and must be applied there before the form moves on to
  // Office; 70 % is stored as 7000.
  EXPECT_EQ(library.GetSchedule(1)->dayTypes[0].values[2], 7000);
  EXPECT_EQ(form->EditName->text(), "Office");
}

// A new schedule added from a list click stays in an open editor, which goes
// on to the schedule clicked.
TEST_F(Editor, AddingANewScheduleFromAListClickKeepsTheWindowOpen) {
  form->MenuScheduleNewClick();
  EXPECT_EQ(form->EditName->text(), "[New Schedule]");
  // A new schedule has no place in the library until it is added, so no index is current.
  EXPECT_EQ(library.GetCurrentSchedule(), -1);
  QTest::keyClicks(form->EditName, "X");  // "[New Schedule]" selected: replaced
  EXPECT_EQ(form->EditName->text(), "X");
  services.answers = {kResultYes};
  ClickSchedule("Retail");
  ASSERT_EQ(services.messages.size(), 1u);
  EXPECT_EQ(services.messages[0], "You have made changes to a new schedule.\nAdd it to your schedule list?");
  EXPECT_EQ(library.GetCount(), 3);
  EXPECT_STREQ(library.GetName(2), "X");
  EXPECT_TRUE(form->isVisible());
  // A result of 0 shows that adding the schedule did not accept the dialog, unlike a click on
  // Apply in the next test.
  EXPECT_EQ(form->result(), 0);
  EXPECT_EQ(form->EditName->text(), "Retail");
  EXPECT_EQ(ListText(), "Retail");
}

TEST_F(Editor, ApplyingANewScheduleAddsItAndCloses) {
  form->MenuScheduleNewClick();
  TypeIntoHour(12, "80", Qt::Key_Return);
  services.answers = {kResultYes};
  QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
  EXPECT_EQ(library.GetCount(), 3);
  EXPECT_STREQ(library.GetName(2), "[New Schedule]");
  EXPECT_EQ(library.GetSchedule(2)->dayTypes[0].values[12], 8000);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

// Yes to adding, then No to replacing the schedule of the same name: the new
// schedule is not lost by closing.
TEST_F(Editor, DeclinedReplacementKeepsTheNewScheduleOpen) {
  form->MenuScheduleNewClick();
  form->EditName->selectAll();
  QTest::keyClicks(form->EditName, "Office");
  TypeIntoHour(12, "80", Qt::Key_Return);
  services.answers = {kResultYes};
  // The question about an existing name comes from the library and is answered by host, while
  // adding the schedule was confirmed through services. Both answers must be set before the click.
  host.answer = kResultCancel;
  QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  EXPECT_NE(host.LastText().find("already exists"), std::string::npos);
  EXPECT_EQ(library.GetSchedule(0)->dayTypes[0].values[12], 10000);  // not replaced
  EXPECT_EQ(form->EditName->text(), "Office");
  EXPECT_EQ(form->ProfileCellText(12), "80.00");
  EXPECT_EQ(library.GetCount(), 2);
}

// Closing asks; Cancel keeps the window; Yes applies, and a value still in
// its cell editor is not lost.
TEST_F(Editor, ClosingAsksAndKeepsAnOpenCellEdit) {
  TypeIntoHour(1, "60", Qt::Key_Return);
  services.answers = {kResultCancel};
  QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
  EXPECT_TRUE(form->isVisible());
  // The value 45 exists only in the open cell editor at this point. Closing must take it over
  // before the changes are applied, or hour 2 would be stored without it.
  TypeIntoHour(2, "45", Qt::Key_unknown);  // editor still open
  services.answers = {kResultYes};
  form->close();  // the title bar
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(library.GetSchedule(0)->dayTypes[0].values[1], 6000);
  EXPECT_EQ(library.GetSchedule(0)->dayTypes[0].values[2], 4500);
  EXPECT_EQ(services.messages.size(), 2u);
}

TEST_F(Editor, ClosingWithoutChangesAsksNothingAndKeepsThePlace) {
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Rejected);
  EXPECT_TRUE(services.messages.empty());
  const std::string place = ReadSettingText("ScheduleWindow", "");
  // The leading space keeps the match at the start of a number, so a width such as 1900 would not
  // pass.
  EXPECT_NE(place.find(" 900 620"), std::string::npos) << place;
}

TEST_F(Editor, UndoChangesReloadsTheLibraryCopy) {
  TypeIntoHour(2, "30", Qt::Key_Return);
  ClickDayCell(2, 0);
  // Moving to another type puts the edit of hour 2 into the working record. Undo therefore has to
  // restore the stored profiles and the day map, not just the graph on show.
  form->TypesGrid->setCurrentCell(4, 1);
  form->ButtonAssignClick();
  EXPECT_TRUE(form->UndoEnabled());
  QTest::mouseClick(form->ButtonUndo, Qt::LeftButton);
  EXPECT_FALSE(form->ApplyEnabled());
  EXPECT_FALSE(form->UndoEnabled());
  EXPECT_EQ(0, std::memcmp(form->WorkingSchedule.dayMap, library.GetSchedule(0)->dayMap, kDaysPerYear));
  // The current type is 4 after the assignment, so type 0 must be selected again before its hour 2
  // can be read.
  form->TypesGrid->setCurrentCell(0, 1);
  EXPECT_EQ(form->ProfileCellText(2), "0.00");
  // Nothing left to ask about.
  form->close();
  EXPECT_TRUE(services.messages.empty());
}

TEST_F(Editor, RenamedScheduleChangesItsListEntryOnApply) {
  form->EditName->selectAll();
  QTest::keyClicks(form->EditName, "Head Office");
  EXPECT_TRUE(form->ApplyEnabled());
  form->ButtonApplyClick();
  EXPECT_STREQ(library.GetName(0), "Head Office");
  EXPECT_EQ(ListText(), "Head Office");
}

TEST_F(Editor, ScheduleMenuDeletesAfterTheQuestion) {
  form->PopupMenuSchedulesPopup();
  EXPECT_TRUE(form->MenuScheduleDelete->isEnabled());
  EXPECT_FALSE(form->MenuScheduleApply->isEnabled());
  services.answers = {kResultCancel};
  form->ButtonDeleteClick();
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_EQ(services.messages[0], "Deleting schedule 'Office'.\nAre you sure?");
  // This question is confirmed with Ok, not with Yes as the questions about unsaved changes are.
  services.answers = {kResultOk};
  form->ButtonDeleteClick();
  EXPECT_EQ(library.GetCount(), 1);
  EXPECT_EQ(form->ListBoxLibrary->count(), 1);
}

TEST_F(Editor, ScheduleAndProfileClipboards) {
  form->PopupMenuDayPopup();
  EXPECT_FALSE(form->MenuDayPaste->isEnabled());
  form->PopupMenuProfilePopup();
  EXPECT_FALSE(form->MenuProfilePaste->isEnabled());
  EXPECT_FALSE(form->MenuProfilePasteGraph->isEnabled());

  TypeIntoHour(0, "12.34", Qt::Key_Return);
  form->MenuProfileCopyClick();
  EXPECT_STREQ(ProfileClipboard().name, "Standard Weekday");
  // 12.34 % becomes 1234, so the clipboard carries the stored unit and not the percentage shown in
  // the cell.
  EXPECT_EQ(ProfileClipboard().values[0], 1234);  // 1/10000, as stored
  EXPECT_EQ(ProfileClipboard().values[9], 10000);
  form->MenuDayCopyClick();
  form->PopupMenuDayPopup();
  EXPECT_TRUE(form->MenuDayPaste->isEnabled());

  // Graph only: the name stays.
  form->TypesGrid->setCurrentCell(5, 1);
  // The argument -1 pastes only the hourly values; 0, used below, brings the name along too.
  form->MenuProfilePasteClick(-1);
  EXPECT_EQ(form->DayTypeNameCell(5), "[Undefined]");
  EXPECT_EQ(form->ProfileCellText(0), "12.34");
  form->TypesGrid->setCurrentCell(6, 1);
  form->MenuProfilePasteClick(0);
  EXPECT_EQ(form->DayTypeNameCell(6), "Standard Weekday");
  form->CommitDayType();
  EXPECT_EQ(form->WorkingSchedule.dayTypes[5].values[0], 1234);
  EXPECT_EQ(form->WorkingSchedule.dayTypes[6].values[9], 10000);

  // The schedule clipboard into another schedule.
  form->ButtonApplyClick();
  ClickSchedule("Retail");
  form->MenuDayPasteClick();
  EXPECT_EQ(form->EditName->text(), "Office");
  EXPECT_TRUE(form->ApplyEnabled());
  EXPECT_EQ(form->WorkingSchedule.dayTypes[0].values[0], 1234);
}

TEST_F(Editor, EnergyPlusModeOnFollowsTheWeekdaysAndOffAsksFirst) {
  form->MenuDayEnergyPlusClick();
  EXPECT_TRUE(form->EnergyPlusChecked());
  EXPECT_FALSE(form->DayGrid->isEnabled());
  // In this mode type 0 is Sunday, 1 Monday and so on to 6 for Saturday. Day 0 is a Monday and
  // gets 1, day 6 a Sunday and gets 0, day 364 a Monday again. The calendar is disabled because
  // the types now follow from the weekday.
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 0), 1);
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 6), 0);
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 364), 1);
  EXPECT_EQ(form->DayTypeNameCell(0), "Sunday");
  EXPECT_EQ(form->DayTypeNameCell(6), "Saturday");
  EXPECT_EQ(form->DayTypeNameCell(8), "SummerDesignDay");
  EXPECT_EQ(form->DayTypeNameCell(11), "CustomDay2");
  EXPECT_TRUE(form->WorkingSchedule.flags & kScheduleEnergyPlus);
  EXPECT_TRUE(form->ApplyEnabled());
  EXPECT_TRUE(services.messages.empty());

  services.answers = {kResultCancel};
  // The same handler switches the mode off. This direction throws the schedule away, so it asks
  // first, and Cancel must leave mode, name and day types as they were.
  form->MenuDayEnergyPlusClick();
  EXPECT_EQ(services.messages.size(), 1u);
  EXPECT_TRUE(form->EnergyPlusChecked());
  EXPECT_EQ(form->EditName->text(), "Office");
  EXPECT_EQ(form->DayTypeNameCell(1), "Monday");

  services.answers = {kResultOk};
  form->MenuDayEnergyPlusClick();
  EXPECT_FALSE(form->EnergyPlusChecked());
  EXPECT_TRUE(form->DayGrid->isEnabled());
  // Leaving the mode does not bring the old calendar back: the form starts over with an empty new
  // schedule whose days all have type 0.
  EXPECT_EQ(form->EditName->text(), "[New Schedule]");
  for (int d = 0; d < kDaysPerYear; ++d) ASSERT_EQ(GetDayType(form->WorkingSchedule, d), 0);
  EXPECT_FALSE(form->WorkingSchedule.flags & kScheduleEnergyPlus);
}

TEST_F(Editor, EnergyPlusScheduleReopensInTheMode) {
  form->MenuDayEnergyPlusClick();
  form->ButtonApplyClick();
  // The mode is stored as a bit of the record's flags, which is why an editor opened later on the
  // same library finds it again.
  EXPECT_TRUE(library.GetSchedule(0)->flags & kScheduleEnergyPlus);
  form.reset();
  Open();
  EXPECT_TRUE(form->EnergyPlusChecked());
  EXPECT_FALSE(form->DayGrid->isEnabled());
}

TEST_F(Editor, ScheduleTextFilesExportImportAndMerge) {
  const std::string path = Folder() + "/office";
  filePaths = {{path, 1}};
  form->MenuDayExportClick();
  // The path was given without an extension and the export added it.
  ASSERT_TRUE(std::filesystem::exists(path + ".sch"));

  ClickSchedule("Retail");
  filePaths = {{path + ".sch", 1}};
  form->MenuDayImportClick();
  EXPECT_EQ(form->EditName->text(), "Office");
  EXPECT_TRUE(form->ApplyEnabled());
  EXPECT_EQ(0, std::memcmp(form->WorkingSchedule.dayMap, library.GetSchedule(0)->dayMap, kDaysPerYear));
  EXPECT_EQ(form->ProfileCellText(9), "100.00");
  // Drops the imported data and returns to the library's Retail, so that the merge below starts
  // from a known record.
  form->ButtonUndoClick();

  // Merge: only the day types named in the file are offered pre-selected;
  // the chosen type brings its days with it.
  std::ofstream(Folder() + "/merge.sch") << [] {
    ScheduleRecord file = NewScheduleRecord(0);
    // Types 3 and up get the name that marks an undefined type, which leaves 0, 1 and 2 as the
    // named ones. That is why exactly these three are expected in preselected, although all twelve
    // are offered.
    for (int t = 3; t < kDayTypeCount; ++t) std::strcpy(file.dayTypes[t].name, "[Undefined]");
    std::strcpy(file.dayTypes[1].name, "Late");
    file.dayTypes[1].values[22] = 9000;
    for (int d = 100; d < 110; ++d) file.dayMap[d] = 1;
    std::strcpy(file.name, "Merged");
    return FormatScheduleTextFile(file, "Orielux", "today");
  }();
  filePaths = {{Folder() + "/merge.sch", 1}};
  // Taking only type 1 shows that unselected types stay out: days 100 to 109 become type 1, while
  // day 99 keeps what Retail had there.
  services.chosen = {1};
  form->MenuDayMergeClick();
  EXPECT_EQ(services.selectCaption, "ORIELUX: Select Profiles to Merge");
  ASSERT_EQ(services.offered.size(), 12u);
  EXPECT_EQ(services.preselected, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(form->DayTypeNameCell(1), "Late");
  EXPECT_EQ(form->WorkingSchedule.dayTypes[1].values[22], 9000);
  for (int d = 100; d < 110; ++d) EXPECT_EQ(GetDayType(form->WorkingSchedule, d), 1);
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 99), GetDayType(*library.GetSchedule(1), 99));
  EXPECT_EQ(form->EditName->text(), "Retail");  // the name is not merged
  EXPECT_TRUE(form->ApplyEnabled());
}

// .pfl files hold the stored 1/10000 values, the same unit as the element
// editor's and the clipboard's.
TEST_F(Editor, ProfileFilesUseTheStoredUnit) {
  const std::string path = Folder() + "/weekday";
  filePaths = {{path, 1}};
  form->MenuProfileExportClick();
  std::ifstream in(path + ".pfl");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("profile:\tStandard Weekday"), std::string::npos);
  EXPECT_NE(text.str().find("10000"), std::string::npos);

  form->TypesGrid->setCurrentCell(7, 1);
  filePaths = {{path + ".pfl", 1}};
  form->MenuProfileImportClick();
  EXPECT_EQ(form->DayTypeNameCell(7), "Standard Weekday");
  EXPECT_EQ(form->ProfileCellText(9), "100.00");
  EXPECT_EQ(form->ProfileCellText(7), "25.00");
  form->CommitDayType();
  // The bytes are compared, not the displayed text, so the way through the file and the graph's
  // fractions must return every stored value exactly.
  EXPECT_EQ(0, std::memcmp(form->WorkingSchedule.dayTypes[7].values, library.GetSchedule(0)->dayTypes[0].values,
                           sizeof(DayProfile::values)));

  // A file without a profile changes nothing.
  std::ofstream(Folder() + "/empty.pfl") << "// nothing here\n";
  filePaths = {{Folder() + "/empty.pfl", 1}};
  form->MenuProfileImportClick();
  // This message goes through host, not through services, and so needs no queued answer.
  EXPECT_EQ(host.LastText(), "No profile data was found in this file.");
  EXPECT_EQ(form->DayTypeNameCell(7), "Standard Weekday");
}

// Dragging type 3 to the top makes it type 0; its days follow it and keep
// their profile; the former 0 to 2 become 1 to 3.
TEST_F(Editor, MovingADayTypeRowRenumbersTheDays) {
  ClickDayCell(3, 0);  // Wednesdays
  form->TypesGrid->setCurrentCell(3, 1);
  TypeIntoHour(0, "77", Qt::Key_Return);
  form->ButtonAssignClick();
  // Moving the header section by code raises the same signal as a drag with the mouse.
  form->TypesGrid->verticalHeader()->moveSection(3, 0);
  // The move is taken as a request to reorder the data. The header returns to its natural order,
  // so row numbers go on matching day type numbers.
  EXPECT_EQ(form->TypesGrid->verticalHeader()->visualIndex(0), 0);  // the grid's rows stay
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 2), 0);               // 3 January, a Wednesday
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 0), 3);               // a holiday (2) is now 3
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 1), 1);               // a weekday (0) is now 1
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 5), 2);               // a weekend day (1) is now 2
  EXPECT_EQ(form->DayTypeNameCell(1), "Standard Weekday");
  EXPECT_EQ(form->currentDayType, 0);
  EXPECT_EQ(form->ProfileCellText(0), "77.00");
  EXPECT_TRUE(form->ApplyEnabled());
  form->TypesGridRowMoved(2, 0);  // onto the header: nothing
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 2), 0);
}

TEST_F(Editor, TypedDayTypeNameIsCommitted) {
  form->TypesGrid->setCurrentCell(4, 1);
  form->TypesGrid->setFocus();
  TypeIntoGrid(form->TypesGrid, "Night");
  // The key goes to the focus widget, which is now the cell editor and not the grid.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(form->ApplyEnabled());
  // Leaving the row is what writes the typed name into the working record.
  form->TypesGrid->setCurrentCell(2, 1);
  EXPECT_EQ(GetDayTypeName(form->WorkingSchedule, 4), "Night");
}

TEST_F(Editor, DraggingAPointChangesTheHourAndTheRow) {
  QWidget* canvas = form->GraphCanvas;
  const QPoint from = PointOnGraph(14);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  // Only bit 1 is tested here, as other bits may be set while a point is held.
  EXPECT_EQ(form->Graph().mouseState & 1, 1);
  EXPECT_EQ(form->GridProfile->currentColumn(), 14);
  float p[2];
  // Finds the pixel height that stands for 0.4. The drag keeps the pointer's horizontal position,
  // so only the value of hour 14 changes.
  form->Graph().ToScreen(p, 14.0f, 0.4f);
  QMouseEvent move(QEvent::MouseMove, QPointF(from.x(), int(p[1])), canvas->mapToGlobal(QPointF(from.x(), int(p[1]))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), int(p[1])));
  // Mouse positions are whole pixels, so the value can miss 0.4 slightly. The tolerance of 0.02
  // equals the 200 units allowed in the stored 4000 below.
  EXPECT_NEAR(form->Graph().series.GetPointValue(14), 0.4f, 0.02f);
  EXPECT_EQ(form->ProfileCellText(14), QString::asprintf("%0.2f", form->Graph().series.GetPointValue(14) * 100.0));
  EXPECT_TRUE(form->ApplyEnabled());
  EXPECT_EQ(form->Graph().mouseState, 0);
  form->ButtonApplyClick();
  EXPECT_NEAR(library.GetSchedule(0)->dayTypes[0].values[14], 4000, 200);
}

TEST_F(Editor, RubberBandSelectsThePointsInside) {
  QWidget* canvas = form->GraphCanvas;
  float a[2], b[2];
  // The corners lie between the points, so the press hits none of them and starts a rubber band.
  // From 8.6 to 11.4 it takes in hours 9, 10 and 11, and its upper edge at 1.02 is just above
  // their value of 1.0.
  form->Graph().ToScreen(a, 8.6f, 0.6f);
  form->Graph().ToScreen(b, 11.4f, 1.02f);
  const QPoint from{int(a[0]), int(a[1])}, to{int(b[0]), int(b[1])};
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
  EXPECT_EQ(form->Graph().mouseState, 64);
  QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
  EXPECT_EQ(form->Graph().mouseState, 0);
  for (int h = 0; h < kHoursPerDay; ++h)
    EXPECT_EQ(bool(form->Graph().series.points[h].selected), h >= 9 && h <= 11) << h;
  // Selecting points alters no data, so there is nothing to apply.
  EXPECT_FALSE(form->ApplyEnabled());
  EXPECT_TRUE(form->GridProfile->hasFocus());
}

TEST_F(Editor, RightClickOpensTheProfileMenuAndRightDragPans) {
  QWidget* canvas = form->GraphCanvas;
  QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0], form->PopupMenuProfile);

  const Point2D before = form->Graph().origin;
  QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, QPoint(60, 40));
  QMouseEvent move(QEvent::MouseMove, QPointF(90, 40), canvas->mapToGlobal(QPointF(90, 40)), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, QPoint(90, 40));
  // The pointer moved 30 pixels to the right and the graph's origin follows by the same amount.
  // The count of menus stays at 1, because a right press that turns into a drag must not open one.
  EXPECT_FLOAT_EQ(form->Graph().origin.x, before.x + 30.0f);
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_FALSE(form->ApplyEnabled());  // panning is no edit
  // Right click on the day types: the profile menu too.
  QTest::mouseClick(form->TypesGrid->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(popups.size(), 2u);
}

// A name typed without an extension is saved as the type chosen in the
// dialog, with that type's extension; a name with an extension keeps it.
TEST_F(Editor, ABareGraphNameTakesTheChosenTypesExtension) {
  struct Case {
    const char* typed;
    int filter;
    const char* written;
    const char* status;
    const char* format;
  } cases[] = {{"/graph", 3, "/graph.jpg", "Graph saved as JPEG.", "JPG"},
               {"/plot", 1, "/plot.svg", "Graph saved as metafile.", nullptr},
               {"/chart", 2, "/chart.bmp", "Graph saved as bitmap.", "BMP"},
               {"/kept.jpeg", 3, "/kept.jpeg", "Graph saved as JPEG.", "JPG"}};
  for (const Case& c : cases) {
    filePaths = {{Folder() + c.typed, c.filter}};
    form->MenuCopyClipSaveClick();
    ASSERT_FALSE(services.statuses.empty());
    EXPECT_EQ(services.statuses.back(), c.status) << c.typed;
    ASSERT_TRUE(std::filesystem::exists(Folder() + c.written)) << c.typed;
    EXPECT_GT(std::filesystem::file_size(Folder() + c.written), 100u) << c.written;
    if (c.format) {
      // Naming the format makes QImage decode the file as that type, so a bitmap written under a
      // .jpg name would fail here.
      EXPECT_FALSE(QImage(QString::fromStdString(Folder() + c.written), c.format).isNull()) << c.written;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/graph"));
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/kept.jpeg.jpg"));
}

TEST_F(Editor, GraphSavedAndPrinted) {
  struct Case {
    const char* file;
    int filter;
    const char* status;
    const char* format;
  } cases[] = {{"/graph.svg", 1, "Graph saved as metafile.", nullptr},
               {"/graph.bmp", 2, "Graph saved as bitmap.", "BMP"},
               {"/graph.jpg", 3, "Graph saved as JPEG.", "JPG"}};
  for (const Case& c : cases) {
    filePaths = {{Folder() + c.file, c.filter}};
    form->MenuCopyClipSaveClick();
    ASSERT_FALSE(services.statuses.empty());
    EXPECT_EQ(services.statuses.back(), c.status);
    EXPECT_GT(std::filesystem::file_size(Folder() + c.file), 100u) << c.file;
    if (c.format) {
      EXPECT_FALSE(QImage(QString::fromStdString(Folder() + c.file), c.format).isNull());
    }
  }
  EXPECT_EQ(dialogTitles.back(), "Save Schedule Data Graph");
  // With no path queued the dialog answers as if cancelled, and the status count must then stay
  // the same.
  filePaths.clear();
  const std::size_t count = services.statuses.size();
  form->MenuCopyClipSaveClick();  // cancelled
  EXPECT_EQ(services.statuses.size(), count);

  form->MenuCopyClipPrintClick();
  QFile pdf(QString::fromStdString(services.pdfPath));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // A PDF file starts with these four characters.
  EXPECT_TRUE(pdf.read(4) == "%PDF");
  form->Button3Click();
  EXPECT_EQ(services.helpTopics, std::vector<std::string>{"technical/dialog-boxes/schedule.htm"});
}

TEST_F(Editor, LibraryFilesSaveAndLoad) {
  const std::string path = Folder() + "/lib";
  filePaths = {{path, 1}};
  form->MenuScheduleSaveClick();
  ASSERT_TRUE(std::filesystem::exists(path + ".slf"));
  // Removes Retail from memory only, so that the count of 2 after loading must come from the file.
  library.DeleteSchedule(1);
  filePaths = {{path + ".slf", 1}};
  form->MenuScheduleLoadClick();
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_EQ(form->ListBoxLibrary->count(), 2);
  EXPECT_EQ(dialogTitles.back(), "Load Schedule Libary");
}

TEST_F(Editor, EntryFunctionShowsTheEditorModally) {
  // The fixture's own editor is removed first, so the modal dialog found below can only be the one
  // that the entry function opens.
  form.reset();
  QWidget main;
  main.resize(800, 600);
  // Has to be queued before the call, because ShowScheduleEditor returns only when its dialog is
  // closed. The timer fires inside the dialog's event loop and closes it from there.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
  });
  EXPECT_EQ(ShowScheduleEditor(&main, library, &services), QDialog::Rejected);
}

// The grids are worked by keys: arrows move and extend, Enter assigns in
// the calendar (the default button), arrows choose the day type and hour.
TEST_F(Editor, KeyboardNavigationInTheGrids) {
  form->DayGrid->setFocus();
  form->DayGrid->setCurrentCell(2, 1);  // 8 January
  QTest::keyClick(form->DayGrid, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(form->DayGrid, Qt::Key_Down, Qt::ShiftModifier);
  // The block starts at row 2, column 1, day index 7. Extending right and then down adds 8, 14 and
  // 15.
  EXPECT_EQ(form->SelectedDayCells().size(), 4u);
  form->TypesGrid->setFocus();
  // The types grid starts on row 0, so three steps down reach type 3. The calendar must keep its
  // selection while the focus is away, since Enter below assigns to it.
  QTest::keyClick(form->TypesGrid, Qt::Key_Down);
  QTest::keyClick(form->TypesGrid, Qt::Key_Down);
  QTest::keyClick(form->TypesGrid, Qt::Key_Down);
  EXPECT_EQ(form->currentDayType, 3);
  form->DayGrid->setFocus();
  QTest::keyClick(form->DayGrid, Qt::Key_Return);
  for (int d : {7, 8, 14, 15}) EXPECT_EQ(GetDayType(form->WorkingSchedule, d), 3) << d;
  EXPECT_EQ(GetDayType(form->WorkingSchedule, 9), 0);
  EXPECT_TRUE(form->isVisible());

  form->GridProfile->setFocus();
  form->GridProfile->setCurrentCell(0, 3);
  QTest::keyClick(form->GridProfile, Qt::Key_Right);
  EXPECT_EQ(form->GridProfile->currentColumn(), 4);
  // The selected point in the graph moves along with the current cell, and the point left behind
  // is released.
  EXPECT_TRUE(form->Graph().series.points[4].selected);
  EXPECT_FALSE(form->Graph().series.points[3].selected);
}

TEST_F(Editor, AddNewScheduleButtonAddsACopyAndAsksBeforeReplacing) {
  form->EditName->selectAll();
  QTest::keyClicks(form->EditName, "Office 2");
  // Adds the working record under the name typed, leaves the schedule it came from unchanged and
  // makes the copy current at index 2.
  QTest::mouseClick(form->ButtonNew, Qt::LeftButton);
  EXPECT_EQ(library.GetCount(), 3);
  EXPECT_EQ(ListText(), "Office 2");
  EXPECT_EQ(library.GetCurrentSchedule(), 2);
  EXPECT_FALSE(form->ApplyEnabled());
  EXPECT_STREQ(library.GetName(0), "Office");  // the original is untouched
  // The same name again: the library asks; Cancel adds nothing.
  host.answer = kResultCancel;
  form->ButtonNewClick();
  EXPECT_EQ(library.GetCount(), 3);
  EXPECT_NE(host.LastText().find("already exists"), std::string::npos);
}

TEST_F(Editor, HintOverAPointAndGraphCopies) {
  const QPoint at = PointOnGraph(9);
  // No button is reported as held, so the canvas takes this as hovering and shows the hint without
  // starting a drag.
  QMouseEvent move(QEvent::MouseMove, at, form->GraphCanvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(form->GraphCanvas, &move);
  EXPECT_EQ(form->GraphCanvas->toolTip(), "Time: 09:00\nData: 100.00");
  EXPECT_EQ(form->GraphCanvas->cursor().shape(), Qt::PointingHandCursor);
  // The canvas corner is far from any point, so the hint must be cleared again.
  QMouseEvent away(QEvent::MouseMove, QPointF(2, 2), form->GraphCanvas->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(form->GraphCanvas, &away);
  EXPECT_TRUE(form->GraphCanvas->toolTip().isEmpty());

  form->MenuCopyClipClick(2);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// A picture of the editor with the sample schedule, for people to look at.
TEST_F(Editor, Picture) {
  ClickDayCell(1, 0);
  ClickDayCell(5, 0, Qt::ShiftModifier);
  form->SelectDayCells(1, 20, 7, 21);
  form->TypesGrid->setCurrentCell(0, 1);
  QApplication::processEvents();
  const QImage picture = form->grab().toImage();
  EXPECT_TRUE(picture.save(QString::fromStdString(Folder() + "/schedule-editor.png")));
  // When the environment variable names a folder, a second copy of the picture is kept there; that
  // folder must already exist, as save does not create it.
  if (const char* keep = std::getenv("OLX_KEEP_PICTURES")) picture.save(QString(keep) + "/schedule-editor.png");
  EXPECT_GT(picture.width(), 600);
}

}  // namespace

TEST_F(Editor, TheGraphFollowsEveryTypedValueAndTheHoursShowWhole) {
  ClickSchedule("Office");
  QApplication::processEvents();
  // The copy is needed because the canvas goes on drawing into its own image; a plain pointer
  // would see the later state both times and the comparison would mean nothing.
  const QImage before = form->GraphCanvas->Canvas().Image()->copy();
  TypeIntoHour(2, "100", Qt::Key_Return);
  const QImage after = form->GraphCanvas->Canvas().Image()->copy();
  EXPECT_NE(before, after) << "the graph did not redraw after a typed value";
  // Checks the other way of ending an edit: Tab moves on to the next cell and must redraw the
  // graph just as Return does.
  TypeIntoHour(3, "80", Qt::Key_Tab);
  EXPECT_NE(after, form->GraphCanvas->Canvas().Image()->copy());

  // Every hour's column is wide enough for its widest value.
  const QFontMetrics metrics(form->GridProfile->font());
  for (int h = 0; h < kHoursPerDay; ++h)
    EXPECT_GE(form->GridProfile->columnWidth(h), metrics.horizontalAdvance("100.00")) << h;

  // The graph area never shows unpainted (black) pixels after a resize.
  form->resize(form->width() + 37, form->height() + 23);
  QApplication::processEvents();
  const QImage shown = form->GraphCanvas->grab().toImage();
  // The mask drops the alpha byte, so a pixel counts only if red, green and blue are all zero.
  // Text and axis lines may be black too, hence the limit of a quarter of the area and not zero.
  int black = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) black += (shown.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
  EXPECT_LT(black, shown.width() * shown.height() / 4);
}
