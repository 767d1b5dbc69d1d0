// Mouse clicks on the lines of the error log window over the real main
// window: an objects line selects those objects only, a zone line makes the
// zone current and selects its objects, a material line selects the objects
// of that primary material, and a line that names nothing leaves the
// selection as it was; Help is enabled once a line is chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "app/window/error_log_window.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "app/program.h"
#include "commands/warning_log.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ErrorLogClicks : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
  Model3DClass& M() { return program.Model(); }
  // The objects whose selection is set, by a rule over each object.
  template <class Rule>
  std::vector<int> Where(Rule rule) {
    std::vector<int> out;
    for (int i = 0; i < M().GetObjectCount(); ++i)
      if (rule(i)) out.push_back(i);
    return out;
  }
  std::vector<int> Selected() {
    return Where([&](int i) { return M().GetObjectSelection(i) != 0; });
  }
  void ClickRow(int row) {
    QListWidget* list = window->ErrorLogView()->List();
    QListWidgetItem* item = list->item(row);
    ASSERT_NE(item, nullptr) << row;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
    QApplication::processEvents();
  }
};

TEST_F(ErrorLogClicks, EachLineSelectsWhatItNamesByAMouseClick) {
  ErrorLog* log = program.Messages().Log();
  ASSERT_NE(log, nullptr);
  ASSERT_GE(M().GetZoneCount(), 3);
  const int material = M().objects[0].material;
  log->AddWarning(kWarningBatchStart, 0, 0);
  log->AddWarning(1030, 1, 2);      // objects 1 and 2
  log->AddWarning(1051, 1, 0);      // index 1: "Thermal zone 2"
  log->AddWarning(2010, material, 0);
  log->AddWarning(2050, 20, 0);     // names nothing
  ErrorLogWindow* view = window->ErrorLogView();
  ASSERT_TRUE(view->isVisible());
  ASSERT_EQ(view->List()->count(), 4);

  ClickRow(0);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));

  ClickRow(1);
  EXPECT_EQ(M().currentZone, 1);
  const std::vector<int> zoneObjects = Where([&](int i) { return M().objects[i].zone == 1; });
  ASSERT_FALSE(zoneObjects.empty());
  EXPECT_EQ(Selected(), zoneObjects);

  ClickRow(2);
  const std::vector<int> ofMaterial = Where([&](int i) { return M().objects[i].material == material; });
  ASSERT_FALSE(ofMaterial.empty());
  EXPECT_EQ(Selected(), ofMaterial);

  ClickRow(3);
  EXPECT_EQ(Selected(), ofMaterial) << "a line naming nothing keeps the selection";
  for (QPushButton* b : view->findChildren<QPushButton*>())
    if (b->text() == "&Help...") {
      EXPECT_TRUE(b->isEnabled());
    }
}

}  // namespace
