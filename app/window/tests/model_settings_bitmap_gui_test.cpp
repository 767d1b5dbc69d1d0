// The Grid and Bitmap pages of the model settings dialog in the real main
// window: the grid-step lock copies X into Y at once and on every later
// change, and unlocking leaves Y as it was; a background picture of another
// shape asks whether to fit it (Yes gives 100 mm a pixel), the scaling
// buttons work on the size boxes only, zero distances are refused with the
// program's message, and Delete empties the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <string>

#include "app/window/model_settings_dialog.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

double LeadingNumber(const QLineEdit* e) { return std::strtod(e->text().toStdString().c_str(), nullptr); }

struct ModelSettingsBitmap : MainWindowTest {
  std::string picture;
  void SetUp() override {
    MainWindowTest::SetUp();
    OpenSample("small_house");
    window->show();
    picture = olx::testing::TestFolder() + "/site_640x480.bmp";
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(picture), "bmp"));
    SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, picture}; });
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  template <class F>
  void WithDialog(F act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<ModelSettingsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen = true;
      act(*d);
      d->reject();
    });
    program.Dispatcher().DoCommand(cmd::kModelSettings, 0);
    EXPECT_TRUE(seen);
  }
  template <class T>
  static T* Child(ModelSettingsDialog& d, const char* name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
};

TEST_F(ModelSettingsBitmap, TheGridLockCopiesXIntoYAndUnlockingLeavesY) {
  WithDialog([&](ModelSettingsDialog& d) {
    auto* x = Child<QLineEdit>(d, "EditGridX");
    auto* y = Child<QLineEdit>(d, "EditGridY");
    auto* lock = Child<QToolButton>(d, "ImageUnlock");
    if (!x || !y || !lock) return;
    if (!y->isEnabled()) lock->click();  // start unlocked
    ASSERT_TRUE(y->isEnabled());
    x->setText("500");
    y->setText("250");
    lock->click();
    EXPECT_FALSE(y->isEnabled());
    EXPECT_EQ(y->text(), "500") << "locking copies X at once";
    x->setText("750");
    EXPECT_EQ(y->text(), "750") << "and on every change";
    lock->click();
    EXPECT_TRUE(y->isEnabled());
    x->setText("100");
    EXPECT_EQ(y->text(), "750") << "unlocked, Y keeps its value";
  });
}

TEST_F(ModelSettingsBitmap, LoadScaleAndDeleteTheBackgroundPicture) {
  Model3DClass& m = program.Model();
  m.backgroundSize[0] = 10000.0f;  // 5:4, not the picture's 4:3
  m.backgroundSize[1] = 8000.0f;
  WithDialog([&](ModelSettingsDialog& d) {
    Child<QTabWidget>(d, "PageControlModel")->setCurrentIndex(2);
    auto* sizeX = Child<QLineEdit>(d, "EditSizeX");
    auto* sizeY = Child<QLineEdit>(d, "EditSizeY");
    auto* measured = Child<QLineEdit>(d, "EditMeasured");
    auto* real = Child<QLineEdit>(d, "EditReal");
    if (!sizeX || !sizeY || !measured || !real) return;

    boxes.shown.clear();
    boxes.answers = {kResultYes};
    Child<QPushButton>(d, "ButtonLoad")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "Aspect ratio of bitmap differs from current settings.\n\nReset to fit new bitmap?");
    EXPECT_FLOAT_EQ(m.backgroundSize[0], 64000.0f);
    EXPECT_FLOAT_EQ(m.backgroundSize[1], 48000.0f);
    EXPECT_DOUBLE_EQ(LeadingNumber(sizeX), 64000.0);
    EXPECT_DOUBLE_EQ(LeadingNumber(sizeY), 48000.0);
    EXPECT_EQ(m.backgroundShown, 1);

    // Measured 10 m, real 20 m: twice the size, in the boxes only.
    measured->setText("10000");
    real->setText("20000");
    Child<QPushButton>(d, "ButtonScale")->click();
    EXPECT_DOUBLE_EQ(LeadingNumber(sizeX), 128000.0);
    EXPECT_DOUBLE_EQ(LeadingNumber(sizeY), 96000.0);
    EXPECT_FLOAT_EQ(m.backgroundSize[0], 64000.0f) << "the model's size changes on OK only";

    // A zero distance is refused and nothing changes.
    boxes.shown.clear();
    measured->setText("0");
    Child<QPushButton>(d, "ButtonScale")->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "ERROR: Distances for scaling cannot be zero or negative.");
    EXPECT_DOUBLE_EQ(LeadingNumber(sizeX), 128000.0);

    Child<QPushButton>(d, "ButtonDelete")->click();
    EXPECT_TRUE(sizeX->text().isEmpty());
    EXPECT_TRUE(sizeY->text().isEmpty());
    EXPECT_EQ(m.backgroundShown, 0);
    EXPECT_FLOAT_EQ(m.backgroundSize[0], 0.0f);
  });
}

}  // namespace
