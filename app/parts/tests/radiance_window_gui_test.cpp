// The Radiance export through the real main window: the quick export asks
// for the file, shows the options dialog and writes the set of files; action
// 1 hands the run file to a running Lumora; a render action writes the sh
// script and starts it, which runs the `rad` of the stored Radiance folder
// with the run file as its argument.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "common/instance_hand_off.h"
#include "common/orielux_settings_keys.h"
#include "common/settings_keys.h"
#include "exchange/radiance_settings.h"
#include "exchange/widgets/radiance_export_dialog.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/eventually.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

namespace fs = std::filesystem;

struct RadianceWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    saved = TheRadianceSettings();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    TheRadianceSettings() = saved;
    MainWindowTest::TearDown();
  }
  // The quick export to `path`, the options dialog set by `set` and accepted.
  void Export(const std::string& path, std::function<void(RadianceExportDialog&)> set) {
    SetFileDialogFunction([path](const FileDialogRequest&) { return FileDialogAnswer{1, path}; });
    bool asked = false;
    WhenShown<RadianceExportDialog>([&asked, set](RadianceExportDialog* d) {
      asked = true;
      set(*d);
      d->StoreControls();
      d->accept();
    });
    program.Dispatcher().DoCommand(cmd::kQuickRadiance, 0);
    EXPECT_TRUE(asked) << "the options dialog was not shown";
  }
  RadianceExportSettings saved;
};

void SetAction(RadianceExportDialog& d, int action) {
  d.List("ComboBoxRadAction")->setCurrentIndex(action);
}

TEST_F(RadianceWindowTest, TheQuickExportAsksItsOptionsAndWritesTheFileSet) {
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/house";
  fs::create_directories(folder);
  Export(folder + "/House.rad", [](RadianceExportDialog& d) {
    SetAction(d, kRadSaveOnly);
    d.Box(kRadZoneFiles)->setChecked(true);
  });
  for (const char* name : {"mats.rad", "sky.rad", "house.rif"})
    EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
  const std::string rif = olx::testing::ReadText(folder + "/house.rif");
  EXPECT_NE(rif.find("scene= zone01.rad "), std::string::npos) << rif;
  EXPECT_NE(rif.find("materials= mats.rad"), std::string::npos);
  EXPECT_TRUE(TheRadianceSettings().flags & kRadZoneFiles) << "the dialog's choice is the program's";
}

TEST_F(RadianceWindowTest, RunLumoraHandsTheRunFileToTheRunningOne) {
  // A running Lumora: its single-instance server, on a thread of its own as
  // in another process (the export waits for its answer).
  std::mutex lock;
  std::vector<std::string> received;
  std::atomic<bool> serving{false}, stop{false};
  std::unique_ptr<QThread> lumora(QThread::create([&] {
    olx::InstanceHandOff handOff("Lumora");
    if (handOff.Start({}) != olx::InstanceHandOff::Outcome::Serving) return;
    handOff.SetArgumentsHandler([&](const std::vector<std::string>& a) {
      std::lock_guard<std::mutex> hold(lock);
      received = a;
    });
    serving = true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (stop) loop.quit();
    });
    poll.start(10);
    loop.exec();
  }));
  lumora->start();
  ASSERT_EVENTUALLY(serving.load());
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/handed";
  fs::create_directories(folder);
  Export(folder + "/house.rad", [](RadianceExportDialog& d) { SetAction(d, kRadRunLumora); });
  auto got = [&] {
    std::lock_guard<std::mutex> hold(lock);
    return received;
  };
  ASSERT_EVENTUALLY(!got().empty());
  EXPECT_EQ(got(), std::vector<std::string>{folder + "/house.rif"});
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), folder + "/house.rif");
  stop = true;
  lumora->wait();
}

TEST_F(RadianceWindowTest, ARenderActionWritesTheScriptAndRunsTheStoredRadiancesRad) {
  // A stand-in Radiance: its rad notes its arguments and RAYPATH.
  const std::string radiance = olx::testing::TestFolder() + "/fake radiance";
  fs::create_directories(radiance + "/bin");
  fs::create_directories(radiance + "/lib");
  const std::string marker = olx::testing::TestFolder() + "/rad-ran";
  olx::testing::WriteText(radiance + "/bin/rad", "#!/bin/sh\nprintf '%s|%s' \"$*\" \"$RAYPATH\" > '" + marker + "'\n");
  ::chmod((radiance + "/bin/rad").c_str(), 0755);
  // Stored by a Windows program: backslashes.
  std::string stored = radiance;
  for (char& c : stored)
    if (c == '/') c = '\\';
  WriteSetting(orielux_settings::kRadianceFolder, stored);
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/render it's";
  fs::create_directories(folder);
  boxes.answer = 1;  // the blanks warning: OK
  Export(folder + "/house.rad", [](RadianceExportDialog& d) { SetAction(d, kRadFinalRender); });
  EXPECT_TRUE(boxes.Saw("Continue anyway ?"));
  ASSERT_TRUE(fs::exists(folder + "/house.sh"));
  ASSERT_EVENTUALLY_WITHIN(fs::exists(marker), 10000);
  EXPECT_EQ(olx::testing::ReadText(marker), "house.rif|.:" + radiance + "/lib");
}

// File > Export: a typed extension that names one export type writes that
// type whatever filter the dialog was left on (before, "scene.rad" under the
// ASCII model's filter was written as scene.mod); one the filter's type takes
// itself, or one the program gives several types (".txt"), keeps the filter.
TEST_F(RadianceWindowTest, FileExportWritesTheTypeATypedExtensionNames) {
  OpenSample("small_house");
  const std::string folder = olx::testing::TestFolder() + "/typed";
  fs::create_directories(folder);
  struct Row {
    const char* filter;   // the patterns or the name of the filter left chosen
    const char* typed;    // the name typed
    const char* written;  // the file that must appear
    const char* holds;    // what only a file of that type holds
  };
  const Row rows[] = {
      {"*.mod", "scene.rad", "scene.rad", " polygon "},
      {"*.dxf", "rooms.rad", "rooms.rad", " polygon "},
      {"All Files", "all.rad", "all.rad", " polygon "},
      {"CheNATH Scratch File", "scratch.rad", "scratch.rad", " polygon "},
      {"*.rad", "model.mod", "model.mod", "// ORIELUX ASCII MODEL FILE"},
      {"*.wrl", "plan.dxf", "plan.dxf", "\nSECTION\n"},
      {"*.mod", "notes.txt", "notes.mod", "// ORIELUX ASCII MODEL FILE"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.filter) + " " + r.typed);
    const std::string pattern = r.filter, path = folder + "/" + r.typed;
    SetFileDialogFunction([pattern, path](const FileDialogRequest& q) {
      for (std::size_t i = 0; i < q.filters.size(); ++i)
        if (q.filters[i].second == pattern || q.filters[i].first == pattern) return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
    // The Radiance export asks its options first (only there: another
    // type's export never waits on it).
    const bool radiance = std::string(r.written).ends_with(".rad");
    auto asked = std::make_shared<bool>(false);
    if (radiance)
      WhenShown<RadianceExportDialog>([asked](RadianceExportDialog* d) {
        *asked = true;
        SetAction(*d, kRadSaveOnly);
        d->StoreControls();
        d->accept();
      });
    program.Dispatcher().DoCommand(cmd::kExport, 0);
    EXPECT_EQ(*asked, radiance);
    const std::string out = folder + "/" + r.written;
    std::string said;
    for (const std::string& t : boxes.shown) said += "\n  box: " + t;
    ASSERT_TRUE(fs::exists(out)) << out << said;
    EXPECT_NE(olx::testing::ReadText(out).find(r.holds), std::string::npos) << olx::testing::ReadText(out).substr(0, 300);
    if (std::string(r.typed) != r.written) {
      EXPECT_FALSE(fs::exists(folder + "/" + r.typed)) << r.typed;
    }
  }
  EXPECT_FALSE(fs::exists(folder + "/scene.mod"));
  EXPECT_FALSE(fs::exists(folder + "/rooms.dxf"));
  EXPECT_FALSE(fs::exists(folder + "/plan.wrl"));
}

}  // namespace
namespace {

// A zone whose name begins with "#" stands for the user's own scene: with
// "Check for #Zone.rad files" the export copies "#Name.rad" from the
// materials folder in its place, else puts in an instance of "#Name.oct"
// from the output folder under the zone's own name, else leaves the zone
// out; the run file's scene list never names it.
TEST_F(RadianceWindowTest, AHashZoneIsTheUsersFileOrItsOctreeOrNothing) {
  StartWithSampleCopy("small_house", "house.olx");
  const std::string folder = olx::testing::TestFolder() + "/hash";
  const std::string mats = olx::testing::TestFolder() + "/usermats";
  fs::create_directories(folder);
  fs::create_directories(mats);
  WriteSetting(orielux_settings::kExportMaterials, mats);
  ASSERT_STREQ(M().zones[2].name, "Kitchen");
  std::snprintf(M().zones[2].name, sizeof M().zones[2].name, "#Trees");
  auto exportIt = [&] {
    Export(folder + "/House.rad", [](RadianceExportDialog& d) {
      SetAction(d, kRadSaveOnly);
      d.Box(kRadZoneFiles)->setChecked(true);
      d.Box(kRadShortNames)->setChecked(true);
      d.Box(kRadZoneRadFiles)->setChecked(true);
    });
    return olx::testing::ReadText(folder + "/zone02.rad");  // the file open when the zone comes
  };
  const std::string user = mats + "/#Trees.rad";
  olx::testing::WriteText(user, "void plastic leaf\n0\n0\n5 0 1 0 0 0\n");
  std::string text = exportIt();
  EXPECT_NE(text.find("\n\n# <== [" + user + "]\nvoid plastic leaf\n0\n0\n5 0 1 0 0 0\n"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(folder + "/zone03.rad"));
  const std::string rif = olx::testing::ReadText(folder + "/house.rif");
  EXPECT_NE(rif.find("scene= zone01.rad zone02.rad zone04.rad zone05.rad zone06.rad  sky.rad\n"), std::string::npos) << rif;

  fs::remove(user);
  olx::testing::WriteText(folder + "/#Trees.oct", "");
  text = exportIt();
  EXPECT_NE(text.find("\n\nvoid instance #Trees_subst\n1 #Trees.oct\n0\n0\n"), std::string::npos) << text;

  fs::remove(folder + "/#Trees.oct");
  text = exportIt();
  EXPECT_EQ(text.find("Trees"), std::string::npos) << text;
  EXPECT_EQ(text.find("<=="), std::string::npos) << text;
}

}  // namespace
namespace {

// "Substitute zones only" has no item in the options dialog's action list;
// a model or default that stores it keeps it through the dialog's OK (the
// list shows no item), and the export writes only the "#" zones' own files.
TEST_F(RadianceWindowTest, AStoredSubstituteActionSurvivesTheOptionsDialog) {
  StartWithSampleCopy("small_house", "house.olx");
  const std::string folder = olx::testing::TestFolder() + "/substitute";
  fs::create_directories(folder);
  std::snprintf(M().zones[2].name, sizeof M().zones[2].name, "#Trees");
  TheRadianceSettings().action = kRadSubstituteZones;
  TheRadianceSettings().variability = 7;  // a model file's value is taken as it comes
  Export(folder + "/House.rad", [](RadianceExportDialog& d) {
    EXPECT_EQ(d.List("ComboBoxRadAction")->currentIndex(), -1);
  });
  EXPECT_EQ(TheRadianceSettings().action, kRadSubstituteZones);
  EXPECT_EQ(TheRadianceSettings().variability, 7);
  EXPECT_TRUE(fs::exists(folder + "/#Trees.rad"));
  EXPECT_FALSE(fs::exists(folder + "/house.rif"));
  // A choice made in the list is taken as before.
  Export(folder + "/House.rad", [](RadianceExportDialog& d) { SetAction(d, kRadSaveOnly); });
  EXPECT_EQ(TheRadianceSettings().action, kRadSaveOnly);
  EXPECT_TRUE(fs::exists(folder + "/house.rif"));
}

}  // namespace
