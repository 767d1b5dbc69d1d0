// The method list of the acoustic response page in the real results window,
// chosen with the keyboard as a user does: each method shows its own
// settings. The distributed response has no ray to pick and no time range
// to step, so the "Ray Index:" caption and its spin buttons leave with the
// ray edit; they stood there before, and the spin buttons picked rays the
// page no longer showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "analysis/acoustics/ui/acoustic_pages.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/acoustics/ray_store.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct AcousticResponseMethodWindow : MainWindowTest {};

TEST_F(AcousticResponseMethodWindow, EachMethodShowsItsOwnSettings) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "response-methods.olx");
  window->Part<AcousticsParts>()->RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  QComboBox* list = page.ComboBoxResponseMethod;
  ASSERT_EQ(list->count(), 3);
  ASSERT_EQ(list->currentIndex(), 1) << "rays exist: the existing rays first";
  list->setFocus();
  struct Case {
    int key;
    const char* item;
    bool rayEdit, timeEdit, indexRow, levels;
    const char* caption;
  };
  const Case cases[] = {
      {Qt::Key_Down, "Distributed Response", false, false, false, true, "Ray Index:"},
      {Qt::Key_Up, "Existing Rays/Particles", true, false, true, false, "Ray Index:"},
      {Qt::Key_Up, "Estimated Reverberation", false, true, true, false, "Time (s):"},
  };
  for (const Case& c : cases) {
    QTest::keyClick(list, Qt::Key(c.key));
    QApplication::processEvents();
    ASSERT_EQ(list->currentText().toStdString(), c.item);
    EXPECT_EQ(page.EditResponseRay->isVisible(), c.rayEdit) << c.item;
    EXPECT_EQ(page.EditResponseTime->isVisible(), c.timeEdit) << c.item;
    EXPECT_EQ(page.LabelRayIndex->isVisible(), c.indexRow) << c.item;
    EXPECT_EQ(page.SpinUp->isVisible(), c.indexRow) << c.item;
    EXPECT_EQ(page.SpinDown->isVisible(), c.indexRow) << c.item;
    EXPECT_EQ(page.TrackBarRayTolerance->isVisible(), c.levels) << c.item;
    EXPECT_EQ(page.EditBkgndNoise->isVisible(), c.levels) << c.item;
    EXPECT_EQ(page.EditSourceLevel->isVisible(), c.levels) << c.item;
    if (c.indexRow) {
      EXPECT_EQ(page.LabelRayIndex->text().toStdString(), c.caption) << c.item;
    }
  }
}

// The spin buttons beside the ray index, clicked: with the existing rays
// they step the selected ray (from none, either button selects ray 0; down
// from ray 0 lets the ray go); with the estimated reverberation they step
// the graph's time range by 0.1 s, never below 0.1 s.
TEST_F(AcousticResponseMethodWindow, TheSpinButtonsStepTheRayOrTheTimeRange) {
  ShowWindow(1000, 700);
  StartWithSampleCopy("community_hall", "response-spin.olx");
  window->Part<AcousticsParts>()->RaysPanel()->AngleEdit()->setText("200");
  ASSERT_EQ(Do(cmd::kGenerateRays), 1);
  ASSERT_EQ(Do(cmd::kAcousticResponse), 1);
  AcousticResponsePage& page = window->Part<AcousticPages>()->Response();
  RayManagementClass& rays = window->Part<AcousticsParts>()->Rays();
  ASSERT_EQ(page.ComboBoxResponseMethod->currentIndex(), 1);
  ASSERT_GT(rays.GetCount(), 3);
  page.EditResponseRay->clear();
  page.SelectTypedRay();
  ASSERT_EQ(rays.selectedRay, -1);
  const struct {
    QToolButton* button;
    int selected;
    const char* shown;
  } steps[] = {{page.SpinDown, 0, "0"}, {page.SpinUp, 1, "1"}, {page.SpinUp, 2, "2"},
               {page.SpinDown, 1, "1"}, {page.SpinDown, 0, "0"}, {page.SpinDown, -1, ""},
               {page.SpinUp, 0, "0"}};
  for (const auto& s : steps) {
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_EQ(rays.selectedRay, s.selected) << s.shown;
    EXPECT_EQ(page.EditResponseRay->text().toStdString(), s.shown);
    EXPECT_EQ(page.MemoResponseRay->toPlainText().startsWith("Reflections: "), s.selected >= 0) << s.shown;
  }
  page.ComboBoxResponseMethod->setCurrentIndex(0);
  QApplication::processEvents();
  const struct {
    const char* before;
    QToolButton* button;
    const char* after;
  } times[] = {{"1.50", page.SpinUp, "1.60"},
               {"0.15", page.SpinDown, "0.10"},
               {"0.10", page.SpinDown, "0.10"},
               {"0.10", page.SpinUp, "0.20"}};
  const int selected = rays.selectedRay;
  for (const auto& t : times) {
    page.EditResponseTime->setText(t.before);
    QTest::mouseClick(t.button, Qt::LeftButton);
    EXPECT_EQ(page.EditResponseTime->text().toStdString(), t.after) << t.before;
  }
  EXPECT_EQ(rays.selectedRay, selected);  // the ray is left alone
}

}  // namespace
