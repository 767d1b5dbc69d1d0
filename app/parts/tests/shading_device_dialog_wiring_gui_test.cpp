// The shading-device dialog as Calculate > Design Shading Device opens it in
// the real main window over the sample house: switching the kind to or from
// "5. Solar Pergola" keeps what was typed in the angle edit for each of its
// meanings (a fin depth, an angle); a pergola sets the program's hour to the
// one at which the sun stands at the window's azimuth on the design day, and
// the main window's time box shows it. (The sample house stands in Sydney:
// its sunny windows face north.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cmath>

#include "analysis/solar/shading_design_settings.h"
#include "analysis/solar/shading_device.h"
#include "analysis/solar/ui/shading_design_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/sun_position.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

template <class T>
T* DeviceChild(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

struct ShadingDeviceDialogTest : MainWindowTest {
  SunPositionClass keptSun = SunPosition;
  int sunny = -1;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_FALSE(HasFailure());
    // The window that faces the sun most squarely.
    float best = 10.0f;
    for (int i = 0; i < M().GetObjectCount(); ++i) {
      if (M().objects[i].type != kWindow || !(M().objects[i].flags & kObjSurface)) continue;
      const float facing = M().GetObjectSunAngle(i, SunPosition, 3);
      const float off = SunPosition.IsSouthern() ? std::fabs(facing) : float(M_PI) - std::fabs(facing);
      if (off < best) best = off, sunny = i;
    }
    ASSERT_GE(sunny, 0);
    SelectOnly(sunny);
    WriteShadeData(ShadeDialogData{});
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SunPosition = keptSun;
  }
};

}  // namespace

TEST_F(ShadingDeviceDialogTest, SwitchingToAndFromThePergolaKeepsWhatWasTyped) {
  WithDialog<ShadingDeviceDialog>(cmd::kDesignShadingDevice, 0, [](ShadingDeviceDialog& d) {
    auto* kind = DeviceChild<QComboBox>(&d, "ComboBoxShadeType");
    auto* angle = DeviceChild<QLineEdit>(&d, "EditAngle");
    auto* label = DeviceChild<QLabel>(&d, "LabelAngle");
    ASSERT_EQ(kind->currentIndex(), 0);
    angle->setText("30");
    kind->setCurrentIndex(kSolarPergola);
    EXPECT_EQ(label->text(), "Fin Depth:");
    const QString depth = angle->text();  // the fin depth's default
    EXPECT_TRUE(depth.startsWith("100")) << depth.toStdString();
    angle->setText("300");
    kind->setCurrentIndex(kSurroundingShade);  // pergola -> another angle kind
    EXPECT_EQ(label->text(), "Shade Angle:");
    EXPECT_EQ(angle->text(), "30");
    kind->setCurrentIndex(kRectangularShade);  // between angle kinds: untouched
    EXPECT_EQ(angle->text(), "30");
    kind->setCurrentIndex(kSolarPergola);
    EXPECT_EQ(angle->text(), "300");
    kind->setCurrentIndex(kOptimisedShadeUntil);
    d.accept();  // an optimised shade with 30 degrees
  });
  const ShadeDialogData stored = ReadShadeData();
  EXPECT_EQ(stored.kind, kOptimisedShadeUntil);
  EXPECT_NEAR(stored.angle, 30.0 * M_PI / 180.0, 1e-5);
  // Opened again, the stored angle shows in degrees; the pergola's depth
  // starts from its default.
  WithDialog<ShadingDeviceDialog>(cmd::kDesignShadingDevice, 0, [](ShadingDeviceDialog& d) {
    auto* angle = DeviceChild<QLineEdit>(&d, "EditAngle");
    EXPECT_EQ(angle->text(), QString::fromLatin1("30.0\xB0"));
    DeviceChild<QComboBox>(&d, "ComboBoxShadeType")->setCurrentIndex(kSolarPergola);
    EXPECT_TRUE(angle->text().startsWith("100"));
  });
}

TEST_F(ShadingDeviceDialogTest, APergolaSetsTheProgramsHourAndTheTimeBoxShowsIt) {
  // The design day 22nd June (slider 172) is also the program's day, at 8:00.
  SunPosition.SetDayAndHour(173, 8.0f);
  const float facing = M().GetObjectSunAngle(sunny, SunPosition, 3);
  WithDialog<ShadingDeviceDialog>(cmd::kDesignShadingDevice, 0, [](ShadingDeviceDialog& d) {
    DeviceChild<QComboBox>(&d, "ComboBoxShadeType")->setCurrentIndex(kSolarPergola);
    DeviceChild<QSlider>(&d, "TrackBarStart")->setValue(172);
    DeviceChild<QCheckBox>(&d, "CheckBoxUpdateSun")->setChecked(false);
    d.accept();
  });
  EXPECT_EQ(SunPosition.dayOfYear, 173);
  const float hour = SunPosition.hour;
  EXPECT_NE(hour, 8.0f);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  // At that hour of the design day the sun stands at the window's azimuth
  // (within the search's step).
  SunPositionClass probe = SunPosition;
  probe.SetDayAndHour(173, hour);
  const double off = std::remainder(double(probe.azimuth) - double(facing), 2.0 * M_PI);
  EXPECT_LT(std::fabs(off), 2.0 * M_PI / 180.0) << "sun " << probe.azimuth << " facing " << facing;
  // The main window's time box shows the program's hour.
  QApplication::processEvents();
  auto* time = window->findChild<QLineEdit*>("EditTime");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->text().toStdString(), SunPosition.GetTimeText(hour, 0));
}

namespace {

// The time edits step round the clock: a quarter hour on from 23:45 is
// 00:00 (not 24:00), a minute on from 23:59 with Ctrl is 00:00, an hour on
// from 23:00 with Shift is 00:00, a quarter back from 00:00 is 23:45; the
// spin buttons step as Page Up and Page Down do.
TEST_F(ShadingDeviceDialogTest, TheTimeEditsStepRoundTheClock) {
  WithDialog<ShadingDeviceDialog>(cmd::kDesignShadingDevice, 0, [](ShadingDeviceDialog& d) {
    auto* from = DeviceChild<QLineEdit>(&d, "EditTimeFrom");
    auto* to = DeviceChild<QLineEdit>(&d, "EditTimeTo");
    struct Step {
      const char* before;
      Qt::Key key;
      Qt::KeyboardModifiers keys;
      const char* after;
    };
    for (const Step& s : {Step{"23:45", Qt::Key_PageUp, Qt::NoModifier, "00:00"},
                          Step{"23:59", Qt::Key_PageUp, Qt::ControlModifier, "00:00"},
                          Step{"23:00", Qt::Key_PageUp, Qt::ShiftModifier, "00:00"},
                          Step{"23:50", Qt::Key_PageUp, Qt::NoModifier, "00:00"},
                          Step{"00:00", Qt::Key_PageDown, Qt::NoModifier, "23:45"},
                          Step{"12:00", Qt::Key_PageUp, Qt::NoModifier, "12:15"}}) {
      from->setText(s.before);
      QTest::keyClick(from, s.key, s.keys);
      EXPECT_EQ(from->text().toStdString(), s.after) << s.before;
    }
    auto* toSpin = DeviceChild<QWidget>(&d, "ToSpinButton");
    QToolButton* up = toSpin->findChild<QToolButton*>("Up");
    ASSERT_NE(up, nullptr);
    to->setText("23:45");
    up->click();
    EXPECT_EQ(to->text().toStdString(), "00:00");
  });
}

}  // namespace
