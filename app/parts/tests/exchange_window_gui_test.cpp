// CAD drawings through the real main window: File > Import of a DXF with its
// options dialog, File > Export to DXF read back by the DXF reader, and the
// quick DXF export that asks once and then writes the same file, with the
// sun path's layer while the view shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/solar/shadow_projection.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/vrml_settings_keys.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
using olx::exchange::DxfOptionsDialog;

namespace {

std::string ExchangeSample(const std::string& name) {
  return olx::testing::SourceDir() + "/exchange/tests/data/" + name;
}

struct ExchangeWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
  }
  void TearDown() override {
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  void Pick(int command) {
    QAction* a = window->ActionFor(command, 0);
    ASSERT_NE(a, nullptr) << command;
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
  }
};

// File > Import, "AutoCAD DXF": the options dialog comes up, OK reads the
// drawing into the open model as one step that Undo takes back.
TEST_F(ExchangeWindowTest, FileImportOfADxfAsksItsOptionsAndAddsTheDrawingAsOneStep) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  bool asked = false;
  CloseWhenShown<DxfOptionsDialog>(asked, QDialog::Accepted);
  int dialogs = 0;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    ++dialogs;
    // The DXF row of the import dialog's filters.
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("dxf") != std::string::npos)
        return FileDialogAnswer{int(i) + 1, ExchangeSample("lwpolyline_thickness.dxf")};
    return FileDialogAnswer{};
  });
  Pick(cmd::kImport);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(asked);
  const int after = M().GetObjectCount();
  EXPECT_GT(after, before);
  Pick(cmd::kUndo);
  EXPECT_EQ(M().GetObjectCount(), before);
}

// File > Import of an ASCII STL, loaded from the geometry dialog, adds a
// surface per facet (assimp's sample holds 1,368), and so does its binary
// twin; the 56 facets with no area (assimp's own import makes them points
// and lines) are left out, and the import says so.
TEST_F(ExchangeWindowTest, FileImportReadsAnAsciiStlAndABinaryOne) {
  const std::string folder = "/usr/share/assimp/models/STL/";
  if (!std::filesystem::exists(folder + "Spider_ascii.stl")) GTEST_SKIP() << "assimp-testmodels is not installed";
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  std::string chosen = folder + "Spider_ascii.stl";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second == "*.stl") return FileDialogAnswer{int(i) + 1, chosen};
    return FileDialogAnswer{};
  });
  auto load = [] {
    WhenShown<QDialog>([](QDialog* d) {
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Load") return b->click();
      d->reject();
    });
  };
  load();
  boxes.shown.clear();
  Pick(cmd::kImport);
  EXPECT_EQ(M().GetObjectCount(), before + 1368 - 56);
  EXPECT_TRUE(boxes.Saw("56 objects were left out of the STL import: they have no area"))
      << ::testing::PrintToString(boxes.shown);
  const int read = M().GetObjectCount();
  chosen = folder + "Spider_binary.stl";
  load();
  boxes.shown.clear();
  Pick(cmd::kImport);
  EXPECT_EQ(M().GetObjectCount(), read + 1368 - 56) << "the binary twin holds the same facets";
  EXPECT_TRUE(boxes.Saw("56 objects were left out of the STL import: they have no area"))
      << ::testing::PrintToString(boxes.shown);
}

// File > Export as DXF writes the model; the DXF reader reads the file back
// into a new model with as many surfaces.
TEST_F(ExchangeWindowTest, FileExportToDxfIsReadBackByTheImport) {
  OpenSample("box_room");
  const int objects = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/box_room.dxf";
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second.find("dxf") != std::string::npos) return FileDialogAnswer{int(i) + 1, path};
    return FileDialogAnswer{};
  });
  Pick(cmd::kExport);
  const std::string text = olx::testing::ReadText(path);
  ASSERT_FALSE(text.empty()) << path;
  EXPECT_NE(text.find("0\nSECTION\n  2\nENTITIES"), std::string::npos);
  EXPECT_NE(text.find("EOF"), std::string::npos);
  EXPECT_NE(text.find("POLYLINE"), std::string::npos);

  Pick(cmd::kNew);
  bool asked = false;
  CloseWhenShown<DxfOptionsDialog>(asked, QDialog::Accepted);
  Pick(cmd::kImport);
  EXPECT_EQ(M().GetObjectCount(), objects) << "the drawing read back";
}

// The quick DXF export asks for its file once, then writes it again without
// asking; while the view shows the shadows with the day's sun path, the
// file has the "Sunpath" layer.
TEST_F(ExchangeWindowTest, TheQuickDxfExportAsksOnceAndCarriesTheSunPathOfTheShadowsView) {
  OpenSample("box_room");
  const std::string path = olx::testing::TestFolder() + "/quick.dxf";
  int dialogs = 0;
  SetFileDialogFunction([&](const FileDialogRequest&) {
    ++dialogs;
    return FileDialogAnswer{1, path};
  });
  // The export list's "DXF Export" row.
  program.Dispatcher().DoCommand(cmd::kQuickDxf + 1, 0);
  EXPECT_EQ(dialogs, 1);
  const std::string plain = olx::testing::ReadText(path);
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(plain.find("Sunpath"), std::string::npos);
  EXPECT_EQ(ReadSetting(orielux_settings::kLastDxfFile), path);

  M().displayMode = 1;  // shadows
  TheShadowSettings().displayFlags |= kShadeDaySunPath;
  program.Dispatcher().DoCommand(cmd::kQuickDxf + 1, 0);
  EXPECT_EQ(dialogs, 1) << "the second export writes the chosen file without asking";
  const std::string withSun = olx::testing::ReadText(path);
  EXPECT_NE(withSun.find("Sunpath"), std::string::npos);
  TheShadowSettings().displayFlags &= ~kShadeDaySunPath;
  M().displayMode = 0;
}

// Display > "As VRML Scene..." with the don't-ask bit set: the scene of the
// open model goes to "Orielux.wrl" in the user's own folder and the stored
// viewer gets that file as its one argument.
TEST_F(ExchangeWindowTest, TheVrmlPreviewWritesTheSceneInTheUsersFolderAndStartsTheViewer) {
  OpenSample("small_house");
  namespace fs = std::filesystem;
  const std::string out = olx::testing::TestFolder() + "/viewer-args.txt";
  const std::string viewer = olx::testing::TestFolder() + "/stand-in viewer";
  std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  WriteSetting(orielux_settings::kVrmlBrowser, viewer);
  const int32_t dontAsk = program.Settings().dontAsk;
  program.Settings().dontAsk |= 8;
  Pick(cmd::kVrmlPreview);
  ASSERT_EVENTUALLY_WITHIN(fs::exists(out) && fs::file_size(out) > 0, 5000);
  std::string scene;
  std::getline(std::ifstream(out), scene);
  EXPECT_TRUE(scene.ends_with("/preview/Orielux.wrl")) << scene;
  EXPECT_EQ(scene.rfind(olx::testing::TestFolder(), 0), 0u) << "in the user's own folder: " << scene;
  EXPECT_EQ(fs::status(fs::path(scene).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
  const std::string wrl = olx::testing::ReadText(scene);
  EXPECT_EQ(wrl.rfind("#VRML V2.0 utf8", 0), 0u);
  EXPECT_NE(wrl.find("IndexedFaceSet"), std::string::npos);
  program.Settings().dontAsk = dontAsk;
  WriteSetting(orielux_settings::kVrmlBrowser, "");
}

}  // namespace
