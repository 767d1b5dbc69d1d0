// The POV-Ray options dialog offscreen: a model without cameras always uses
// the current view, expressions and fractions in the edits, OK keeping the
// bits without a box, and "Save as Default" writing only the boxes' bits
// without changing the settings in use; the export through the installed
// hooks starts POV-Ray by argument list or opens the scene for editing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/work_feedback.h"
#include "exchange/import_export.h"
#include "exchange/widgets/povray_export_run.h"
#include "exchange/widgets/povray_options_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange {
namespace {

class PovRayOptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { olx::testing::ClearStoredSettings(); }
  PovRayExportSettings settings;
};

TEST_F(PovRayOptionsDialogTest, WithoutCamerasTheCurrentViewIsAlwaysUsed) {
  settings.flags = kPovGround;
  PovRayOptionsDialog d(settings, false);
  EXPECT_TRUE(d.Box(kPovCurrentView)->isChecked());
  EXPECT_EQ(d.windowTitle(), "ORIELUX: POV-Ray Export...");
  d.StoreControls();
  EXPECT_EQ(settings.flags, kPovGround | kPovCurrentView);
  PovRayOptionsDialog withCamera(settings, true);
  settings.flags = kPovGround;
  withCamera.LoadControls();
  EXPECT_FALSE(withCamera.Box(kPovCurrentView)->isChecked());
}

TEST_F(PovRayOptionsDialogTest, ExpressionsFractionsAndBitsWithoutABox) {
  settings.flags = 27 | 64;  // a bit of another writer
  PovRayOptionsDialog d(settings, true);
  EXPECT_EQ(d.Edit("EditPovScale")->text(), "1.0000");
  d.Edit("EditPovScale")->setText("2*0.5");
  d.Edit("EditPovX")->setText("800.7");
  d.Edit("EditPovGamma")->setText("nonsense");
  d.List("ComboBoxPovSky")->setCurrentIndex(3);
  d.StoreControls();
  EXPECT_FLOAT_EQ(settings.scale, 1.0f);
  EXPECT_EQ(settings.imageWidth, 800);
  EXPECT_FLOAT_EQ(settings.gamma, 1.0f);
  EXPECT_EQ(settings.skyType, 3);
  EXPECT_TRUE(settings.flags & 64);
}

TEST_F(PovRayOptionsDialogTest, SaveAsDefaultWritesTheBoxesOnlyAndLeavesTheSettings) {
  settings.flags = 64;
  PovRayOptionsDialog d(settings, true);
  std::string confirmed;
  d.confirm = [&](const std::string& t) { confirmed = t; };
  for (int bit : {1, 2, 4, 8, 16, 32}) d.Box(bit)->setChecked(true);
  d.Edit("EditPovScale")->setText("0.001");
  ASSERT_EQ(d.SaveDefaults(), 1);
  EXPECT_EQ(confirmed, "Current POV-Ray setting successfully saved as default startup values.");
  EXPECT_EQ(settings.flags, 64) << "the settings in use are not changed";
  PovRayExportSettings stored;
  ASSERT_TRUE(ParsePovRayData(ReadSetting(orielux_settings::kPovRayData), stored));
  EXPECT_EQ(stored.flags, 63);
  EXPECT_FLOAT_EQ(stored.scale, 0.001f);
}

TEST_F(PovRayOptionsDialogTest, TheExportStartsPovRayByArgumentListOrOpensTheScene) {
  Model3DClass model;
  model.NewModel();
  LibraryClass library;
  ImportExportClass io;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  std::vector<std::string> started, reports;
  std::string edited;
  PovRayRunHooks hooks;
  hooks.inputs = [&] {
    PovRayExportInputs in;
    in.library = &library;
    return in;
  };
  hooks.start = [&](const std::string& program, const std::vector<std::string>& args, const std::string&) {
    started = {program};
    started.insert(started.end(), args.begin(), args.end());
    return false;  // as when povray is not installed
  };
  hooks.edit = [&](const std::string& file) {
    edited = file;
    return true;
  };
  hooks.report = [&](const std::string& t) { reports.push_back(t); };
  const std::string path = olx::testing::TestFolder() + "/my scene";
  settings.flags = kPovRun | kPovMaterials;
  ASSERT_EQ(RunPovRayExport(io, model, settings, hooks, path, feedback), 1);
  // The blank in the path: povray is given it in quotes, else it would cut it there.
  EXPECT_EQ(started, (std::vector<std::string>{"povray", "+W640", "+H480", "+I\"" + path + ".pov\""}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("povray"), std::string::npos);
  settings.action = 1;
  ASSERT_EQ(RunPovRayExport(io, model, settings, hooks, path, feedback), 1);
  EXPECT_EQ(edited, path + ".pov");
}

}  // namespace
}  // namespace olx::exchange
