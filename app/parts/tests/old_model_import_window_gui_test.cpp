// A version-3 zone model (".zon") through the real main window's File >
// Import: the dialog offers the type, and the file reaches the version-3
// reader under that filter and under "All Files" alike (never the text model
// reader). It replaces the open model, which then has no file name, so a
// Save cannot write over the model that was open before.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/parts/tests/old_zon_file.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/view_record.h"
#include "model/model3d.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
using namespace olx::app::test_support::old_zon;

namespace {

struct OldModelImportWindowTest : MainWindowTest {
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // File > Import of `path` under the filter whose pattern `pick` gives
  // (its position in the offered list); the filters offered.
  std::vector<std::pair<std::string, std::string>> Import(const std::string& path,
                                                          std::function<int(const FileDialogRequest&)> pick) {
    std::vector<std::pair<std::string, std::string>> offered;
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      offered = r.filters;
      return FileDialogAnswer{pick(r), path};
    });
    Do(cmd::kImport);
    QApplication::processEvents();
    SetFileDialogFunction({});
    return offered;
  }
  bool OfficeIsOpen() {
    bool office = false;
    for (int z = 0; z < M().GetZoneCount(); ++z) office = office || std::string(M().GetZoneName(z, 0)) == "Office";
    return office && M().GetObjectCount() == 2;
  }
};

int IndexOfPattern(const FileDialogRequest& r, const std::string& pattern) {
  for (size_t i = 0; i < r.filters.size(); ++i)
    if (r.filters[i].second == pattern) return int(i) + 1;
  return 0;
}

TEST_F(OldModelImportWindowTest, TheImportDialogOffersVersion3ModelsAndReadsThem) {
  const std::string before = StartWithSampleCopy("small_house", "house.olx");
  const std::string zon = WriteOfficeZon("office.zon");
  const auto offered = Import(zon, [](const FileDialogRequest& r) { return IndexOfPattern(r, "*.zon"); });
  ASSERT_GE(offered.size(), 2u);
  EXPECT_EQ(offered[offered.size() - 2].first, "Orielux v3.0 Files");
  EXPECT_EQ(offered[offered.size() - 2].second, "*.zon");
  EXPECT_EQ(offered.back().first, "All Files");
  EXPECT_TRUE(OfficeIsOpen());
  // The imported model has no file name: a Save asks for one.
  EXPECT_TRUE(program.CurrentFile().empty()) << program.CurrentFile();
  EXPECT_FALSE(boxes.Saw("not a text model file"));
  (void)before;
}

TEST_F(OldModelImportWindowTest, UnderAllFilesAZonFileReachesTheVersion3Reader) {
  StartWithSampleCopy("small_house", "house.olx");
  for (const char* name : {"office.zon", "OFFICE.ZON"}) {
    const std::string zon = WriteOfficeZon(name);
    Import(zon, [](const FileDialogRequest& r) { return int(r.filters.size()); });  // "All Files", the last
    EXPECT_FALSE(boxes.Saw("The file is not a text model file.")) << name;
    EXPECT_TRUE(OfficeIsOpen()) << name;
    EXPECT_TRUE(program.CurrentFile().empty()) << name;
    StartWithSampleCopy("small_house", "house.olx");
    boxes.asked.clear();
    boxes.shown.clear();
  }
}

// The view the old file was saved with is the one the model view then
// shows, and the one a Save As keeps: its kind, tilt and azimuth, its grid
// and its snap step (the numbers of the file, read back from the window).
TEST_F(OldModelImportWindowTest, TheViewOfTheFileIsTheViewShownAndSaved) {
  StartWithSampleCopy("small_house", "house.olx");
  ASSERT_EQ(window->Canvas().canvas.view.kind, kPlan) << "the sample opens in plan";
  const std::string zon = WriteOfficeZon("viewed.zon", View(kPerspective, -0.6f, 0.9f, 500.0f, 50.0f));
  Import(zon, [](const FileDialogRequest& r) { return IndexOfPattern(r, "*.zon"); });
  ASSERT_TRUE(OfficeIsOpen());
  auto expectFileView = [this](const char* when) {
    const ViewRecord& v = window->Canvas().canvas.view;
    EXPECT_EQ(v.kind, kPerspective) << when;
    EXPECT_FLOAT_EQ(v.tilt, -0.6f) << when;
    EXPECT_FLOAT_EQ(v.azimuth, 0.9f) << when;
    EXPECT_FLOAT_EQ(v.gridStep.x, 500.0f) << when;
    EXPECT_FLOAT_EQ(v.gridStep.z, 500.0f) << when;
    EXPECT_FLOAT_EQ(v.snapStep, 50.0f) << when;
  };
  expectFileView("imported");

  const std::string saved = olx::testing::TestFolder() + "/viewed.olx";
  SetFileDialogFunction([saved](const FileDialogRequest&) { return FileDialogAnswer{1, saved}; });
  Do(cmd::kSaveAs);
  SetFileDialogFunction({});
  ASSERT_EQ(program.CurrentFile(), saved);
  StartWithSampleCopy("small_house", "house.olx");
  ASSERT_EQ(window->Canvas().canvas.view.kind, kPlan);
  ASSERT_TRUE(program.OpenModelFile(saved));
  expectFileView("saved and opened again");
}

}  // namespace
