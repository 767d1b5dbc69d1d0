// The Zone Management dialog in the real window: its command opens it over
// the model, a change to two selected zones reaches both on OK, and one undo
// takes it back.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "commands/command_ids.h"
#include "app/window/command_entry_box.h"
#include "app/window/side_panel_parts.h"
#include "panels/widgets/zone_page.h"
#include "app/window/tests/main_window_fixture.h"
#include "testing/eventually.h"
#include "thermal/widgets/zone_dialog.h"

namespace olx::app::test_support {
namespace {

using olx::thermal::TDlgZones;

struct ZoneManagementWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenSample("small_house");
  }
  // Runs the command; `act` gets the dialog while it is up.
  template <class F>
  int WithZones(F act) {
    bool seen = false;
    QTimer::singleShot(0, [&seen, act] {
      auto* d = dynamic_cast<TDlgZones*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      act(*d);
      if (d->isVisible()) d->reject();
    });
    const int result = Do(cmd::kZoneManagement);
    EXPECT_TRUE(seen);
    return result;
  }
  std::vector<ZoneData> Zones() {
    std::vector<ZoneData> z;
    for (int i = 0; i < M().GetZoneCount(); ++i) z.push_back(*M().GetZone(i));
    return z;
  }
  static bool SameBytes(const std::vector<ZoneData>& a, const std::vector<ZoneData>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(ZoneData)) == 0;
  }
};

TEST_F(ZoneManagementWindowTest, TwoZonesGetTheNewOccupancyAndOneUndoRestoresThem) {
  ASSERT_GE(M().GetZoneCount(), 3);
  M().zones[1].occupants = 2;
  M().zones[2].occupants = 5;
  const std::vector<ZoneData> before = Zones();
  const int result = WithZones([](TDlgZones& d) {
    EXPECT_EQ(d.windowTitle(), "ORIELUX: Zone Management");
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(1)->setSelected(true);
    d.ListBoxZones->item(2)->setSelected(true);
    EXPECT_EQ(d.EditPeople->text(), "");  // 2 and 5: differ
    EXPECT_TRUE(d.MemoZone->toPlainText().startsWith("Zones: 2"));
    d.EditPeople->setText("6");
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR"))
      d.grab().save(QString::fromUtf8(dir) + "/zone-management.png");
    d.ButtonOK->click();
  });
  EXPECT_EQ(result, 1);
  const std::vector<ZoneData> after = Zones();
  ASSERT_EQ(after.size(), before.size());
  for (size_t z = 0; z < after.size(); ++z) {
    ZoneData expect = before[z];
    if (z == 1 || z == 2) expect.occupants = 6;
    EXPECT_EQ(std::memcmp(&after[z], &expect, sizeof(ZoneData)), 0) << "zone " << z;
  }
  Do(cmd::kUndo);
  EXPECT_TRUE(SameBytes(Zones(), before));
}

TEST_F(ZoneManagementWindowTest, CancelTakesBackWhatTheShowingWroteAndDeletesNothing) {
  const std::vector<ZoneData> before = Zones();
  WithZones([](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(1)->setSelected(true);
    d.EditSensible->setText("40");
    d.ButtonDelete->click();  // marked, deleted only by OK
    EXPECT_EQ(d.ButtonDelete->text(), "&Undelete");
    d.ListBoxZones->item(1)->setSelected(false);  // writes the gains back
    d.ListBoxZones->item(2)->setSelected(true);
    d.ButtonCancel->click();
  });
  EXPECT_TRUE(SameBytes(Zones(), before));
}

// An edit made before marking a zone for deletion and taking the mark back
// is still there for OK: the delete button only marks and repaints.
TEST_F(ZoneManagementWindowTest, AnEditSurvivesMarkingTheZoneForDeletionAndBack) {
  ASSERT_GE(M().GetZoneCount(), 3);
  M().zones[2].occupants = 1;
  const int zones = M().GetZoneCount();
  WithZones([](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(2)->setSelected(true);
    d.EditPeople->setText("7");
    d.ButtonDelete->click();
    EXPECT_EQ(d.ButtonDelete->text(), "&Undelete");
    EXPECT_EQ(d.EditPeople->text(), "7");
    d.ButtonDelete->click();
    EXPECT_EQ(d.ButtonDelete->text(), "&Delete Zone(s)");
    EXPECT_EQ(d.EditPeople->text(), "7");
    EXPECT_TRUE(d.ButtonUndo->isEnabled());
    d.ButtonOK->click();
  });
  ASSERT_EQ(M().GetZoneCount(), zones);
  EXPECT_EQ(M().zones[2].occupants, 7);
}

TEST_F(ZoneManagementWindowTest, KeysColoursAndStatesOfTheSelection) {
  WithZones([this](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(0)->setSelected(true);
    d.ListBoxZones->item(1)->setSelected(true);
    d.EditInfiltration->setText("0.256");
    QTest::keyClick(d.EditInfiltration, Qt::Key_Return);
    EXPECT_EQ(d.EditInfiltration->text(), "0.26");  // its own two decimals
    d.EditWeekdayOn->setText("30");
    QTest::keyClick(d.EditWeekdayOn, Qt::Key_Return);
    EXPECT_EQ(d.EditWeekdayOn->text(), "24");
    QTest::keyClick(d.EditWeekdayOn, Qt::Key_PageUp);
    EXPECT_EQ(d.EditWeekdayOn->text(), "24");
    QTest::keyClick(d.EditWeekdayOn, Qt::Key_PageDown);
    EXPECT_EQ(d.EditWeekdayOn->text(), "23");
    d.chooseColour = [](const QColor&) { return QColor(0x10, 0x20, 0x30); };
    d.PanelReflectionColor->click();
    EXPECT_EQ(d.CheckBoxShadow->checkState(), Qt::Checked);
    d.StateClicked(2 + 3 * 20 + 5);  // thermal
    d.ButtonOK->click();
  });
  EXPECT_FLOAT_EQ(M().zones[1].values[6], 0.26f);
  EXPECT_EQ(M().zones[0].systemWeekdayStart, 23);
  EXPECT_EQ(M().zones[1].reflectColor, 0x302010);
  EXPECT_TRUE(M().zones[0].flags & kZoneHighlighted);
  EXPECT_TRUE(M().zones[1].flags & kZoneThermal);
  EXPECT_FALSE(M().zones[0].flags & kZoneThermal);  // the outside never becomes thermal
}

TEST_F(ZoneManagementWindowTest, ADroppedZoneMovesWithItsObjectsAndCancelMovesItBack) {
  const std::vector<ZoneData> before = Zones();
  std::vector<int32_t> objectZones;
  for (int i = 0; i < M().objects.Count(); ++i) objectZones.push_back(M().objects[i].zone);
  std::string moved;
  WithZones([&](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(3)->setSelected(true);
    moved = M().zones[3].name;
    d.DropOn(0);  // above zone 0: first after it
    EXPECT_EQ(std::string(M().zones[1].name), moved);
    EXPECT_TRUE(d.ListBoxZones->item(1)->isSelected());
    d.ButtonCancel->click();
  });
  const std::vector<ZoneData> after = Zones();
  ASSERT_EQ(after.size(), before.size());
  for (size_t z = 0; z < after.size(); ++z)
    for (size_t b = 0; b < sizeof(ZoneData); ++b)
      if (reinterpret_cast<const uint8_t*>(&after[z])[b] != reinterpret_cast<const uint8_t*>(&before[z])[b])
        ADD_FAILURE() << "zone " << z << " byte " << b;
  for (int i = 0; i < M().objects.Count(); ++i) EXPECT_EQ(M().objects[i].zone, objectZones[size_t(i)]) << i;
}

TEST_F(ZoneManagementWindowTest, CtrlEnterInTheEntryBoxOpensTheDialog) {
  ShowWindow(1000, 700);
  auto* box = window->findChild<CommandEntryBox*>();
  ASSERT_NE(box, nullptr);
  box->setFocus();
  ASSERT_EVENTUALLY(box->hasFocus());
  // Looked for every 20 ms while the key's command runs, for at most 5 s.
  bool seen = false;
  QTimer poll;
  int tries = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = dynamic_cast<TDlgZones*>(QApplication::activeModalWidget())) {
      seen = true;
      d->reject();
    } else if (++tries > 250) {
      poll.stop();
    }
  });
  poll.start(20);
  QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier);
  poll.stop();
  EXPECT_TRUE(seen);
}

// The keys of the number edits as a user presses them: the people edit
// steps by one, by ten with Shift (to the nearest ten), and Enter turns a
// negative count into 0;
// the comfort band steps by a tenth with Ctrl and keeps one decimal; a
// name of 45 letters is kept to its first 39; with two zones chosen the
// memo sums the areas and counts the zones.
TEST_F(ZoneManagementWindowTest, PeopleBandAndNameAsTypedAndTheMemoOfTwoZones) {
  const std::string longName(45, 'k');
  std::string memo;
  WithZones([&](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(1)->setSelected(true);
    d.EditPeople->setText("3");
    QTest::keyClick(d.EditPeople, Qt::Key_PageUp);
    EXPECT_EQ(d.EditPeople->text(), "4");
    QTest::keyClick(d.EditPeople, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(d.EditPeople->text(), "10");  // 4 + 10, to the nearest ten
    d.EditPeople->setText("-5");
    QTest::keyClick(d.EditPeople, Qt::Key_Return);
    EXPECT_EQ(d.EditPeople->text(), "0");
    d.EditPeople->setText("12");
    d.EditUpperBand->setText("26");
    QTest::keyClick(d.EditUpperBand, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(d.EditUpperBand->text(), "26.1");
    d.EditUpperBand->setText("24.37");
    QTest::keyClick(d.EditUpperBand, Qt::Key_Return);
    EXPECT_EQ(d.EditUpperBand->text(), "24.4");
    d.EditName->setText(QString::fromStdString(longName));
    d.ButtonOK->click();
  });
  EXPECT_EQ(M().zones[1].occupants, 12);
  EXPECT_FLOAT_EQ(M().zones[1].values[4], 24.4f);  // the upper comfort limit
  EXPECT_EQ(std::string(M().zones[1].name), longName.substr(0, 39));

  double area = 0.0, floor = 0.0;
  for (int z : {1, 2}) area += M().GetZoneValue(z, 1), floor += M().GetZoneValue(z, 2);
  WithZones([&](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(1)->setSelected(true);
    d.ListBoxZones->item(2)->setSelected(true);
    QApplication::processEvents();
    memo = d.MemoZone->toPlainText().toStdString();
  });
  EXPECT_EQ(memo.rfind("Zones: 2\n", 0), 0u) << memo;
  char line[64];
  std::snprintf(line, sizeof line, "Floor Area: %0.2f", floor);
  EXPECT_NE(memo.find(line), std::string::npos) << line << "\n" << memo;
  std::snprintf(line, sizeof line, "Total Area: %0.2f", area);
  EXPECT_NE(memo.find(line), std::string::npos) << line << "\n" << memo;
}

// A zone added in the dialog comes with its name from its index and the
// defaults of a new zone, no volume yet; its HVAC choice retitles the
// comfort group; with nothing chosen the delete button undeletes; the
// outside is never marked for deletion; the highlight box left grey over
// two zones that differ writes nothing to either; a double click makes a
// zone the model's current one.
TEST_F(ZoneManagementWindowTest, ANewZoneItsDefaultsAndTheOutsideKeptFromDeletion) {
  ASSERT_GE(M().GetZoneCount(), 3);
  const int zones = M().GetZoneCount();
  const std::string outside = M().zones[0].name;
  M().zones[1].flags |= kZoneHighlighted;
  M().zones[2].flags &= ~kZoneHighlighted;
  WithZones([&](TDlgZones& d) {
    d.ButtonNew->click();
    ASSERT_EQ(d.ListBoxZones->count(), zones + 1);
    EXPECT_TRUE(d.ListBoxZones->item(zones)->isSelected());
    EXPECT_EQ(d.EditName->text().toStdString(), "Zone " + std::to_string(zones));
    const std::pair<QLineEdit*, const char*> defaults[] = {
        {d.EditSensible, "5.0"},  {d.EditLatent, "7.0"},    {d.EditInfiltration, "0.50"},
        {d.EditVentilation, "0.25"}, {d.EditEfficiency, "95.0"}, {d.EditUpperBand, "26.0"},
        {d.EditLowerBand, "18.0"}, {d.EditWeekdayOn, "0"},  {d.EditWeekdayOff, "24"},
        {d.EditWeekendOn, "0"},   {d.EditWeekendOff, "24"}, {d.EditPeople, "0"}};
    for (const auto& [edit, text] : defaults) EXPECT_EQ(edit->text().toStdString(), text);
    EXPECT_EQ(d.ComboBoxHVAC->currentText(), "None");
    EXPECT_EQ(d.ComboBoxVolume->currentText(), "Low precision");
    EXPECT_EQ(d.LabelSchedule->text(), "[No Schedule]");
    EXPECT_EQ(d.GroupComfort->title().trimmed(), "Comfort Band");
    EXPECT_NE(d.MemoZone->toPlainText().indexOf("Status: No Volume"), -1) << d.MemoZone->toPlainText().toStdString();
    d.ComboBoxHVAC->setCurrentIndex(5);  // "Heating Only"
    EXPECT_EQ(d.GroupComfort->title().trimmed(), "Thermostat Range");
    d.EditEfficiency->setText("0");
    d.ListBoxZones->clearSelection();
    EXPECT_EQ(d.ButtonDelete->text(), "&Undelete");
    d.ListBoxZones->item(0)->setSelected(true);
    d.ButtonDelete->click();
    d.ListBoxZones->item(0)->setSelected(false);
    d.ListBoxZones->item(1)->setSelected(true);
    d.ListBoxZones->item(2)->setSelected(true);
    EXPECT_EQ(d.CheckBoxShadow->checkState(), Qt::PartiallyChecked);
    d.EditLatent->setText("9");
    d.DoubleClicked(2);
    d.ButtonOK->click();
  });
  ASSERT_EQ(M().GetZoneCount(), zones + 1);  // the outside is still there, and the new zone
  EXPECT_EQ(std::string(M().zones[0].name), outside);
  EXPECT_EQ(M().zones[zones].systemType, 4);
  EXPECT_FLOAT_EQ(M().zones[zones].values[3], 0.01f);
  EXPECT_TRUE(M().zones[1].flags & kZoneHighlighted);
  EXPECT_FALSE(M().zones[2].flags & kZoneHighlighted);
  EXPECT_FLOAT_EQ(M().zones[1].values[11], 9.0f);
  EXPECT_FLOAT_EQ(M().zones[2].values[11], 9.0f);
  EXPECT_EQ(M().currentZone, 2);
}

// "&Undo Changes" puts the zone's own values back in the controls and
// writes nothing; a zone whose volume and adjacencies are done reads
// "Status: OK".
TEST_F(ZoneManagementWindowTest, UndoChangesRefillsTheControlsAndTheStatusLine) {
  ASSERT_GE(M().GetZoneCount(), 2);
  M().zones[1].flags |= kZoneVolumeDone | kZoneCalcDone;
  M().zones[1].occupants = 3;
  WithZones([](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(1)->setSelected(true);
    EXPECT_NE(d.MemoZone->toPlainText().indexOf("Status: OK"), -1) << d.MemoZone->toPlainText().toStdString();
    d.EditPeople->setText("9");
    EXPECT_TRUE(d.ButtonUndo->isEnabled());
    d.ButtonUndo->click();
    EXPECT_FALSE(d.ButtonUndo->isEnabled());
    EXPECT_EQ(d.EditPeople->text(), "3");
    d.ButtonOK->click();
  });
  EXPECT_EQ(M().zones[1].occupants, 3);
}

// A zone added, marked and deleted by OK is the remembered start of the
// next showing: that showing opens on a zone that exists.
TEST_F(ZoneManagementWindowTest, TheNextShowingAfterItsNewZoneWasDeletedOpensOnAZoneThatExists) {
  const int zones = M().GetZoneCount();
  WithZones([](TDlgZones& d) {
    d.ButtonNew->click();
    d.ButtonDelete->click();
    d.ButtonOK->click();
  });
  ASSERT_EQ(M().GetZoneCount(), zones);
  std::vector<int> chosen;
  std::string name;
  WithZones([&](TDlgZones& d) {
    for (int r = 0; r < d.ListBoxZones->count(); ++r)
      if (d.ListBoxZones->item(r)->isSelected()) chosen.push_back(r);
    name = d.EditName->text().toStdString();
  });
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_LT(chosen[0], zones);
  EXPECT_EQ(name, M().zones[chosen[0]].name);
}

// The lists write their item less its offset: "[No Volume]" -1 ... "High
// precision" 2, "Z-Axis" 0 ... "Y-Axis" 2, "Sedentary" 0 ... "Strenuous"
// 3; the outside can be hidden, switched off and locked from the state
// picture.
TEST_F(ZoneManagementWindowTest, ListsWriteTheirValuesAndTheOutsideTakesItsStates) {
  WithZones([](TDlgZones& d) {
    d.ListBoxZones->clearSelection();
    d.ListBoxZones->item(0)->setSelected(true);
    d.StateClicked(2 + 1 * 20 + 5);  // hidden
    d.StateClicked(2 + 2 * 20 + 5);  // off
    d.StateClicked(2 + 4 * 20 + 5);  // locked
    d.ListBoxZones->item(0)->setSelected(false);
    d.ListBoxZones->item(1)->setSelected(true);
    d.ComboBoxVolume->setCurrentText("[No Volume]");
    d.ComboBoxAxis->setCurrentText("Y-Axis");
    d.ComboBoxActivity->setCurrentText("Strenuous");
    d.ListBoxZones->item(1)->setSelected(false);
    d.ListBoxZones->item(2)->setSelected(true);
    d.ComboBoxVolume->setCurrentText("High precision");
    d.ButtonOK->click();
  });
  EXPECT_TRUE(M().zones[0].flags & kZoneHidden);
  EXPECT_TRUE(M().zones[0].flags & kZoneOff);
  EXPECT_TRUE(M().zones[0].flags & kZoneLocked);
  EXPECT_EQ(M().zones[1].volumePrecision, -1);
  EXPECT_EQ(M().zones[1].volumeAxis, 2);
  EXPECT_EQ(M().zones[1].occupantActivity, 3);
  EXPECT_EQ(M().zones[2].volumePrecision, 2);
}

// "&Zone Properties Dialog..." under the side panel's zone list opens the
// dialog on the zones chosen in that list.
TEST_F(ZoneManagementWindowTest, TheZoneListsButtonOpensOnTheZonesChosenThere) {
  ASSERT_GE(M().GetZoneCount(), 4);
  M().currentZone = 1;
  window->SidePanel().Zones().SelectZones({2, 3});
  ASSERT_EQ(window->SidePanel().Zones().SelectedZones(), (std::vector<int>{2, 3}));
  auto* button = window->findChild<QPushButton*>("ButtonZoneProperties");
  ASSERT_NE(button, nullptr);
  std::vector<int> chosen;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<TDlgZones*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    for (int r = 0; r < d->ListBoxZones->count(); ++r)
      if (d->ListBoxZones->item(r)->isSelected()) chosen.push_back(r);
    d->reject();
  });
  button->click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(chosen, (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace olx::app::test_support
