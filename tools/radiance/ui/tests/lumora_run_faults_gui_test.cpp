// Lumora's window where runs and files went wrong for a user: a failed
// render says what the programs said and the render after it deletes only
// the pictures it makes again; false-colour pictures open at exposure 0;
// opening a text without the desktop's launcher says so, and the default
// values keep the run's script; the resolution starts at 640 x 480; a run
// file's zone keeps its valid values when one cannot be held.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/lumora_settings_keys.h"
#include "common/settings_keys.h"
#include "common/widgets/window_place_widget.h"
#include "common/window_place.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/tests/support/lumora_test_support.h"
#include "tools/radiance/ui/lumora_window.h"
#include "tools/radiance/ui/picture_viewer.h"
#include "tools/radiance/ui/run_panel.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

struct Told {
  QString caption, text;
};

// A window whose questions take their default answer, whose messages are
// kept, and whose desktop has no program to open documents with.
std::unique_ptr<LumoraWindow> WindowWithoutLauncher(std::vector<Told>& told) {
  auto window = std::make_unique<LumoraWindow>();
  window->box = [&told](QMessageBox::Icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                        QMessageBox::StandardButton defaultButton) {
    told.push_back({caption, text});
    return defaultButton;
  };
  window->showDialog = [](QDialog&) { return int(QDialog::Rejected); };
  window->openDocument = [](const std::string&) { return 0; };
  return window;
}

bool AnyTold(const std::vector<Told>& told, const QString& part) {
  for (const Told& t : told)
    if (t.text.contains(part) || t.caption.contains(part)) return true;
  return false;
}

std::string AllTold(const std::vector<Told>& told) {
  std::string all;
  for (const Told& t : told) all += "\n[" + t.caption.toStdString() + "] " + t.text.toStdString();
  return all;
}

const char* const kTwoViewsRif =
    "scene= room.rad\nZONE= Interior 0 4 0 3 0 2.7\nRESOLUTION= 64 48\n"
    "view= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\nview= c2 -vtv -vp 3 2 1.5 -vd -1 -1 0\n";

}  // namespace

// After a batch run commented out a scene's sky, rad fails on oconv's
// "undefined modifier": the failure names that, not only rad's last line;
// and the render's clean-up took every picture whose name starts with the
// run's, the batch rows' and the panorama among them.
TEST(LumoraRunFaults, AFailedRenderSaysWhyAndKeepsPicturesItDoesNotRemake) {
  const std::string folder = NewFolder("failed-render");
  WriteText(folder + "/room.rif", kTwoViewsRif);
  WriteText(folder + "/room.rad", "void plastic white\n0\n0\n5 .5 .5 .5 0 0\n");
  const std::string radiance = folder + "/radiance";
  MakeStub(radiance, "rad",
           "[ \"$1\" = -n ] && exit 0\n"
           "echo 'oconv: fatal - (room.rad): undefined modifier \"skyfunc\"' >&2\n"
           "echo 'LUM.oct removed' >&2\nexit 1");
  // Pictures of earlier runs: a batch row's, the panorama, a view's.
  for (const char* name : {"LUM_001_c1.hdr", "LUM_pan.hdr", "LUMEN_c1.hdr", "LUM_c1.hdr", "LUM_c2.hdr"})
    WriteText(folder + "/" + name, "x");
  std::vector<Told> told;
  auto window = WindowWithoutLauncher(told);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->State().radianceFolder = radiance;
  window->State().runName = "LUM";
  window->Refresh();
  const int id = window->RenderAll();
  ASSERT_GT(id, 0) << AllTold(told);
  const std::optional<RunResult> result = window->Runs().WaitFor(id, 20000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, RunOutcome::kFailed);
  EXPECT_NE(result->message.find("undefined modifier \"skyfunc\""), std::string::npos) << result->message;
  EXPECT_NE(result->message.find("LUM.oct removed"), std::string::npos) << result->message;
  EXPECT_TRUE(AnyTold(told, "undefined modifier \"skyfunc\"")) << AllTold(told);
  for (const char* kept : {"LUM_001_c1.hdr", "LUM_pan.hdr", "LUMEN_c1.hdr"})
    EXPECT_TRUE(Exists(folder + "/" + kept)) << kept << " was deleted";
  for (const char* stale : {"LUM_c1.hdr", "LUM_c2.hdr"}) EXPECT_FALSE(Exists(folder + "/" + stale)) << stale;
}

// A false-colour picture (falsecolor's command line in its header) opens at
// exposure 0: its red shows as the legend's red. The same picture without
// that line opens at the exposure that suits its brightness.
TEST(LumoraRunFaults, FalseColourPicturesOpenAtExposureZero) {
  const std::string folder = NewFolder("false-colour");
  RadiancePicture p;
  p.width = 4;
  p.height = 2;
  p.rgb.assign(4 * 2 * 3, 0.0f);
  for (int i = 0; i < 4; ++i) p.rgb[std::size_t(i * 3)] = 1.0f;  // the top row red, the bottom black
  WriteText(folder + "/plain.hdr", RadiancePictureBytes(p));
  p.header = "falsecolor -ip LUM_c1.hdr -s 1000 -l cd/m2\n";
  WriteText(folder + "/LUM_c1fc.hdr", RadiancePictureBytes(p));
  p.header = "/usr/local/radiance/bin/falsecolor -ip LUM_c1.hdr -s 500 -cl\n";
  WriteText(folder + "/LUM_c1cl.hdr", RadiancePictureBytes(p));
  std::vector<Told> told;
  auto window = WindowWithoutLauncher(told);
  PictureViewer* plain = window->ShowPicture(QString::fromStdString(folder + "/plain.hdr"));
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain->Stops(), 0.0) << "a rendered picture is exposed by its brightness";
  for (const char* name : {"LUM_c1fc.hdr", "LUM_c1cl.hdr"}) {
    SCOPED_TRACE(name);
    PictureViewer* viewer = window->ShowPicture(QString::fromStdString(folder + "/" + name));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Stops(), 0.0);
    // (RGBE reads a zero channel back as half its smallest step: a dark
    // trace of green and blue.)
    const QRgb red = viewer->Shown().pixel(1, 0), black = viewer->Shown().pixel(1, 1);
    EXPECT_EQ(qRed(red), 255);
    EXPECT_LT(qGreen(red), 32);
    EXPECT_LT(qBlue(red), 32);
    EXPECT_LT(qGray(black), 32);
  }
}

// Without the desktop's launcher the scene list's Edit... and the default
// values say they could not be opened (the values shown in the message),
// and the default values run leaves the run's own script as it was.
TEST(LumoraRunFaults, TextsThatCannotBeOpenedAreSaidAndTheDefaultsKeepTheRunsScript) {
  const std::string folder = NewFolder("no-launcher");
  WriteText(folder + "/room.rif", kTwoViewsRif);
  WriteText(folder + "/room.rad", "void plastic white\n0\n0\n5 .5 .5 .5 0 0\n");
  const std::string radiance = folder + "/radiance";
  // rad -n writes the options file named in the run file.
  MakeStub(radiance, "rad", "if [ \"$1\" = -n ]; then echo '-ab 1 -aa .2 -ad 512' > LUM.opt; exit 0; fi\nexit 1");
  const std::string script = "#!/bin/sh\n# the render the user ran last\n";
  WriteText(folder + "/LUM.sh", script);
  std::vector<Told> told;
  auto window = WindowWithoutLauncher(told);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->State().radianceFolder = radiance;
  window->State().runName = "LUM";
  window->Refresh();
  // The scene list's Edit...
  ASSERT_EQ(window->SceneList()->count(), 1);
  window->SceneList()->item(0)->setSelected(true);
  told.clear();
  window->EditSelectedScenes();
  ASSERT_EQ(told.size(), 1u) << AllTold(told);
  EXPECT_TRUE(told[0].text.contains("Couldn't open")) << AllTold(told);
  EXPECT_TRUE(told[0].text.contains("room.rad")) << AllTold(told);
  // View Current Default Values...
  told.clear();
  const int id = window->ViewDefaults();
  ASSERT_GT(id, 0) << AllTold(told);
  const std::optional<RunResult> result = window->Runs().WaitFor(id, 20000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, RunOutcome::kDone) << result->message;
  EXPECT_TRUE(AnyTold(told, "Couldn't open")) << AllTold(told);
  EXPECT_TRUE(AnyTold(told, "-ab 1 -aa .2 -ad 512")) << AllTold(told);
  EXPECT_EQ(ReadText(folder + "/LUM.sh"), script);
}

// A fresh window offers 640 x 480, and a run file without a resolution line
// keeps it.
TEST(LumoraRunFaults, TheResolutionStartsAt640By480) {
  std::vector<Told> told;
  auto window = WindowWithoutLauncher(told);
  EXPECT_EQ(window->State().resolutionX, "640");
  EXPECT_EQ(window->State().resolutionY, "480");
  const std::string folder = NewFolder("resolution");
  WriteText(folder + "/plain.rif", "scene= room.rad\nview= c1 -vp 1 1 1 -vd 1 0 0\n");
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/plain.rif")));
  ASSERT_TRUE(window->SaveRif(QString::fromStdString(folder + "/saved.rif")));
  EXPECT_NE(ReadText(folder + "/saved.rif").find("RESOLUTION= 640 480"), std::string::npos)
      << ReadText(folder + "/saved.rif");
}

// One ZONE value too large to hold is refused; the zone written back keeps
// the file's other values (before, a zone of zeros was written).
TEST(LumoraRunFaults, AZoneWithOneValueTooLargeKeepsTheOthersWhenSaved) {
  const std::string folder = NewFolder("zone");
  WriteText(folder + "/room.rif", "scene= room.rad\nZONE= Exterior 1.5 1e39 2 8 0.5 3\n");
  std::vector<Told> told;
  auto window = WindowWithoutLauncher(told);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  EXPECT_TRUE(AnyTold(told, "ZONE extent 1e39")) << AllTold(told);
  ASSERT_TRUE(window->SaveRif(QString::fromStdString(folder + "/room.rif")));
  const std::string saved = ReadText(folder + "/room.rif");
  EXPECT_NE(saved.find("ZONE= Exterior 1.500000 0.000000 2.000000 8.000000 0.500000 3.000000"), std::string::npos)
      << saved;
}

// A run's long message stays within the run window instead of widening the
// main window; a window whose title bar the window manager put above the
// screen is stored with its title bar on the screen.
TEST(LumoraRunFaults, TheWindowKeepsItsWidthAndStoresItsTitleBarOnTheScreen) {
  const std::string folder = NewFolder("width");
  WriteText(folder + "/room.rif", kTwoViewsRif);
  WriteText(folder + "/room.rad", "void plastic white\n0\n0\n5 .5 .5 .5 0 0\n");
  const std::string radiance = folder + "/radiance";
  MakeStub(radiance, "rad",
           "[ \"$1\" = -n ] && exit 0\necho \"rad: fatal - $(printf 'a very long complaint %.0s' $(seq 1 12))\" >&2\n"
           "echo 'second line' >&2\nexit 1");
  std::vector<Told> told;
  auto window = WindowWithoutLauncher(told);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->State().radianceFolder = radiance;
  window->Refresh();
  window->show();
  QApplication::processEvents();
  const QSize before = window->size();
  const int id = window->RenderAll();
  ASSERT_GT(id, 0) << AllTold(told);
  const std::optional<RunResult> result = window->Runs().WaitFor(id, 20000);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->outcome, RunOutcome::kFailed);
  QApplication::processEvents();
  EXPECT_EQ(window->size(), before) << "the window's size changed with the run's message";
  const QRect screen = AvailableScreenAreas().front();
  window->move(screen.left() + 40, screen.top() - 30);
  QApplication::processEvents();
  window->close();
  int place[4] = {};
  ASSERT_EQ(ParseWindowPlace(ReadSetting(lumora_settings::kWindow).c_str(), place), 4);
  EXPECT_GE(place[1], screen.top()) << ReadSetting(lumora_settings::kWindow);
  EXPECT_GE(place[0], screen.left());
}
