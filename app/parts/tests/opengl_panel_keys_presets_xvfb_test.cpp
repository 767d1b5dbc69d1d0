// The OpenGL window's settings panel used on the real window (Xvfb): Page Up
// and Page Down in its edits change the text only and Enter applies it; the
// spin boxes step and apply; "Re-Seed Jitter Function" gives a new jitter
// seed; the presets 3, 4, 5, 101, 102 and 103 from the presets menu set the
// numbers worked out by hand below.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdlib>

#include "app/parts/tests/opengl_window_open.h"
#include "app/window/tests/main_window_fixture.h"
#include "opengl/draw_gl.h"
#include "opengl/widgets/opengl_window.h"

namespace olx::app {
namespace {

struct OpenGLPanelKeysPresetsTest : test_support::MainWindowTest {
  void SetUp() override {
    setenv("LP_NUM_THREADS", "2", 0);
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    OpenSample("small_house");
  }
};

QAction* PresetItem(OpenGLWindow& w, int tag) {
  auto* menu = w.findChild<QMenu*>("PopupMenuSettings");
  if (!menu) return nullptr;
  for (QAction* a : menu->actions())
    if (!a->isSeparator() && a->data().toInt() == tag) return a;
  return nullptr;
}

TEST_F(OpenGLPanelKeysPresetsTest, PageKeysChangeTheTextAndEnterAppliesIt) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  auto* width = w.findChild<QLineEdit*>("EditLineWidth");
  auto* jitter = w.findChild<QLineEdit*>("EditJitter");
  ASSERT_NE(width, nullptr);
  ASSERT_NE(jitter, nullptr);
  width->setText("3.0");
  QTest::keyClick(width, Qt::Key_Return);
  ASSERT_FLOAT_EQ(gl.view.lineWidth, 3.0f);
  QTest::keyClick(width, Qt::Key_PageDown);
  EXPECT_EQ(width->text().toStdString(), "2.0");
  QTest::keyClick(width, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(width->text().toStdString(), "1.9");
  EXPECT_FLOAT_EQ(gl.view.lineWidth, 3.0f) << "Page Down applied the width";
  for (int i = 0; i < 5; ++i) QTest::keyClick(width, Qt::Key_PageDown);
  EXPECT_EQ(width->text().toStdString(), "0.1") << "not below 0.1";
  QTest::keyClick(width, Qt::Key_PageUp, Qt::ShiftModifier);  // ten steps
  EXPECT_EQ(width->text().toStdString(), "10.0");
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_FLOAT_EQ(gl.view.lineWidth, 10.0f);
  // A length: Page Up raises the text, the jitter stays until Enter.
  const float before = gl.view.jitter;
  const double shown = jitter->text().toDouble();
  QTest::keyClick(jitter, Qt::Key_PageUp);
  EXPECT_GT(jitter->text().toDouble(), shown);
  EXPECT_FLOAT_EQ(gl.view.jitter, before);
  const double raised = jitter->text().toDouble();
  QTest::keyClick(jitter, Qt::Key_Return);
  EXPECT_NEAR(gl.view.jitter, raised, 0.051);
  // Page Down stops the jitter at 0, not below.
  for (int i = 0; i < 400 && jitter->text().toDouble() > 0.0; ++i) QTest::keyClick(jitter, Qt::Key_PageDown);
  QTest::keyClick(jitter, Qt::Key_PageDown);
  EXPECT_EQ(jitter->text().toDouble(), 0.0);
}

TEST_F(OpenGLPanelKeysPresetsTest, SpinBoxesStepAndApplyAndReSeedGivesANewSeed) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  auto* width = w.findChild<QLineEdit*>("EditLineWidth");
  auto* spin = w.findChild<QWidget*>("SpinBoxWidth");
  auto* lines = w.findChild<QLineEdit*>("EditLines");
  auto* linesSpin = w.findChild<QWidget*>("SpinBoxMultiplier");
  ASSERT_TRUE(width && spin && lines && linesSpin);
  width->setText("2.0");
  QTest::keyClick(width, Qt::Key_Return);
  // The upper half steps up by 1.0, the lower half down; each step applies.
  QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, 2));
  EXPECT_EQ(width->text().toStdString(), "3.0");
  EXPECT_FLOAT_EQ(gl.view.lineWidth, 3.0f);
  QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, spin->height() - 2));
  QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, QPoint(spin->width() / 2, spin->height() - 2));
  EXPECT_EQ(width->text().toStdString(), "1.0");
  EXPECT_FLOAT_EQ(gl.view.lineWidth, 1.0f);
  lines->setText("10");
  QTest::keyClick(lines, Qt::Key_Return);
  QTest::mouseClick(linesSpin, Qt::LeftButton, Qt::NoModifier, QPoint(linesSpin->width() / 2, 2));
  EXPECT_EQ(lines->text().toStdString(), "10") << "not above 10";
  EXPECT_EQ(gl.view.strokeCount, 10);
  // A length spin box: a step up of the text and marker size applies it.
  auto* nearBox = w.findChild<QLineEdit*>("EditPtSize");
  auto* nearSpin = w.findChild<QWidget*>("SpinBoxPntSize");
  ASSERT_TRUE(nearBox && nearSpin);
  const float size = gl.view.textSize;
  QTest::mouseClick(nearSpin, Qt::LeftButton, Qt::NoModifier, QPoint(nearSpin->width() / 2, 2));
  EXPECT_GT(gl.view.textSize, size);
  EXPECT_NEAR(nearBox->text().toDouble(), gl.view.textSize, 0.051);
  // "Re-Seed Jitter Function".
  auto* seed = w.findChild<QPushButton*>("ButtonNewSeed");
  ASSERT_NE(seed, nullptr);
  EXPECT_EQ(seed->text().toStdString(), "Re-Seed Jitter F&unction");
  int changed = 0;
  for (int i = 0; i < 3; ++i) {
    const int32_t was = gl.view.sketchSeed;
    seed->click();
    QTest::qWait(20);
    changed += gl.view.sketchSeed != was;
    EXPECT_GE(gl.view.sketchSeed, 0);
    EXPECT_LE(gl.view.sketchSeed, 32768);
  }
  EXPECT_GE(changed, 2) << "the seed stayed";
}

TEST_F(OpenGLPanelKeysPresetsTest, PresetsThreeToFiveAndTheSketchinessItems) {
  boxes.answers = {kResultOk};
  OpenGLWindow& w = test_support::OpenGLWindowShown(*this);
  DrawGLClass& gl = w.Renderer();
  GLViewRecord& v = gl.view;
  v.textSize = 183.0f;  // a = 183 x 0.25 = 45.75, to the nearest 10: 50
  const float a = 50.0f;
  ASSERT_NE(PresetItem(w, 3), nullptr);
  EXPECT_EQ(PresetItem(w, 3)->text().toStdString(), "&3. Fuzzy Sketch");
  PresetItem(w, 3)->trigger();
  EXPECT_EQ(v.strokeCount, 1);
  EXPECT_FLOAT_EQ(v.lineWidth, 2.0f);
  EXPECT_TRUE(gl.HasDisplayFlag(kGLSketchLines) && gl.HasDisplayFlag(kGLSegmentLines) &&
              gl.HasDisplayFlag(kGLExtendLines));
  EXPECT_FLOAT_EQ(v.jitter, 1.5f * a);
  EXPECT_FLOAT_EQ(v.segmentLength, 0.25f * a);
  EXPECT_FLOAT_EQ(v.extension, 3.0f * a);
  EXPECT_EQ(w.findChild<QLineEdit*>("EditLineWidth")->text().toStdString(), "2.0") << "the panel shows it";
  // 101: each value x 1.5 while its bit is on.
  PresetItem(w, 101)->trigger();
  EXPECT_FLOAT_EQ(v.jitter, 112.5f);
  EXPECT_FLOAT_EQ(v.segmentLength, 18.75f);
  EXPECT_FLOAT_EQ(v.extension, 225.0f);
  // 102: halved; the segment length 9.375 falls below 10 and its bit goes off.
  PresetItem(w, 102)->trigger();
  EXPECT_FLOAT_EQ(v.jitter, 56.25f);
  EXPECT_FLOAT_EQ(v.segmentLength, 9.375f);
  EXPECT_FLOAT_EQ(v.extension, 112.5f);
  EXPECT_TRUE(gl.HasDisplayFlag(kGLSketchLines));
  EXPECT_FALSE(gl.HasDisplayFlag(kGLSegmentLines));
  // 101 with the segment bit off: 2 a and the bit on again.
  PresetItem(w, 101)->trigger();
  EXPECT_FLOAT_EQ(v.segmentLength, 2.0f * a);
  EXPECT_TRUE(gl.HasDisplayFlag(kGLSegmentLines));
  PresetItem(w, 103)->trigger();
  EXPECT_FALSE(gl.HasDisplayFlag(kGLSketchLines) || gl.HasDisplayFlag(kGLSegmentLines) ||
               gl.HasDisplayFlag(kGLExtendLines));
  // 4 and 5: the colours swap; outlines stay in 0x151515.
  PresetItem(w, 4)->trigger();
  EXPECT_EQ(PresetItem(w, 4)->text().toStdString(), "&4. Dark Background");
  EXPECT_EQ(v.background, 0x151515);
  EXPECT_EQ(v.foreground, 0xFFFFFF);
  PresetItem(w, 5)->trigger();
  EXPECT_EQ(PresetItem(w, 5)->text().toStdString(), "&5. Light Background");
  EXPECT_EQ(v.background, 0xFFFFFF);
  EXPECT_EQ(v.foreground, 0x151515);
}

}  // namespace
}  // namespace olx::app
