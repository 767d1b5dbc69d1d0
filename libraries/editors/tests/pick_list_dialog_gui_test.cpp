// The pick-list dialog in each of its modes: what it lists, what OK, Clear,
// Cancel and the category give back, and the schedule editor's refresh.
#include "libraries/editors/pick_list_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"

namespace {

// The record is initialised before type and name go in. A name that fills the field is cut to its
// size less one, so the last byte keeps what the initialisation gave it.
ElementRecord PickElement(int type, const char* name) {
  ElementRecord e{};
  InitElementRecord(e);
  e.type = type;
  std::strncpy(e.name, name, sizeof e.name - 1);
  return e;
}

// Starts from the library's own new record and replaces only the name; strncpy pads the rest of
// the copied range with zeros, so no tail of an earlier name can show in the list.
ScheduleRecord Schedule(const char* name) {
  ScheduleRecord s = NewScheduleRecord(0);
  std::strncpy(s.name, name, sizeof s.name - 1);
  return s;
}

QStringList Items(const QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// GoogleTest builds a new fixture for each test, so the rows and indexes the tests expect always
// start from what SetUp adds.
class PickListDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    model.NewModel();
    // The order of these calls fixes the numbers expected below: Brick_Wall is element 0,
    // Single_Glazed 1 and Double_Glazed 2, while Office Hours is schedule 0 and Always On is 1.
    library.AddElement(PickElement(kWall, "Brick_Wall"), 0);
    library.AddElement(PickElement(kWindow, "Single_Glazed"), 0);
    library.AddElement(PickElement(kWindow, "Double_Glazed"), 0);
    schedules.AddSchedule(Schedule("Office Hours"));
    schedules.AddSchedule(Schedule("Always On"));
  }
  // Runs the dialog in a mode; `act` works on it once it is shown.
  int Run(int mode, int start, const std::function<void()>& act) {
    // Pick returns only once the dialog has closed, so the work is queued beforehand and runs from
    // the dialog's event loop.
    QTimer::singleShot(0, &dialog, [this, act] {
      act();
      // Closes a dialog that `act` left open, since Pick would otherwise keep waiting. An empty
      // `act` therefore counts as a cancel.
      if (dialog.isVisible()) dialog.reject();
    });
    return dialog.Pick(mode, start);
  }
  // Needs exactly one item with this text. A failed ASSERT leaves only this helper, so the calling
  // test carries on with the selection unchanged.
  void Choose(const QString& name) {
    const auto found = dialog.ListBoxSelect->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    dialog.ListBoxSelect->setCurrentItem(found[0]);
  }

  // The dialog holds pointers to the three objects above it, so it must stay declared last:
  // members are built in this order and destroyed in reverse.
  Model3DClass model;
  LibraryClass library;
  ScheduleClass schedules;
  TFormSelect dialog{&model, &library, &schedules};
};

TEST_F(PickListDialog, ZonesOfANewModelListOutsideAlone) {
  QStringList listed;
  const int chosen = Run(TFormSelect::kZones, -1, [&] {
    listed = Items(dialog.ListBoxSelect);
    EXPECT_EQ(dialog.windowTitle(), "ORIELUX: Select Zone");
    EXPECT_FALSE(dialog.ComboBoxCategory->isVisible());
    EXPECT_FALSE(dialog.ButtonClear->isVisible());
    EXPECT_EQ(dialog.ListBoxSelect->currentItem(), nullptr) << "nothing chosen at first";
    // value(0) gives an empty string when nothing is listed, so an empty list ends in a failed
    // check inside Choose and not in an out-of-range access.
    Choose(listed.value(0));
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(listed, QStringList{"Outside"});
  EXPECT_EQ(chosen, 0);
}

TEST_F(PickListDialog, MaterialsOfOneTypeAndThenOfAll) {
  int chosen = Run(TFormSelect::kMaterials, kWindow, [&] {
    EXPECT_EQ(dialog.windowTitle(), "ORIELUX: Select Material");
    EXPECT_TRUE(dialog.ComboBoxCategory->isVisible());
    EXPECT_EQ(dialog.ComboBoxCategory->currentText(), LibraryClass::GetTypeName(kWindow));
    EXPECT_EQ(Items(dialog.ListBoxSelect), (QStringList{"Single_Glazed", "Double_Glazed"}));
    // Entry 0 stands for all types. The handler is called directly, so the refill checked next
    // doesn't depend on which combo box signal triggers it.
    dialog.ComboBoxCategory->setCurrentIndex(0);
    dialog.ComboBoxCategoryChange();
    EXPECT_EQ(Items(dialog.ListBoxSelect), (QStringList{"Brick_Wall", "Single_Glazed", "Double_Glazed"}));
    Choose("Double_Glazed");
    // A double-click on an item is OK.
    QListWidgetItem* item = dialog.ListBoxSelect->currentItem();
    Q_EMIT dialog.ListBoxSelect->itemDoubleClicked(item);
  });
  // Double_Glazed was row 1 while only windows were listed; with all types shown it is row 2,
  // matching its library index.
  EXPECT_EQ(chosen, 2) << "the element's index in the library";
  EXPECT_EQ(dialog.MaterialCategory, -1);
  // Cancel gives nothing back.
  chosen = Run(TFormSelect::kMaterials, 99, [&] {
    EXPECT_EQ(dialog.ComboBoxCategory->currentIndex(), 0) << "out of range: all types";
    Choose("Brick_Wall");
    QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
  });
  EXPECT_EQ(chosen, -1);
}

TEST_F(PickListDialog, SchedulesClearAndOkWithoutAChoice) {
  struct Case {
    int start;
    bool clear;
    int chosenRow;  // -1: OK without choosing
    int expected;
  };
  // The two negative results differ: -999 is an explicit "no schedule" left by Clear, while -1
  // means that nothing was chosen. In the last case Clear drops row 0, then picking row 1
  // overrides it and OK gives 1.
  const Case cases[] = {
      {-999, false, -1, -1},   // no schedule: nothing shown chosen, OK gives -1
      {1, false, -1, 1},       // the current schedule is shown chosen
      {1, true, -1, -999},     // Clear, then OK: no schedule
      {0, true, 1, 1},         // Clear, then a choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    const int chosen = Run(TFormSelect::kSchedules, c.start, [&] {
      EXPECT_EQ(dialog.windowTitle(), "ORIELUX: Select Schedule");
      EXPECT_TRUE(dialog.ButtonClear->isVisible());
      EXPECT_EQ(Items(dialog.ListBoxSelect), (QStringList{"Office Hours", "Always On"}));
      const int row = dialog.ListBoxSelect->currentRow();
      EXPECT_EQ(row, c.start >= 0 ? c.start : -1);
      if (c.clear) {
        QTest::mouseClick(dialog.ButtonClear, Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible()) << "Clear leaves the dialog open";
        // Qt keeps the current item and the selection apart, so the selection itself is checked
        // here.
        EXPECT_TRUE(dialog.ListBoxSelect->selectedItems().isEmpty());
      }
      if (c.chosenRow >= 0) dialog.ListBoxSelect->setCurrentRow(c.chosenRow);
      QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    });
    EXPECT_EQ(chosen, c.expected);
  }
}

TEST_F(PickListDialog, EditingSchedulesRefreshesTheList) {
  // -2 is neither a row nor the -1 for no choice, so the check at the end also shows that the
  // callback ran.
  int editedFrom = -2;
  // Takes the place of the schedule editor: it notes the library's current schedule, then adds a
  // third one for the dialog to pick up.
  dialog.editSchedules = [&] {
    editedFrom = schedules.GetCurrentSchedule();
    schedules.AddSchedule(Schedule("Weekends"));
  };
  const int chosen = Run(TFormSelect::kSchedules, 0, [&] {
    EXPECT_TRUE(dialog.ButtonEdit->isVisible());
    dialog.ListBoxSelect->setCurrentRow(1);
    QTest::mouseClick(dialog.ButtonEdit, Qt::LeftButton);
    EXPECT_EQ(Items(dialog.ListBoxSelect), (QStringList{"Office Hours", "Always On", "Weekends"}));
    // Row 1 was passed to the editor, but the refill goes back to the start value given to Pick,
    // which is 0.
    EXPECT_EQ(dialog.ListBoxSelect->currentRow(), 0) << "the preset value chosen again";
    dialog.ListBoxSelect->setCurrentRow(2);
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(editedFrom, 1) << "the editor starts on the chosen schedule";
  EXPECT_EQ(chosen, 2);
}

TEST_F(PickListDialog, CallersListKeepsItsItemsAndSelection) {
  const int chosen = Run(TFormSelect::kCallerList, -1, [&] {});
  EXPECT_EQ(chosen, -1);
  dialog.ListBoxSelect->clear();
  // Filled while the dialog is closed; the next Run has to leave the items, the multiple selection
  // mode and the selected "c" alone.
  dialog.ListBoxSelect->setSelectionMode(QAbstractItemView::MultiSelection);
  dialog.ListBoxSelect->addItems({"a", "b", "c"});
  dialog.ListBoxSelect->item(2)->setSelected(true);
  Run(TFormSelect::kCallerList, -1, [&] {
    EXPECT_FALSE(dialog.ComboBoxCategory->isVisible());
    EXPECT_FALSE(dialog.ButtonClear->isVisible());
    dialog.ListBoxSelect->item(0)->setSelected(true);
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_EQ(Items(dialog.ListBoxSelect), (QStringList{"a", "b", "c"}));
  // "c" from before opening plus "a" from inside the dialog. In this mode the answer is read from
  // the list, so Pick's result is ignored.
  EXPECT_EQ(dialog.ListBoxSelect->selectedItems().size(), 2);
  // Back in a mode of its own the list picks one item again.
  Run(TFormSelect::kZones, -1, [&] {});
  EXPECT_EQ(dialog.ListBoxSelect->selectionMode(), QAbstractItemView::SingleSelection);
}

}  // namespace
