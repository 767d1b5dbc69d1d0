// Values the model file keeps, set as a user sets them in the real main
// window, saved with File > Save As, changed, and read back by opening the
// file again from File > Open Recent: the project information and building
// type, the current view and the stored views.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/file_commands.h"
#include "app/program.h"
#include "app/project_files.h"
#include "app/window/main_window.h"
#include "app/window/project_dialogs.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "commands/command_ids.h"
#include "common/chunk_file.h"
#include "common/file_dialog.h"
#include "model/model3d.h"
#include "model/project_info.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

struct ModelFileReopenTest : MainWindowTest {
  std::string path;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(900, 650);
    OpenSample("small_house");
    path = olx::testing::TestFolder() + "/kept.olx";
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // File > Save As, the dialog answered with `path` as an Orielux model.
  void SaveAs() {
    SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    ASSERT_EQ(Do(cmd::kSaveAs), 1);
    SetFileDialogFunction({});
    ASSERT_EQ(M().modified, 0);
  }
  // File > Open Recent, its first item (the file just saved).
  void ReopenFromRecent() {
    QMenu* recent = window->findChild<QMenu*>("MenuFileRecent");
    ASSERT_NE(recent, nullptr);
    Q_EMIT recent->aboutToShow();
    ASSERT_FALSE(recent->actions().isEmpty());
    QAction* first = recent->actions().first();
    ASSERT_TRUE(first->isEnabled());
    ASSERT_NE(first->text().toStdString().find("kept.olx"), std::string::npos) << first->text().toStdString();
    M().modified = 0;  // the changes made after saving are given up
    first->trigger();
    QApplication::processEvents();
  }
  ProjectInfo& Info() { return files.Project().contents.project; }
  ViewRecord& View() { return window->Canvas().canvas.view; }
};

}  // namespace

// One table: what is set in the window, what is changed after saving, and
// what comes back when the file is opened again.
TEST_F(ModelFileReopenTest, SetSavedChangedAndReopenedTheValuesComeBack) {
  float turned = 0.0f;  // the azimuth the view is saved with
  const struct Row {
    const char* what;
    std::function<void()> set;
    std::function<void()> change;
    std::function<void()> check;
  } rows[] = {
      {"project information and building type (JOBv401, GENv402)",
       [this] {
         WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) {
           for (auto [edit, text] : {std::pair{"EditJobName", "Harbour House"}, {"EditJobReference", "HH-07"},
                                     {"EditJobClient", "Port Trust"}}) {
             QLineEdit* e = d.findChild<QLineEdit*>(edit);
             e->selectAll();
             QTest::keyClicks(e, text);  // typed over the sample's text
           }
           QPlainTextEdit* notes = d.findChild<QPlainTextEdit*>("MemoJobNotes");
           notes->selectAll();
           QTest::keyClicks(notes, "North wing");
           QTest::keyClick(notes, Qt::Key_Return);
           QTest::keyClicks(notes, "second line");
           QComboBox* type = d.findChild<QComboBox*>("ComboBoxBuildingType");
           type->setCurrentIndex(2);
           Q_EMIT type->activated(2);
           d.accept();
         });
       },
       [this] {
         Info() = ProjectInfo{};
         M().buildingType = 0;
       },
       [this] {
         EXPECT_EQ(Info().jobName, "Harbour House");
         EXPECT_EQ(Info().reference, "HH-07");
         EXPECT_EQ(Info().client, "Port Trust");
         EXPECT_EQ(Info().notes, "North wing\nsecond line");
         EXPECT_EQ(M().buildingType, 2);
         // The dialog shows them again.
         WithDialog<ProjectInfoDialog>(cmd::kProjectInfo, 0, [](ProjectInfoDialog& d) {
           EXPECT_EQ(d.findChild<QLineEdit*>("EditJobName")->text(), "Harbour House");
           EXPECT_EQ(d.findChild<QComboBox*>("ComboBoxBuildingType")->currentIndex(), 2);
         });
       }},
      {"the current view and the stored views (C3Dv500)",
       [this, &turned] {
         ASSERT_EQ(Do(cmd::kViewKind, 1), 1);  // stored in slot 2 from this view
         ASSERT_EQ(Do(cmd::kStoreView, 1), 1);
         ASSERT_EQ(Do(cmd::kViewKind, 3), 1);
         const float from = View().azimuth;
         ASSERT_EQ(window->Canvas().canvas.ViewKey(8, 0), 1);  // turned by ten degrees
         turned = View().azimuth;
         ASSERT_GT(std::fabs(turned - from), 0.1f);
       },
       [this] {
         ASSERT_EQ(Do(cmd::kViewKind, 0), 1);
         window->Canvas().canvas.ViewKey(6, 0);
         window->Canvas().canvas.storedViews[1] = ViewRecord();
       },
       [this, &turned] {
         EXPECT_EQ(View().kind, 3);
         EXPECT_FLOAT_EQ(View().azimuth, turned);
         EXPECT_EQ(window->Canvas().canvas.storedViews[1].kind, 1);
         // Recall View brings the stored one back.
         ASSERT_EQ(Do(cmd::kRecallView, 1), 1);
         EXPECT_EQ(View().kind, 1);
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    r.set();
    SaveAs();
    r.change();
    ReopenFromRecent();
    EXPECT_EQ(window->Files().CurrentPath(), path);
    r.check();
  }
}

namespace {

// A saved view with numbers no view uses (a negative eye distance, no fill,
// angles and steps far out of range) still opens: the model is fitted into
// the window and drawn, and picking a point gives a finite one.
TEST_F(ModelFileReopenTest, AnOddSavedViewStillOpensFittedAndDrawn) {
  std::vector<uint8_t> bytes = olx::testing::ReadBytes(olx::testing::SourceDir() + "/data/samples/small_house.olx");
  const std::string tag = "C3Dv500";
  const auto found = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(found, bytes.end());
  const size_t view = size_t(found - bytes.begin()) + kChunkHeaderSize;
  auto put = [&](size_t offset, float value) { std::memcpy(&bytes[view + offset], &value, 4); };
  put(16, 0.0f);      // grid step
  put(204, 0.0f);     // fill
  put(212, -1e30f);   // eye distance
  put(220, 0.0f);     // snap step
  put(224, 1e30f);    // tilt
  put(228, 3e38f);    // azimuth
  olx::testing::WriteBytes(path, bytes);
  ASSERT_TRUE(program.OpenModelFile(path));
  QApplication::processEvents();
  for (float f : {View().scale.x, View().scale.y, View().origin.x, View().origin.y}) EXPECT_TRUE(std::isfinite(f));
  EXPECT_GT(View().scale.x, 0.0f);
  const QImage drawn = window->View()->grab().toImage();
  int drawnPixels = 0;  // not the background's colour
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) drawnPixels += drawn.pixel(x, y) != drawn.pixel(0, 0);
  EXPECT_GT(drawnPixels, 500) << "the model is drawn";
  Vector3D p;
  window->Canvas().canvas.ScreenToModel(p, window->View()->width() / 2, window->View()->height() / 2);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace

namespace {

// Pixels of the model view near the picture's green (JPEG moves it a little).
int GreenPixels(MainWindow& w) {
  QApplication::processEvents();
  const QImage drawn = w.View()->grab().toImage();
  int n = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor c = drawn.pixelColor(x, y);
      n += c.green() > 150 && c.red() < 70 && c.blue() < 70;
    }
  return n;
}

// A plan brought as a JPEG (dropped on the window) is saved with the model
// and shown again when the model is opened in another run of work; when the
// picture has gone the user is told, the model still opens, and the picture
// of the model before is not drawn under it.
TEST_F(ModelFileReopenTest, TheBackgroundPlanComesBackWithTheModelAndAMissingOneIsNamed) {
  // File > Open, the dialog answered with `file`.
  auto OpenByFileOpen = [this](const std::string& file) {
    SetFileDialogFunction([file](const FileDialogRequest&) { return FileDialogAnswer{1, file}; });
    Do(cmd::kOpen);
    SetFileDialogFunction({});
    QApplication::processEvents();
  };
  const std::string plan = olx::testing::TestFolder() + "/plan.jpg";
  QImage picture(200, 160, QImage::Format_RGB32);
  picture.fill(QColor(0, 200, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(plan), "jpg"));
  ASSERT_EQ(Do(cmd::kViewKind, 0), 1);  // the picture is drawn in plan
  DropOnWindow(plan);
  ASSERT_EQ(M().backgroundShown, 1);
  const int dropped = GreenPixels(*window);
  ASSERT_GT(dropped, 2000) << "the dropped plan is drawn";
  SaveAs();

  // Another model, then the saved one again: its plan is loaded and drawn.
  OpenByFileOpen(SamplePath("box_room"));
  EXPECT_LT(GreenPixels(*window), 100);
  OpenByFileOpen(path);
  ASSERT_EQ(window->Files().CurrentPath(), path);
  EXPECT_EQ(M().backgroundLoaded, 1);
  EXPECT_STREQ(M().backgroundPath, plan.c_str());
  EXPECT_GT(GreenPixels(*window), 2000) << "the saved plan is drawn again";
  EXPECT_FALSE(boxes.Saw("Background image file not found"));

  // The picture is moved away: opening the model says so, the model opens
  // with its objects and no picture is drawn.
  ASSERT_EQ(std::rename(plan.c_str(), (plan + ".moved").c_str()), 0);
  OpenByFileOpen(SamplePath("box_room"));
  const int boxRoomObjects = M().GetObjectCount();
  OpenByFileOpen(path);
  EXPECT_EQ(window->Files().CurrentPath(), path);
  EXPECT_NE(M().GetObjectCount(), boxRoomObjects);
  EXPECT_GT(M().GetObjectCount(), 0);
  EXPECT_TRUE(boxes.Saw("Background image file not found:\n\n" + plan)) << ::testing::PrintToString(boxes.shown);
  EXPECT_EQ(M().backgroundLoaded, 0);
  EXPECT_LT(GreenPixels(*window), 100) << "no picture of another model is drawn";
}

}  // namespace
