// The snap tool bar of the real main window shows the current zone's name
// on screen, beside the snap boxes, and follows the zone made current from
// the zone page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>

#include <string>

#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "model/model3d.h"
#include "panels/widgets/zone_page.h"
#include "panels/zone_manager.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct CurrentZoneLabel : MainWindowTest {};

TEST_F(CurrentZoneLabel, TheSnapBarShowsTheCurrentZoneBesideTheSnapBoxes) {
  ShowWindow(1400, 900);
  OpenSample("small_house");
  auto* label = window->findChild<QLabel*>("LabelCurrentZone");
  auto* bar = window->findChild<QToolBar*>("PanelSnap");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(bar, nullptr);
  auto* boxes = bar->findChild<QWidget*>("PanelSnapBoxes");
  ASSERT_NE(boxes, nullptr);
  auto* angle = boxes->findChild<QLineEdit*>("EditSnapAngle");
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(label->parentWidget(), bar);
  // The offscreen screen is narrow: the bar gets a row of its own, so that
  // nothing of it folds into its extension.
  window->insertToolBarBreak(bar);
  QApplication::processEvents();
  ASSERT_TRUE(angle->isVisible());
  EXPECT_EQ(label->text(), "Outside");
  EXPECT_TRUE(label->isVisible()) << "the name is on screen";
  EXPECT_GT(label->width(), 0);
  // To the right of the snap boxes.
  EXPECT_GT(label->mapTo(bar, QPoint(0, 0)).x(), angle->mapTo(bar, QPoint(0, 0)).x());

  int living = -1;
  for (int z = 1; z < M().GetZoneCount(); ++z)
    if (std::string(M().GetZoneName(z, 0)) == "Living") living = z;
  ASSERT_GT(living, 0);
  ASSERT_EQ(window->SidePanel().ShowPanelPage(1), 1);
  ZonePage& page = window->SidePanel().Zones();
  page.SelectZones({living});
  ASSERT_TRUE(page.RunAction(kZoneMakeCurrent));
  QApplication::processEvents();
  EXPECT_EQ(label->text(), "Living");
  EXPECT_TRUE(label->isVisible());
}

}  // namespace
