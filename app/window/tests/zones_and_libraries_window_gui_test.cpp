// The building model and its libraries as a user reaches them in the real
// main window: Edit > Cut, Copy and Paste through the transfer file, undo
// and redo, the element and schedule editors' changes as undo steps, and
// model files that cannot be read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/window/tests/main_window_fixture.h"
#include "canvas/canvas3d.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/angles.h"
#include "libraries/editors/material_editor.h"
#include "libraries/element_library.h"
#include "libraries/schedule_editor/schedule_editor.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;

namespace {

// Each test starts from the same shown window with small_house open. Select, ObjectsOf,
// BusiestZone and SelectedCount work straight on the model's object array, while FromEditMenu goes
// through the window's actions, so a test prepares the model by hand and then acts as a user
// would. Object indices are positions in that array, so a list taken before a cut, paste or undo
// has to be read with that change in mind.
struct ModelEditWindow : test_support::MainWindowTest {
  // Google Test calls just the most derived SetUp, so the base one has to be called here, before
  // the window is shown.
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  // The number must belong to an existing StatusPanel label, because the found pointer is used
  // directly.
  QString Panel(int i) { return window->findChild<QLabel*>(QString("StatusPanel%1").arg(i))->text(); }
  // Runs an Edit menu row as the user does: the menu opens, the row is chosen.
  bool FromEditMenu(int command) {
    // Nothing pops up here: each menu that holds the action is passed to UpdateMenu, so that
    // isEnabled is asked after the refresh a real opening would bring. The result is false for a
    // command without an action and for a greyed row, which keeps a refused row apart from a
    // command that ran and did nothing.
    QAction* a = window->ActionFor(command);
    if (!a) return false;
    for (QMenu* menu : window->findChildren<QMenu*>())
      if (menu->actions().contains(a)) window->UpdateMenu(menu);
    if (!a->isEnabled()) return false;
    a->trigger();
    // Lets queued events run, so that labels and lists are up to date when the caller checks them.
    QApplication::processEvents();
    return true;
  }
  // Overwrites the state of every object, then sets the marked ones and the model's own counter to
  // match. The counter comes from the size of the list, so the indices must be valid and free of
  // duplicates; an empty list clears the selection.
  void Select(const std::vector<int>& objects) {
    for (int i = 0; i < M().objects.Count(); ++i) M().objects[i].state = kNotSelected;
    for (int o : objects) M().objects[o].state = kSelected;
    M().selectedCount = int(objects.size());
  }
  // Scans the whole array, so the indices come back in ascending order; a zone without objects
  // gives an empty list.
  std::vector<int> ObjectsOf(int zone) {
    std::vector<int> out;
    for (int i = 0; i < M().objects.Count(); ++i)
      if (M().objects[i].zone == zone) out.push_back(i);
    return out;
  }
  // The zone (not zone 0) with the most objects.
  int BusiestZone() {
    // Stays -1 when no zone after zone 0 holds an object. The strict comparison keeps the first of
    // equals: with 5, 8 and 8 objects in zones 1, 2 and 3, zone 2 is returned.
    int best = -1;
    size_t most = 0;
    for (int z = 1; z < M().GetZoneCount(); ++z)
      if (ObjectsOf(z).size() > most) most = ObjectsOf(z).size(), best = z;
    return best;
  }
  // Counts the states themselves instead of reading selectedCount, so it shows what the objects
  // really hold after a command.
  int SelectedCount() {
    int n = 0;
    for (int i = 0; i < M().objects.Count(); ++i) n += M().objects[i].state == kSelected;
    return n;
  }
};

TEST_F(ModelEditWindow, CopyingAWholeZoneAndPastingMakesANewlyNamedZoneThatUndoTakesAway) {
  const int zone = BusiestZone();
  ASSERT_GT(zone, 0);
  const std::vector<int> objects = ObjectsOf(zone);
  ASSERT_GE(objects.size(), 2u);
  const std::string name = M().GetZoneName(zone, 0);
  // New zones are added at the end, so this count is also the index the first pasted zone will
  // get, and the count plus one that of the second.
  const int zonesBefore = M().GetZoneCount();
  const int objectsBefore = M().objects.Count();
  Select(objects);

  // Queued before the copy, because the question about the zone information comes up while the
  // command runs.
  boxes.answers = {kResultYes};
  ASSERT_TRUE(FromEditMenu(cmd::kCopy));
  ASSERT_TRUE(boxes.Saw("You have selected all items on one or more zones.  Copy zone information as well ?"));
  EXPECT_EQ(Panel(3), " Selected objects copied.");
  EXPECT_EQ(M().objects.Count(), objectsBefore);  // a copy changes nothing

  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  ASSERT_EQ(M().GetZoneCount(), zonesBefore + 1);
  // The message may be spread over two panels, so both texts are joined before the comparison.
  EXPECT_EQ(Panel(2).toStdString() + Panel(3).toStdString(),
            std::to_string(objects.size()) + " objects pasted.");
  const std::string pastedZone = M().GetZoneName(zonesBefore, 0);
  EXPECT_EQ(pastedZone, name + "(1)");
  EXPECT_EQ(M().objects.Count(), objectsBefore + int(objects.size()));
  // The pasted objects land in the new zone and are the selection.
  EXPECT_EQ(ObjectsOf(zonesBefore).size(), objects.size());
  EXPECT_EQ(SelectedCount(), int(objects.size()));
  for (int o : ObjectsOf(zonesBefore)) EXPECT_EQ(M().objects[o].state, kSelected) << o;
  EXPECT_TRUE(M().modified);

  // A second paste takes the next free name; the file stays for it.
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  ASSERT_EQ(M().GetZoneCount(), zonesBefore + 2);
  EXPECT_EQ(std::string(M().GetZoneName(zonesBefore + 1, 0)), name + "(2)");

  // Each paste is one undo step, named in the Edit menu.
  QAction* undo = window->findChild<QAction*>("MenuEditUndo");
  // The row's text is brought up to date by UpdateMenu, so it has to run before the text is read.
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(undo->text(), "Undo Paste");
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  EXPECT_EQ(Panel(2).toStdString() + Panel(3).toStdString(), "Paste undone.");
  // The first undo removes just the second paste: one extra zone and one set of objects remain
  // until the second undo.
  EXPECT_EQ(M().GetZoneCount(), zonesBefore + 1);
  EXPECT_EQ(M().objects.Count(), objectsBefore + int(objects.size()));
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  EXPECT_EQ(M().GetZoneCount(), zonesBefore);
  EXPECT_EQ(M().objects.Count(), objectsBefore);
}

TEST_F(ModelEditWindow, RedoPutsBackWhatUndoTookAndTurningUndoOffAsksFirst) {
  const int zone = BusiestZone();
  Select(ObjectsOf(zone));
  boxes.answers = {kResultYes};
  ASSERT_TRUE(FromEditMenu(cmd::kCopy));
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  const int zonesAfter = M().GetZoneCount(), objectsAfter = M().objects.Count();
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  // Makes sure the undo really removed objects; otherwise the equal counts after the redo would
  // prove nothing.
  ASSERT_LT(M().objects.Count(), objectsAfter);
  ASSERT_TRUE(FromEditMenu(cmd::kRedo));
  EXPECT_EQ(Panel(2).toStdString() + Panel(3).toStdString(), "Model restored.");
  EXPECT_EQ(M().GetZoneCount(), zonesAfter);
  EXPECT_EQ(M().objects.Count(), objectsAfter);
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  // A redo is recorded as a step of its own, which is why the next undo can reverse it.
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Restore Model");
  // Undoing the restore swaps back.
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  EXPECT_LT(M().objects.Count(), objectsAfter);

  // Turning undo off asks; Cancel leaves it on.
  boxes.shown.clear();
  boxes.answers = {kResultCancel};
  Do(cmd::kNoUndo);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), "WARNING: Turning off undo.\nThis will reset and erase the current undo history.\nContinue?");
  EXPECT_TRUE(program.Undo().enabled);
  boxes.answers = {kResultOk};
  Do(cmd::kNoUndo);
  EXPECT_FALSE(program.Undo().enabled);
  // The command is a toggle: with undo off, the same call turns it on again and reports that.
  Do(cmd::kNoUndo);
  EXPECT_EQ(boxes.shown.back(), "Undo is now back on.");
  EXPECT_TRUE(program.Undo().enabled);
}

// The undo bar's history list names the recorded steps, oldest first, with
// the newest chosen; its redo button is there only while undo left a model
// to swap back in.
TEST_F(ModelEditWindow, TheUndoHistoryListsTheStepsAndRedoFollowsTheSnapshot) {
  auto* list = window->findChild<QListWidget*>("ListBoxUndo");
  auto* redo = window->findChild<QAction*>("ToolButtonRedo");
  ASSERT_NE(list, nullptr);
  ASSERT_NE(redo, nullptr);
  // Reads the widget anew at each call, so the same lambda serves after every step.
  auto names = [list] {
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(), Names{});  // a model just opened has no history
  EXPECT_FALSE(redo->isEnabled());

  Select(ObjectsOf(BusiestZone()));
  boxes.answers = {kResultYes};
  ASSERT_TRUE(FromEditMenu(cmd::kCopy));
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  // The extra parentheses keep the macro from splitting the braced list at its comma; a list of
  // one name needs none.
  EXPECT_EQ(names(), (Names{"Paste", "Paste"}));
  // Rows count from zero, so with two steps the newest is row 1.
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_FALSE(redo->isEnabled());

  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  EXPECT_EQ(names(), Names{"Paste"});
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_TRUE(redo->isEnabled());
  // Redo puts a "Restore Model" step where the undone one was.
  redo->trigger();
  QApplication::processEvents();
  EXPECT_EQ(names(), (Names{"Paste", "Restore Model"}));
  // Any other step leaves nothing to redo.
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  ASSERT_TRUE(redo->isEnabled());
  // Pastes from the earlier copy again; as a new step it drops the model that the undo had kept
  // for a redo.
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  EXPECT_EQ(names(), (Names{"Paste", "Paste"}));
  EXPECT_FALSE(redo->isEnabled());
  // A model opened anew starts an empty history.
  M().modified = 0;  // nothing to ask
  OpenSample("small_house");
  EXPECT_EQ(names(), Names{});
}

TEST_F(ModelEditWindow, AnElementAppliedInTheEditorIsOneUndoStepOfTheEditMenu) {
  ASSERT_GT(program.Library().GetCount(), 0);
  program.Library().SetCurrentIndex(0);
  // Held as a std::string of its own, so the renaming below cannot change the value compared at
  // the end.
  const std::string first = program.Library().GetName(0);
  bool seen = false;
  // Registered before the command that opens the form. The checks inside run when the form
  // appears, and the seen flag proves afterwards that they ran at all.
  test_support::WhenShown<TFormMaterials>([&](TFormMaterials* form) {
    seen = true;
    form->EditName->setText("Renamed_in_the_editor");
    // Setting the text from code does not emit textEdited as typing would, so the change is
    // reported to the form explicitly.
    form->SetChanged(1, 0);
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    // A second apply in the same showing stores no second step.
    form->EditName->setText("Renamed_twice");
    form->SetChanged(1, 0);
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
  });
  ASSERT_TRUE(FromEditMenu(cmd::kMaterialLibrary));
  ASSERT_TRUE(seen);
  EXPECT_STREQ(program.Library().GetName(0), "Renamed_twice");
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Material Changes");
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  // A single undo goes back past both applies to the first name; a step for each apply would have
  // left "Renamed_in_the_editor" here.
  EXPECT_EQ(std::string(program.Library().GetName(0)), first);
}

TEST_F(ModelEditWindow, SchedulesAppliedInTheScheduleEditorComeBackWithOneUndo) {
  // The braces zero every field, so the schedule differs from an empty record in its name alone.
  ScheduleRecord r{};
  std::snprintf(r.name, sizeof r.name, "%s", "Office hours");
  ASSERT_GE(program.Schedules().AddSchedule(r), 0);
  // Taken after the schedule was added straight to the library, so the undo has to leave that
  // schedule in place and take back just the editor's change.
  const int count = program.Schedules().GetCount();
  bool seen = false;
  test_support::WhenShown<TFormSchedule>([&](TFormSchedule* form) {
    seen = true;
    // With the old name selected, the typed keys replace it instead of being added to it.
    form->EditName->selectAll();
    QTest::keyClicks(form->EditName, "Shop hours");
    QTest::mouseClick(form->ButtonApply, Qt::LeftButton);
    QTest::mouseClick(form->ButtonClose, Qt::LeftButton);
  });
  ASSERT_TRUE(FromEditMenu(cmd::kScheduleEditor));
  ASSERT_TRUE(seen);
  ASSERT_GE(program.Schedules().FindSchedule("Shop hours"), 0);
  window->UpdateMenu(window->MenuNamed("MenuEdit"));
  EXPECT_EQ(window->findChild<QAction*>("MenuEditUndo")->text(), "Undo Schedule Changes");
  ASSERT_TRUE(FromEditMenu(cmd::kUndo));
  EXPECT_EQ(program.Schedules().GetCount(), count);
  // A negative index means that no schedule has that name.
  EXPECT_LT(program.Schedules().FindSchedule("Shop hours"), 0);
  EXPECT_GE(program.Schedules().FindSchedule("Office hours"), 0);
}

TEST_F(ModelEditWindow, PartOfAZoneIsPastedBackIntoThatZoneWithoutAQuestion) {
  const int zone = BusiestZone();
  std::vector<int> objects = ObjectsOf(zone);
  // Two objects are chosen below, so a third must exist: the selection then stays short of the
  // whole zone, the case in which the copy asks its question.
  ASSERT_GE(objects.size(), 3u);
  // Two plain objects (not children: those travel with their parents).
  std::vector<int> two;
  for (int o : objects)
    if (!(M().objects[o].flags & kObjLinkedChild) && two.size() < 2) two.push_back(o);
  ASSERT_EQ(two.size(), 2u);
  const int zonesBefore = M().GetZoneCount();
  const int objectsBefore = M().objects.Count();
  Select(two);
  ASSERT_TRUE(FromEditMenu(cmd::kCopy));
  EXPECT_FALSE(boxes.Saw("Copy zone information"));
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  EXPECT_EQ(M().GetZoneCount(), zonesBefore);
  ASSERT_EQ(M().objects.Count(), objectsBefore + 2);
  // Pasted objects are appended, so with 29 objects before, the new ones are 29 and 30.
  for (int o = objectsBefore; o < objectsBefore + 2; ++o) {
    EXPECT_EQ(M().objects[o].zone, zone);
    EXPECT_EQ(M().objects[o].state, kSelected);
  }
  // The paste moves the selection to the new objects, so the originals must have lost it.
  for (int o : two) EXPECT_NE(M().objects[o].state, kSelected);
}

TEST_F(ModelEditWindow, CutTakesTheSelectionAwayAndPasteBringsItBack) {
  const int zone = BusiestZone();
  std::vector<int> objects = ObjectsOf(zone);
  int plain = -1;
  // Objects with children or a parent are skipped, so that the cut changes the count by exactly
  // one. The loop runs to its end, so the last match is taken.
  for (int o : objects)
    if (!(M().objects[o].flags & (kObjLinkedChild | kObjHasChildren))) plain = o;
  ASSERT_GE(plain, 0);
  const int objectsBefore = M().objects.Count();
  // The difference is compared, not the node numbers, since an object put back at the end of the
  // model may get other nodes.
  const int nodes = M().objects[plain].lastNode - M().objects[plain].firstNode;
  Select({plain});
  ASSERT_TRUE(FromEditMenu(cmd::kCut));
  EXPECT_EQ(M().objects.Count(), objectsBefore - 1);
  ASSERT_TRUE(FromEditMenu(cmd::kPaste));
  ASSERT_EQ(M().objects.Count(), objectsBefore);
  // The cut leaves one object fewer and the paste appends: of 29 objects 28 remain, and the one
  // brought back gets index 28.
  const int back = objectsBefore - 1;
  EXPECT_EQ(M().objects[back].zone, zone);
  EXPECT_EQ(M().objects[back].lastNode - M().objects[back].firstNode, nodes);
}

TEST_F(ModelEditWindow, CopyWithNothingSelectedSaysSoAndWritesNothing) {
  Select({});
  boxes.shown.clear();
  // Runs the command directly for its return value; FromEditMenu would tell no more than whether
  // the row could be chosen.
  const int r = Do(cmd::kCopy);
  EXPECT_EQ(r, 0);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.back(), "Nothing currently selected.\nPlease select the object(s) you wish to copy and try again.");
}

TEST_F(ModelEditWindow, ADamagedOrForeignModelFileIsRefusedAndTheOpenModelStays) {
  std::ifstream in(test_support::SamplePath("small_house"), std::ios::binary);
  // The parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 200u);
  const std::string folder = olx::testing::TestFolder();
  const std::string cut = folder + "/cut_short.olx", foreign = folder + "/foreign.olx";
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before it is opened as a model.
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(foreign, std::ios::binary) << "solid not a model\nendsolid\n";
  const int objects = M().objects.Count(), zones = M().GetZoneCount();
  const QString title = window->windowTitle();

  struct Case { std::string path, message; };
  // One case for each way to fail: a valid start that breaks off halfway, a wrong header, and a
  // path at which no file was written.
  const Case cases[] = {
      {cut, cut + "\n\nThis file is most likely invalid or corrupt."},
      {foreign,
       "ERROR: Invalid file header. This does not appear to be a recognised ORIELUX model file.\n\n" + foreign},
      {folder + "/missing.olx", "ERROR: Load failed! Could not open specified file.\n\n" + folder + "/missing.olx"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the last message cannot come from the case before.
    boxes.shown.clear();
    EXPECT_FALSE(program.OpenModelFile(c.path)) << c.path;
    QApplication::processEvents();
    ASSERT_FALSE(boxes.shown.empty()) << c.path;
    EXPECT_EQ(boxes.shown.back(), c.message);
    EXPECT_EQ(M().objects.Count(), objects) << c.path;
    EXPECT_EQ(M().GetZoneCount(), zones) << c.path;
    EXPECT_EQ(window->windowTitle(), title) << c.path;
  }
  EXPECT_EQ(Panel(2), "Idle");
}

// Calculate > Zone Volumes on a 5 x 4 x 3 m room: every ray crosses the
// floor and the roof, so the volume is exact.
TEST_F(ModelEditWindow, ZoneVolumesOfABoxRoomAreExact) {
  // Replaces the house that SetUp opened.
  OpenSample("box_room");
  int office = -1;
  for (int z = 1; z < M().GetZoneCount(); ++z)
    if (std::string(M().GetZoneName(z, 0)) == "Office") office = z;
  ASSERT_GT(office, 0);
  M().SetZoneFlag(office, kZoneThermal);
  // The result must not depend on the precision, so both settings are held to the same numbers.
  for (int precision : {0, 3}) {
    M().zones[office].volumePrecision = precision;
    // Reset for each pass, so the second cannot succeed on the volume left by the first.
    M().zones[office].values[0] = 0;
    boxes.shown.clear();
    ASSERT_TRUE(FromEditMenu(cmd::kZoneVolumes));
    EXPECT_TRUE(boxes.shown.empty());
    const ZoneData& z = *M().GetZone(office);
    // 5 x 4 x 3 gives 60 m3. The six sides checked next add up to 2 x (20 + 15 + 12) = 94 m2, and
    // the floor is 5 x 4 = 20 m2.
    EXPECT_NEAR(z.values[0], 60.0, 1e-3) << precision;  // volume, m3
    // The surface area counts every surface of the room but partitions: the
    // six sides less the window (89.5 m2) and the 4.5 m2 window of the south
    // wall.
    EXPECT_NEAR(z.values[1], 94.0, 1e-3) << precision;
    EXPECT_NEAR(z.values[2], 20.0, 1e-3) << precision;  // floor area, m2
    EXPECT_TRUE(z.flags & kZoneVolumeDone);
  }
  EXPECT_EQ(Panel(2), "Idle");
}

// Keys and drags on the model view of the real window.
TEST_F(ModelEditWindow, ArrowKeysPanInPlanAndTurnInPerspectiveWithCtrlPanning) {
  ModelCanvasWidget* view = window->View();
  // A reference to the live view, so v follows every key press, while azimuth, origin, tilt and
  // scale below are copies to compare with.
  ViewRecord& v = view->Canvas().view;
  view->setFocus();
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(view, k, mods);
    QApplication::processEvents();
  };
  ASSERT_EQ(Do(3010, 0), 1);  // plan
  // Key events are sent to the view itself; the focus is set again after each change of view, in
  // case the command moved it.
  view->setFocus();
  float azimuth = v.azimuth;
  Point2D origin = v.origin;
  key(Qt::Key_Left);
  EXPECT_NE(v.origin.x, origin.x) << "plan: the arrows pan";
  EXPECT_EQ(v.azimuth, azimuth);

  ASSERT_EQ(Do(3010, 3), 1);  // perspective
  view->setFocus();
  ASSERT_EQ(v.kind, 3);
  // Both values are taken anew, because the pan in plan and the change of view may have altered
  // them.
  azimuth = v.azimuth;
  origin = v.origin;
  key(Qt::Key_Left);
  EXPECT_NE(v.azimuth, azimuth) << "perspective: the arrows turn";
  EXPECT_EQ(v.origin.x, origin.x);
  azimuth = v.azimuth;
  const float tilt = v.tilt;
  key(Qt::Key_Up);
  EXPECT_NE(v.tilt, tilt);
  // The origin copy still serves, since the Left key in perspective was shown to leave its x
  // alone. The azimuth check after this covers both the Up key and this one.
  key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_NE(v.origin.x, origin.x) << "Ctrl: the arrows pan";
  EXPECT_EQ(v.azimuth, azimuth);

  // Plus and minus zoom; Home fits the model again.
  const float scale = v.scale.x;
  key(Qt::Key_Plus);
  EXPECT_GT(v.scale.x, scale);
  key(Qt::Key_Minus);
  // One minus would merely take back the plus; the second brings the scale below where it started.
  key(Qt::Key_Minus);
  EXPECT_LT(v.scale.x, scale);
  key(Qt::Key_Home);
  // The tolerance is a thousandth of the fitted scale, and fabs keeps it positive whatever the
  // sign of that scale.
  EXPECT_NEAR(v.scale.x, view->Canvas().fittedScale.x, 1e-3f * std::fabs(view->Canvas().fittedScale.x));
}

TEST_F(ModelEditWindow, ARightDragOrbitsOnlyOnceItHasMovedFivePixels) {
  ModelCanvasWidget* view = window->View();
  ViewRecord& v = view->Canvas().view;
  ASSERT_EQ(Do(3010, 3), 1);  // perspective
  // Builds the move by hand to state that the right button is held: as Qt has it for moves, the
  // changed button is none and the held buttons include the right one.
  auto move = [&](int x, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                  Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  };
  const float azimuth = v.azimuth, tilt = v.tilt;
  QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(200, 200));
  // Four pixels on both axes lie about 5.7 from the press in a straight line, yet this must not
  // start a drag, so the limit cannot be a straight distance of five.
  move(204, 204);
  EXPECT_EQ(v.azimuth, azimuth) << "4 pixels is not yet a drag";
  EXPECT_EQ(v.tilt, tilt);
  // Back on the row of the press, so the tilt must stay as it was. The turn counts from the press
  // at 200, not from the last move at 204: 10 x 0.36 = 3.6 degrees.
  move(210, 200);
  // 10 pixels to the right from the press: 0.36 degrees a pixel.
  EXPECT_NEAR(v.azimuth, azimuth + 10 * 0.002f * float(kPi), 1e-4f);
  EXPECT_NEAR(v.tilt, tilt, 1e-4f);
  move(211, 200);  // once dragging, every pixel counts
  // A step of one pixel is below the limit but still counts, for a total of 11 x 0.36 = 3.96
  // degrees.
  EXPECT_NEAR(v.azimuth, azimuth + 11 * 0.002f * float(kPi), 1e-4f);
  QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(211, 200));
}

}  // namespace
