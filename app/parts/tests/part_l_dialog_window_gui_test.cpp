// The UK Part-L dialog in the real window: every caption that marks an
// access key has its control, so no "&" shows (the boiler efficiency's row,
// an edit beside the database button, had none), and Alt+S goes to the
// SEDBUK edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <string>

#include "analysis/thermal/thermal_engine.h"
#include "analysis/thermal/ui/thermal_parts.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "model/model3d.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct PartLDialogWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    StartWithSampleCopy("small_house");
    ASSERT_EQ(window->Part<ThermalParts>()->Engine().CheckAdjacencies(1), 1);
  }
};

TEST_F(PartLDialogWindowTest, EveryAccessKeyCaptionHasItsControlAndAltSGoesToTheSedbukEdit) {
  WithDialog<PartLDialog>(cmd::kPartLReport, 0, [](PartLDialog& d) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
    for (QLabel* label : d.findChildren<QLabel*>()) {
      const QString text = label->text();
      if (text.contains('&') && !text.contains("&&") && !text.startsWith('<')) {
        EXPECT_NE(label->buddy(), nullptr) << text.toStdString() << " shows its \"&\"";
      }
    }
    auto* sedbuk = d.findChild<QLineEdit*>("EditSedbuk");
    ASSERT_NE(sedbuk, nullptr);
    QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(sedbuk->hasFocus());
    if (const char* dir = std::getenv("ORIELUX_PICTURE_DIR")) d.grab().save(QString::fromUtf8(dir) + "/part-l-dialog.png");
    d.reject();
  });
}

}  // namespace
