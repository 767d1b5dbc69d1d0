// The VRML options dialog offscreen (the version greys collision and sky,
// which keep their values; the don't-ask panel of the preview; "Save as
// Default"), and the preview and export runs: the world in the user's own
// folder, the viewer asked for once and started by argument list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>

#include <filesystem>

#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "common/settings_keys.h"
#include "common/work_feedback.h"
#include "commands/file_types.h"
#include "exchange/import_export.h"
#include "exchange/widgets/exchange_installation.h"
#include "exchange/widgets/vrml_export_run.h"
#include "exchange/widgets/vrml_options_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange {
namespace {

// The dialogs write into settings and dontAsk when StoreControls runs, so the tests check these
// members and not a result of the dialog.
class VrmlOptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { olx::testing::ClearStoredSettings(); }
  VrmlExportSettings settings;
  int32_t dontAsk = 1 | 4;  // other dialogs' bits
};

TEST_F(VrmlOptionsDialogTest, TheVersionGreysCollisionAndSkyWhichKeepTheirValues) {
  settings.options = kVrmlNoCollision | kVrmlCameraViews;
  settings.sky = 3;
  VrmlOptionsDialog d(settings, true, false, dontAsk);
  EXPECT_EQ(d.windowTitle(), "ORIELUX: VRML Export...");
  EXPECT_TRUE(d.Box(kVrmlNoCollision)->isEnabled());
  EXPECT_TRUE(d.SkyGroup()->isEnabled());
  // Choosing the second version must only grey the controls. Their state stays as it was, since
  // StoreControls reads greyed controls too.
  d.List("ComboBoxWrlVersion")->setCurrentIndex(1);  // VRML v1.0
  EXPECT_FALSE(d.Box(kVrmlNoCollision)->isEnabled());
  EXPECT_FALSE(d.SkyGroup()->isEnabled());
  EXPECT_TRUE(d.Box(kVrmlNoCollision)->isChecked());
  EXPECT_EQ(d.List("ComboBoxWrlSky")->currentIndex(), 3);
  d.StoreControls();
  // The collision bit survives beside the new version bit, so going back to the first version
  // loses nothing.
  EXPECT_EQ(settings.options, kVrmlNoCollision | kVrmlCameraViews | kVrmlVersion1);
  EXPECT_EQ(settings.sky, 3);
  d.List("ComboBoxWrlVersion")->setCurrentIndex(0);
  EXPECT_TRUE(d.SkyGroup()->isEnabled());
}

TEST_F(VrmlOptionsDialogTest, WithoutCamerasTheCurrentViewIsAlwaysUsed) {
  settings.options = 0;
  // The second argument says whether the model has cameras. Without one the box is checked
  // although the options are 0, and storing then puts the bit into the settings.
  VrmlOptionsDialog d(settings, false, false, dontAsk);
  EXPECT_TRUE(d.Box(kVrmlCurrentView)->isChecked());
  d.StoreControls();
  EXPECT_TRUE(settings.options & kVrmlCurrentView);
}

TEST_F(VrmlOptionsDialogTest, TheSplitChoiceAndTheTransparencySlider) {
  struct Case {
    int separate;  // 0 material, 1 zones
    int slider;
    int32_t bit;
    float transparency;
  };
  // The slider runs in percent, so 35 is stored as 0.35. The settings carry over from case to
  // case: the second has to clear the split bit set by the first, and the third has to set it
  // again.
  for (const Case& c : {Case{0, 100, kVrmlSplitByMaterial, 1.0f}, Case{1, 0, 0, 0.0f}, Case{0, 35, kVrmlSplitByMaterial, 0.35f}}) {
    VrmlOptionsDialog d(settings, true, false, dontAsk);
    d.List("ComboBoxWrlSeparate")->setCurrentIndex(c.separate);
    d.Transparency()->setValue(c.slider);
    d.StoreControls();
    EXPECT_EQ(settings.options & kVrmlSplitByMaterial, c.bit) << c.separate;
    EXPECT_FLOAT_EQ(settings.transparency, c.transparency);
  }
}

TEST_F(VrmlOptionsDialogTest, ThePreviewOffersTheDontAskPanelAndFixesTheViewerBox) {
  VrmlOptionsDialog plain(settings, true, false, dontAsk);
  // isVisibleTo answers whether the panel would show if the dialog did, which works without
  // showing the dialog.
  EXPECT_FALSE(plain.DontAskPanel()->isVisibleTo(&plain));
  EXPECT_TRUE(plain.Box(kVrmlRunBrowser)->isEnabled());
  VrmlOptionsDialog preview(settings, true, true, dontAsk);
  EXPECT_TRUE(preview.DontAskPanel()->isVisibleTo(&preview));
  // A preview starts the viewer whatever this option says, so its box cannot be changed there.
  EXPECT_FALSE(preview.Box(kVrmlRunBrowser)->isEnabled());
  EXPECT_FALSE(preview.DontAskBox()->isChecked());
  preview.DontAskBox()->setChecked(true);
  preview.StoreControls();
  // The bits 1 and 4 belong to other dialogs: 5 becomes 13 with bit 8 and returns to 5 once the
  // box is cleared, so the mask must be changed bit by bit and never replaced.
  EXPECT_EQ(dontAsk, 1 | 4 | kDontAskVrmlPreview) << "bit 8 set, the others kept";
  VrmlOptionsDialog again(settings, true, true, dontAsk);
  EXPECT_TRUE(again.DontAskBox()->isChecked());
  again.DontAskBox()->setChecked(false);
  again.StoreControls();
  EXPECT_EQ(dontAsk, 1 | 4);
}

TEST_F(VrmlOptionsDialogTest, SaveAsDefaultStoresTheControlsAndLeavesTheSettings) {
  settings.options = kVrmlCurrentView;
  settings.sky = 1;
  VrmlOptionsDialog d(settings, true, false, dontAsk);
  std::string confirmed;
  d.confirm = [&](const std::string& t) { confirmed = t; };
  d.Box(kVrmlLights)->setChecked(true);
  d.List("ComboBoxWrlVersion")->setCurrentIndex(1);
  d.List("ComboBoxWrlSky")->setCurrentIndex(4);
  // Saving reads the controls directly. StoreControls is not called, so settings keeps its single
  // bit while the stored text gets the lights, the version and sky 4.
  ASSERT_EQ(d.SaveDefaults(), 1);
  EXPECT_EQ(confirmed, "Current VRML setting successfully saved as default startup values.");
  EXPECT_EQ(settings.options, kVrmlCurrentView) << "the settings in use are not changed";
  VrmlExportSettings stored;
  ASSERT_TRUE(ParseVrmlData(ReadSetting(orielux_settings::kVrmlData), stored));
  EXPECT_EQ(stored.options, kVrmlCurrentView | kVrmlLights | kVrmlVersion1);
  EXPECT_EQ(stored.sky, 4);
}

// The preview and the export through their hooks.
class VrmlOptionsDialogRunTest : public ::testing::Test {
 protected:
  // The model gets one zone with a triangular floor, so the writer has geometry to write. The
  // hooks replace the program and record in the fixture's members what a run asks for and starts.
  VrmlOptionsDialogRunTest() {
    model.NewModel();
    std::string zone = "Room";
    model.AddZone(zone);
    const int o = model.AddObject(kFloor, kObjSurface | kObjClosed);
    int k = 0;
    for (Vector3D p : {Vector3D{0, 0, 0}, Vector3D{1000, 0, 0}, Vector3D{1000, 1000, 0}})
      model.AddObjectNode(o, k++, p.x, p.y, p.z);
    // The geometry is updated after the last node, because it is derived from the nodes.
    model.UpdateObjectGeometry(o);
    hooks.inputs = [this] {
      VrmlExportInputs in;
      in.library = &library;
      return in;
    };
    // Program and arguments go into one flat list, so one comparison checks both and their order.
    // Returning true stands for a viewer that started.
    hooks.start = [this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back(program);
      started.insert(started.end(), args.begin(), args.end());
      return true;
    };
    // Reading and storing share one member, so an answer given in one run is found by the next, as
    // with the stored setting.
    hooks.browser = [this] { return browser; };
    hooks.storeBrowser = [this](const std::string& b) { browser = b; };
    // Help is answered with an empty path and the flag set; otherwise a viewer path comes back.
    hooks.askBrowser = [this](const std::string&, bool& help) {
      ++asked;
      help = answerHelp;
      return answerHelp ? std::string() : std::string("/usr/bin/myviewer");
    };
    // The kind of dialog is recorded, true for the preview, and an answer of false acts as Cancel.
    hooks.options = [this](bool preview) {
      dialogs.push_back(preview);
      return dialogAnswer;
    };
    hooks.ctrlHeld = [this] { return ctrl; };
    hooks.dontAsk = [this] { return dontAsk; };
    hooks.previewFolder = [] {
      const std::string f = olx::testing::TestFolder() + "/private";
      std::filesystem::create_directories(f);
      return f;
    };
  }
  Model3DClass model;
  LibraryClass library;
  ImportExportClass io;
  std::atomic<int> flag{0};
  WorkFeedback feedback{flag};
  VrmlExportSettings settings;
  VrmlRunHooks hooks;
  std::vector<std::string> started;
  std::vector<bool> dialogs;
  // "@" counts as no viewer chosen, just like an empty text, so the first run has to ask.
  std::string browser = "@";
  int asked = 0;
  bool answerHelp = false, dialogAnswer = true, ctrl = false;
  int32_t dontAsk = 0;
};

TEST_F(VrmlOptionsDialogRunTest, ThePreviewWritesInTheUsersFolderAndAsksForTheViewerOnce) {
  // The path joins the folder from the previewFolder hook and the fixed file name of the preview,
  // so it must change with either of them.
  const std::string file = olx::testing::TestFolder() + "/private/Orielux.wrl";
  ASSERT_EQ(RunVrmlPreview(io, model, settings, hooks, feedback), 1);
  EXPECT_EQ(dialogs, std::vector<bool>{true});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(started, (std::vector<std::string>{"/usr/bin/myviewer", file}));
  EXPECT_TRUE(std::filesystem::exists(file));
  // Asked once: the viewer is stored. The don't-ask bit skips the dialog
  // unless Ctrl is held.
  dontAsk = kDontAskVrmlPreview;
  // Only the started list is cleared. The counts of questions and dialogs run on, so an unchanged
  // count proves that nothing was asked this time.
  started.clear();
  ASSERT_EQ(RunVrmlPreview(io, model, settings, hooks, feedback), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(started.size(), 2u);
  ctrl = true;
  ASSERT_EQ(RunVrmlPreview(io, model, settings, hooks, feedback), 1);
  EXPECT_EQ(dialogs.size(), 2u);
}

TEST_F(VrmlOptionsDialogRunTest, CancelOrHelpWritesNothing) {
  // The tests share this folder, so a world written by another one is removed first; remove does
  // not mind a missing file.
  std::filesystem::remove(olx::testing::TestFolder() + "/private/Orielux.wrl");
  dialogAnswer = false;
  EXPECT_EQ(RunVrmlPreview(io, model, settings, hooks, feedback), 0);
  dialogAnswer = true;
  answerHelp = true;
  // Asking for help returns 1 where Cancel returned 0, though neither writes a file nor starts a
  // viewer.
  EXPECT_EQ(RunVrmlPreview(io, model, settings, hooks, feedback), 1);
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(std::filesystem::exists(olx::testing::TestFolder() + "/private/Orielux.wrl"));
}

TEST_F(VrmlOptionsDialogRunTest, TheExportStartsTheViewerOnlyWhenAsked) {
  // With a viewer already set, the runs below never reach the question, so only the launch rule is
  // tested.
  browser = "/opt/viewer";
  const std::string path = olx::testing::TestFolder() + "/house";
  settings.options = kVrmlCurrentView;
  ASSERT_EQ(RunVrmlExport(io, model, settings, hooks, path, false, feedback), 1);
  EXPECT_TRUE(started.empty());
  settings.options |= kVrmlRunBrowser;
  ASSERT_EQ(RunVrmlExport(io, model, settings, hooks, path, false, feedback), 1);
  // The viewer gets the path with the extension added by the writer, not the path passed in.
  EXPECT_EQ(started, (std::vector<std::string>{"/opt/viewer", path + ".wrl"}));
}

}  // namespace
}  // namespace olx::exchange

namespace olx::exchange {
namespace {

// The exchange entry reads "WRL_Data" at start and serves code 15 through
// its writer hook, the viewer starting only when asked for.
TEST_F(VrmlOptionsDialogRunTest, TheExchangeEntryServesTheVrmlCode) {
  // This fixture does not clear the stored settings itself, unlike the one of the dialog tests.
  olx::testing::ClearStoredSettings();
  WriteSetting(orielux_settings::kVrmlData, "2560 3");
  // TheVrmlSettings gives an object shared by the whole process, so a copy is kept here and put
  // back at the end.
  const VrmlExportSettings before = TheVrmlSettings();
  ExchangeHost host;
  host.model = &model;
  EXPECT_FALSE(MakeExchangeHooks(host).hasForeign(olx::app::kFileVrml, false)) << "not offered without its hooks";
  // The hooks are copied, but their lambdas still point at the fixture, so a viewer started
  // through the entry would show up in its started list.
  host.vrml = std::make_shared<VrmlRunHooks>(hooks);
  const ExchangeHooks entry = MakeExchangeHooks(host);
  EXPECT_EQ(TheVrmlSettings().options, 2560);
  EXPECT_EQ(TheVrmlSettings().sky, 3);
  EXPECT_TRUE(entry.hasForeign(olx::app::kFileVrml, false));
  EXPECT_FALSE(entry.hasForeign(olx::app::kFileVrml, true));
  // Without kVrmlRunBrowser the writer has to write the file and start nothing.
  TheVrmlSettings().options = kVrmlCurrentView;
  const std::string path = olx::testing::TestFolder() + "/entry";
  EXPECT_EQ(entry.foreignWriter(olx::app::kFileVrml, path), 1);
  EXPECT_TRUE(std::filesystem::exists(path + ".wrl"));
  EXPECT_TRUE(started.empty());
  TheVrmlSettings() = before;
}

}  // namespace
}  // namespace olx::exchange
