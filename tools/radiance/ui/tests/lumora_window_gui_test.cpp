// The run-control program's window: its life from start to close with a
// run file from the command line, bad run files, a second start's
// hand-over, the checks before a render, the run window's Cancel, the
// picture viewer, the sample house rendered by the real Radiance and shown
// in the viewer, and the scene page as a user works it (drops, scenes,
// the run name, Save and the Render menu).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/instance_hand_off.h"
#include "common/lumora_settings_keys.h"
#include "common/orielux_settings_keys.h"
#include "common/settings.h"
#include "testing/eventually.h"
#include "testing/render_check.h"
#include "tools/radiance/batch_table.h"
#include "tools/radiance/radiance_folder.h"
#include "tools/radiance/radiance_picture.h"
#include "tools/radiance/tests/support/lumora_test_support.h"
#include "tools/radiance/tests/support/sample_scenes.h"
#include "tools/radiance/ui/lumora_dialogs.h"
#include "tools/radiance/ui/lumora_window.h"
#include "tools/radiance/ui/picture_viewer.h"
#include "tools/radiance/ui/run_panel.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

struct Said {
  QMessageBox::Icon icon;
  QString caption, text;
};

// A window whose questions take their default answer and whose messages are
// kept for the test.
std::unique_ptr<LumoraWindow> NewWindow(std::vector<Said>& said) {
  auto window = std::make_unique<LumoraWindow>();
  window->box = [&said](QMessageBox::Icon icon, const QString& caption, const QString& text,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton defaultButton) {
    said.push_back({icon, caption, text});
    return defaultButton;
  };
  window->showDialog = [](QDialog&) { return int(QDialog::Rejected); };
  window->openDocument = [](const std::string&) { return 1; };
  return window;
}

const char* const kRoomRif =
    "# Scene file.\nscene= room.rad\nZONE= Interior 0 4 0 3 0 2.7\nRESOLUTION= 64 48\nINDIRECT= 1\n"
    "view= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\nview= c2 -vtv -vp 3 2 1.5 -vd -1 -1 0\n";

// The value a viewer's text gives (the first number after the pixel's place).
double ShownValue(const QString& text) {
  const QStringList words = text.split(' ', Qt::SkipEmptyParts);
  for (int i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "y") return words.value(i + 2).toDouble();
  return -1.0;
}

// A picture of 8 x 4 pixels: the left half grey of radiance 1 W/sr/m2, the
// right half four times as bright.
RadiancePicture Halves(bool illuminance) {
  RadiancePicture p;
  p.width = 8;
  p.height = 4;
  // The renderer's command line in the header says what the values are.
  if (illuminance) p.header = "rpict -i -vf c1.vf -x 8 -y 4 room.oct\n";
  p.rgb.assign(8 * 4 * 3, 1.0f);
  for (int y = 0; y < 4; ++y)
    for (int x = 4; x < 8; ++x)
      for (int c = 0; c < 3; ++c) p.rgb[std::size_t((y * 8 + x) * 3 + c)] = 4.0f;
  return p;
}

}  // namespace

TEST(LumoraWindow, StartOpenCloseAndDestroyWithARunFileFromTheCommandLine) {
  const std::string folder = NewFolder("life");
  WriteText(folder + "/room.rif", kRoomRif);
  WriteText(folder + "/room.rad", "void plastic white\n0\n0\n5 .5 .5 .5 0 0\n");
  std::vector<Said> said;
  auto window = NewWindow(said);
  window->show();
  window->RunArguments({folder + "/room.rif", "-rad", folder + "/radiance"});
  EXPECT_TRUE(said.empty()) << said.front().text.toStdString();
  EXPECT_EQ(window->windowTitle(), QString::fromStdString("LUMORA - " + folder + "/room.rif"));
  ASSERT_EQ(window->SceneList()->count(), 1);
  EXPECT_EQ(window->SceneList()->item(0)->text(), "room.rad");
  EXPECT_EQ(window->ViewList()->count(), 2);
  EXPECT_EQ(window->State().radianceFolder, folder + "/radiance");
  EXPECT_EQ(window->State().resolutionX, "64");
  EXPECT_EQ(QFileInfo(window->RecentFiles().entries[0].c_str()).fileName(), "room.rif");
  window->close();
  window.reset();
  // What it kept is there at the next start.
  auto again = NewWindow(said);
  EXPECT_EQ(again->State().radianceFolder, folder + "/radiance");
  EXPECT_EQ(QFileInfo(again->RecentFiles().entries[0].c_str()).fileName(), "room.rif");
}

TEST(LumoraWindow, BadRunFilesAreReportedAndWhatWasOpenStays) {
  const std::string folder = NewFolder("bad");
  WriteText(folder + "/room.rif", kRoomRif);
  static const char kBinary[] = "\x7f" "ELF\x02\x01\x01\0\0\0\0scene= x.rad\n";
  const std::string binary(kBinary, sizeof kBinary - 1);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"binary.rif", binary}, {"empty.rif", ""}, {"prose.rif", "Dear reader,\nthis is no run file.\n"}};
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(folder + "/" + c.name, c.text);
    said.clear();
    EXPECT_FALSE(window->ReadRif(QString::fromStdString(folder + "/" + c.name)));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(said[0].text.contains(c.name)) << said[0].text.toStdString();
    EXPECT_EQ(window->ViewList()->count(), 2);
    EXPECT_EQ(window->State().currentFile, folder + "/room.rif");
  }
  // A missing file too.
  said.clear();
  EXPECT_FALSE(window->ReadRif(QString::fromStdString(folder + "/absent.rif")));
  EXPECT_EQ(said.size(), 1u);
  EXPECT_EQ(window->SceneList()->count(), 1);
}

TEST(LumoraWindow, ASecondStartHandsItsRunFileToTheRunningOne) {
  const std::string folder = NewFolder("handover");
  WriteText(folder + "/room.rif", kRoomRif);
  std::vector<Said> said;
  auto window = NewWindow(said);
  // This process serves as the running Lumora; the program started second
  // hands its file over and ends.
  olx::InstanceHandOff running("Lumora");
  ASSERT_EQ(running.Start({}), olx::InstanceHandOff::Outcome::Serving) << running.LastError().toStdString();
  running.SetArgumentsHandler([&](const std::vector<std::string>& given) { window->RunArguments(given); });
  QProcess second;
  second.setWorkingDirectory(QString::fromStdString(folder));
  second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  second.start(LUMORA_PATH, {"room.rif"});
  ASSERT_TRUE(second.waitForStarted(10000));
  ASSERT_EVENTUALLY_WITHIN(second.state() == QProcess::NotRunning, 20000);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  ASSERT_EVENTUALLY_EQ(window->State().currentFile, folder + "/room.rif");
  EXPECT_EQ(window->ViewList()->count(), 2);
}

TEST(LumoraWindow, RendersStopBeforeStartingWhenSomethingIsMissingOrUnsafe) {
  const std::string folder = NewFolder("checks");
  WriteText(folder + "/room.rif", kRoomRif);
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  // No rad in the Radiance folder: asked whether to review the settings.
  window->State().radianceFolder = folder + "/nowhere";
  said.clear();
  EXPECT_EQ(window->RenderAll(), 0);
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(said.back().text.contains("'rad'")) << said.back().text.toStdString();
  EXPECT_FALSE(window->Runs().Busy());
  // A scene name a shell would read is refused by name.
  const std::string radiance = folder + "/radiance";
  MakeStub(radiance, "rad", "echo rad ran >> rad.log");
  window->State().radianceFolder = radiance;
  window->State().scenes = {"room.rad", "a;touch pwned.rad"};
  window->Refresh();
  said.clear();
  EXPECT_EQ(window->RenderAll(), 0);
  ASSERT_FALSE(said.empty());
  EXPECT_TRUE(said.back().text.contains("a;touch pwned.rad")) << said.back().text.toStdString();
  EXPECT_FALSE(Exists(folder + "/rad.log"));
  EXPECT_FALSE(Exists(folder + "/pwned.rad"));
}

TEST(LumoraWindow, TheRunWindowShowsTheStepAndCancelEndsTheRun) {
  const std::string folder = NewFolder("cancel");
  WriteText(folder + "/room.rif", kRoomRif);
  const std::string radiance = folder + "/radiance";
  // rad as a stand-in that reports like rpict and then hangs (asked what it
  // would run, it says nothing).
  MakeStub(radiance, "rad", "[ \"$1\" = -n ] && exit 0\necho 'rpict: 10000 rays, 25.0% after 0.001u 0.000s 0.010r hours on host' >&2\nsleep 30");
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->State().radianceFolder = radiance;
  const int id = window->RenderAll();
  ASSERT_GT(id, 0) << (said.empty() ? "" : said.back().text.toStdString());
  RunPanel* panel = window->Panel();
  ASSERT_EVENTUALLY(panel->ProgressText().contains("25.0 %"));
  EXPECT_GT(panel->ProgressValue(), 0);
  EXPECT_TRUE(panel->StepText().contains("rad")) << panel->StepText().toStdString();
  QTest::mouseClick(panel->CancelButton(), Qt::LeftButton);
  const std::optional<RunResult> result = window->Runs().WaitFor(id, 10000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, RunOutcome::kCancelled);
  EXPECT_FALSE(window->Runs().Busy());
  EXPECT_TRUE(panel->OutputText().contains("25.0%")) << panel->OutputText().toStdString();
}

TEST(LumoraViewer, ShowsThePictureByStopsAndTheValueUnderThePointer) {
  const std::string folder = NewFolder("viewer");
  WriteText(folder + "/halves.hdr", RadiancePictureBytes(Halves(false)));
  WriteText(folder + "/lux.hdr", RadiancePictureBytes(Halves(true)));
  std::vector<Said> said;
  auto window = NewWindow(said);
  PictureViewer* viewer = window->ShowPicture(QString::fromStdString(folder + "/halves.hdr"));
  ASSERT_NE(viewer, nullptr);
  // 179 x (0.265 + 0.670 + 0.065) x 1 = 179 cd/m2 on the left, 716 on the right.
  // (within the RGBE encoding's rounding).
  EXPECT_NEAR(ShownValue(viewer->ValueText(1, 1)), 179.0, 2.0) << viewer->ValueText(1, 1).toStdString();
  EXPECT_NEAR(ShownValue(viewer->ValueText(6, 1)), 716.0, 6.0) << viewer->ValueText(6, 1).toStdString();
  EXPECT_TRUE(viewer->ValueText(1, 1).contains("cd/m")) << viewer->ValueText(1, 1).toStdString();
  // One stop darker halves every shown channel (before the display's gamma).
  viewer->SetStops(-3.0);
  const int bright = qGray(viewer->Shown().pixel(1, 1));
  viewer->SetStops(-4.0);
  const int dark = qGray(viewer->Shown().pixel(1, 1));
  EXPECT_LT(dark, bright);
  EXPECT_NEAR(std::pow(dark / 255.0, 2.2) * 2.0, std::pow(bright / 255.0, 2.2), 0.02);
  // The pointer over the canvas reads the pixel below it.
  QPoint over(-1, -1);
  for (int x = 0; x < 400 && over.x() < 0; ++x)
    for (int y = 0; y < 400 && over.x() < 0; ++y)
      if (viewer->PixelAt(QPoint(x, y)) == QPoint(6, 1)) over = QPoint(x, y);
  ASSERT_GE(over.x(), 0) << "no point of the canvas shows pixel (6, 1)";
  // (From elsewhere first: a pointer already standing there sends no move.)
  QTest::mouseMove(viewer->CanvasWidget(), QPoint(0, 0));
  QTest::mouseMove(viewer->CanvasWidget(), over);
  EXPECT_NEAR(ShownValue(viewer->StatusText()), 716.0, 6.0) << viewer->StatusText().toStdString();
  // An illuminance picture reads in lux.
  PictureViewer* lux = window->ShowPicture(QString::fromStdString(folder + "/lux.hdr"));
  ASSERT_NE(lux, nullptr);
  EXPECT_EQ(lux->Units(), 1);
  EXPECT_NEAR(ShownValue(lux->ValueText(6, 1)), 716.0, 6.0) << lux->ValueText(6, 1).toStdString();
  EXPECT_TRUE(lux->ValueText(6, 1).contains("lux")) << lux->ValueText(6, 1).toStdString();
  EXPECT_EQ(window->Viewers().size(), 2u);
}

TEST(LumoraViewer, ADamagedPictureIsReportedAndNothingOpens) {
  const std::string folder = NewFolder("damaged");
  std::string bytes = RadiancePictureBytes(Halves(false));
  WriteText(folder + "/cut.hdr", bytes.substr(0, bytes.size() - 20));
  WriteText(folder + "/text.hdr", "no picture at all\n");
  std::vector<Said> said;
  auto window = NewWindow(said);
  for (const char* name : {"cut.hdr", "text.hdr", "absent.hdr"}) {
    said.clear();
    EXPECT_EQ(window->ShowPicture(QString::fromStdString(folder + "/" + name)), nullptr) << name;
    EXPECT_EQ(said.size(), 1u) << name;
  }
  EXPECT_TRUE(window->Viewers().empty());
}

TEST(LumoraRadianceRender, TheSampleHouseRenderedByRadAppearsInTheViewer) {
  std::string why;
  const std::string radiance = RealRadianceFolder(&why);
  if (radiance.empty()) GTEST_SKIP() << "Radiance cannot be had here: " << why;
  const std::string folder = NewFolder("house");
  WriteSampleHouse(folder, radiance, 192, 144);
  std::vector<Said> said;
  auto window = NewWindow(said);
  window->RunArguments({"-rad", radiance, folder + "/hse.rif"});
  ASSERT_TRUE(said.empty()) << said.front().text.toStdString();
  const int id = window->RenderAll();
  ASSERT_GT(id, 0) << (said.empty() ? "" : said.back().text.toStdString());
  const std::optional<RunResult> result = window->Runs().WaitFor(id, 120000);
  ASSERT_TRUE(result.has_value());
  ASSERT_EQ(result->outcome, RunOutcome::kDone) << result->message << "\n" << result->log;
  ASSERT_EQ(window->Viewers().size(), 1u);
  PictureViewer* viewer = window->Viewers()[0];
  EXPECT_EQ(viewer->Picture().width, 192);
  // Fixed stops (near the automatic ones), so the reference does not hang on
  // the automatic exposure.
  viewer->SetStops(-7.0);
  EXPECT_TRUE(olx::testing::MatchesReferencePicture(viewer->Shown(), "tools/radiance/ui/tests/data/lumora_house.png",
                                                    "lumora_house", {0.04, 48, std::nullopt}));
}

TEST(LumoraWindow, TheBatchRunAsksBeforeCommentingOutTheScenesSkies) {
  const std::string folder = NewFolder("batch");
  WriteText(folder + "/room.rif", kRoomRif);
  const std::string scene = "void plastic white\n0\n0\n5 .5 .5 .5 0 0\n!gensky 6 21 12 +s -a 51.5 -o 0 -m 0\n";
  WriteText(folder + "/room.rad", scene);
  const std::string radiance = folder + "/radiance";
  // rad as a stand-in that leaves the views' pictures behind.
  MakeStub(radiance, "rad", "[ \"$1\" = -n ] && exit 0\necho rad ran >> rad.log\nfor v in c1 c2; do echo x > LUM_$v.hdr; done");
  MakeStub(radiance, "gensky", "echo '# sky'");
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->State().radianceFolder = radiance;
  BatchTable table;
  table.rows[0].cells = {"room_001", "6", "21", "12", "+s", "51.5", "0", "0", ""};
  // No (the default): the scene stays as it was and nothing starts.
  EXPECT_EQ(window->RunBatch(table), 0);
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().icon, QMessageBox::Question);
  EXPECT_EQ(ReadText(folder + "/room.rad"), scene);
  EXPECT_FALSE(window->Runs().Busy());
  // Yes: the sky line is commented out and the rows render.
  window->box = [&said](QMessageBox::Icon icon, const QString& caption, const QString& text,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
    said.push_back({icon, caption, text});
    return QMessageBox::Yes;
  };
  const int id = window->RunBatch(table);
  ASSERT_GT(id, 0);
  EXPECT_NE(ReadText(folder + "/room.rad").find("#gensky 6 21 12"), std::string::npos);
  EXPECT_EQ(ReadText(folder + "/room.rad").find("!gensky"), std::string::npos);
  const std::optional<RunResult> result = window->Runs().WaitFor(id, 20000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, RunOutcome::kDone) << result->message << "\n" << result->log;
  EXPECT_TRUE(Exists(folder + "/rad.log"));
  EXPECT_TRUE(Exists(folder + "/room_001_c2.hdr"));
}

TEST(LumoraWindow, TheScenePageTakesDropsScenesNamesAndSavesAsTheUserGivesThem) {
  const std::string folder = NewFolder("scene_page");
  const std::string other = NewFolder("scene_page_other");
  WriteText(folder + "/ROOM.RIF", kRoomRif);
  WriteText(folder + "/notes.txt", kRoomRif);
  std::vector<Said> said;
  // The answer the next question gets (NoButton: its default).
  QMessageBox::StandardButton answer = QMessageBox::NoButton;
  auto window = NewWindow(said);
  window->box = [&](QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                    QMessageBox::StandardButton defaultButton) {
    said.push_back({icon, caption, text});
    return answer == QMessageBox::NoButton ? defaultButton : answer;
  };
  QStringList titles;
  window->chooseSave = [&](const QString& title, const QString&, const QString&, const QString&) {
    titles << title;
    return QString::fromStdString(folder + "/saved.rif");
  };
  window->show();

  // Saving before any file is open asks for a name first.
  window->Save();
  EXPECT_EQ(titles, QStringList{"Save RADIANCE RIF File..."});
  EXPECT_TRUE(Exists(folder + "/saved.rif"));
  EXPECT_EQ(window->windowTitle(), QString::fromStdString("LUMORA - " + folder + "/saved.rif"));

  // Two files dropped at once are refused.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder + "/ROOM.RIF")),
               QUrl::fromLocalFile(QString::fromStdString(folder + "/notes.txt"))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &two, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].icon, QMessageBox::Warning);
  EXPECT_EQ(said[0].caption, "Lumora: Drog&&Drop");
  EXPECT_EQ(said[0].text, "ERROR: Only single files can be drag/dropped - message ignored.");
  EXPECT_EQ(window->State().currentFile, folder + "/saved.rif");

  // A run file named in capitals is read without a question.
  said.clear();
  QMimeData one;
  one.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder + "/ROOM.RIF"))});
  QDragEnterEvent enterOne(QPoint(20, 20), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enterOne);
  QDropEvent dropOne(QPointF(20, 20), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &dropOne);
  EXPECT_TRUE(said.empty());
  EXPECT_EQ(window->State().currentFile, folder + "/ROOM.RIF");
  EXPECT_EQ(window->ViewList()->count(), 2);

  // Another extension asks first: No (the default) reads nothing, Yes reads it.
  const QString notes = QString::fromStdString(folder + "/notes.txt");
  window->DropFiles({notes});
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].icon, QMessageBox::Question);
  EXPECT_EQ(said[0].text, "File does not appear to be a valid RIF file.\nLoad anyway ?");
  EXPECT_EQ(window->State().currentFile, folder + "/ROOM.RIF");
  answer = QMessageBox::Yes;
  window->DropFiles({notes});
  answer = QMessageBox::NoButton;
  EXPECT_EQ(window->State().currentFile, folder + "/notes.txt");

  // Insert adds scenes: a file of the run file's folder by its name, another by its path.
  window->chooseOpen = [&](const QString& title, const QString&, const QString&, bool many) {
    titles << title;
    EXPECT_TRUE(many);
    return QStringList{QString::fromStdString(folder + "/desk.rad"), QString::fromStdString(other + "/lamp.rad")};
  };
  window->SceneList()->setFocus();
  QTest::keyClick(window->SceneList(), Qt::Key_Insert);
  EXPECT_EQ(titles.back(), "Add RADIANCE Scene File...");
  ASSERT_EQ(window->SceneList()->count(), 3);
  EXPECT_EQ(window->SceneList()->item(1)->text(), "desk.rad");
  EXPECT_EQ(window->SceneList()->item(2)->text(), QString::fromStdString(other + "/lamp.rad"));

  // Delete asks; Cancel keeps the scene, OK removes it.
  said.clear();
  window->SceneList()->clearSelection();
  window->SceneList()->item(1)->setSelected(true);
  answer = QMessageBox::Cancel;
  QTest::keyClick(window->SceneList(), Qt::Key_Delete);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].caption, "Lumora: Remove");
  EXPECT_EQ(said[0].text, "Remove selected files ?");
  EXPECT_EQ(window->SceneList()->count(), 3);
  answer = QMessageBox::Ok;
  QTest::keyClick(window->SceneList(), Qt::Key_Delete);
  answer = QMessageBox::NoButton;
  ASSERT_EQ(window->SceneList()->count(), 2);
  EXPECT_EQ(window->SceneList()->item(1)->text(), QString::fromStdString(other + "/lamp.rad"));
  EXPECT_EQ(window->State().scenes.size(), 2u);

  // A typed run name keeps letters and digits only.
  window->NameEdit()->clear();
  QTest::keyClicks(window->NameEdit(), "a b");
  EXPECT_EQ(window->NameEdit()->text(), "a_b");
  EXPECT_EQ(window->State().runName, "a_b");

  // The Render menu offers the interactive render for exactly one chosen
  // view and the selected-views render for one or more.
  QToolButton* render = nullptr;
  for (QToolButton* b : window->findChildren<QToolButton*>())
    if (b->text() == "Render") render = b;
  ASSERT_NE(render, nullptr);
  QMenu* menu = render->menu();
  ASSERT_NE(menu, nullptr);
  auto item = [&](const QString& text) -> QAction* {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  };
  QAction* selected = item("Fully Render &Selected Views");
  QAction* interactive = item("&Interactively Render Selected View");
  ASSERT_NE(selected, nullptr);
  ASSERT_NE(interactive, nullptr);
  struct Case {
    int chosen;
    bool selectedOn, interactiveOn;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
    window->ViewList()->clearSelection();
    for (int i = 0; i < c.chosen; ++i) window->ViewList()->item(i)->setSelected(true);
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(selected->isEnabled(), c.selectedOn) << c.chosen;
    EXPECT_EQ(interactive->isEnabled(), c.interactiveOn) << c.chosen;
  }
  window->NameEdit()->setText("LUM");  // the name the next start reads
  window->close();
}

TEST(LumoraWindow, TheMarkerButtonListsTheChosenScenesLightMarkersAndGivesTheViewsBack) {
  const std::string folder = NewFolder("markers");
  WriteText(folder + "/a.rad", "#LightMarker: lamp1\nvoid plastic m\n0\n0\n5 1 1 1 0 0\n#LightMarker: lamp1\n");
  WriteText(folder + "/b.rad", "#LightMarker: desk\n#LightMarker: !hidden\n#lightmarker: shelf\n#LightMarker: desk\n");
  WriteText(folder + "/two.rif", "scene= a.rad b.rad\nview= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\n");
  WriteText(folder + "/none.rif", "view= c1 -vtv -vp 1 1 1.5 -vd 1 1 0\n");
  std::vector<Said> said;
  auto window = NewWindow(said);
  QPushButton* button = window->MarkersButton();

  // With no scene files the button changes nothing.
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/none.rif")));
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(button->text(), "&List light markers");
  EXPECT_EQ(window->ViewListLabel()->text(), "Camera Views");
  ASSERT_EQ(window->ViewList()->count(), 1);
  EXPECT_EQ(window->ViewList()->item(0)->text(), "c1");

  // Only the chosen scene is read; each marker once, none beginning with "!".
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/two.rif")));
  window->SceneList()->item(1)->setSelected(true);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(button->text(), "&List views");
  EXPECT_EQ(window->ViewListLabel()->text(), "Light Markers to Replace");
  QStringList shown;
  for (int i = 0; i < window->ViewList()->count(); ++i) shown << window->ViewList()->item(i)->text();
  EXPECT_EQ(shown, (QStringList{"desk", "shelf"}));

  // A double click on a marker asks for the light that replaces it.
  QStringList titles;
  window->chooseOpen = [&](const QString& title, const QString&, const QString&, bool) {
    titles << title;
    return QStringList();  // cancelled: that marker is passed over
  };
  window->ViewList()->clearSelection();
  window->ViewList()->item(0)->setSelected(true);
  Q_EMIT window->ViewList()->itemDoubleClicked(window->ViewList()->item(0));
  EXPECT_EQ(titles, QStringList{"Select Light Data to Replace Marker..."});
  EXPECT_FALSE(window->Runs().Busy());

  // No scene selected: every scene is read.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(window->ViewListLabel()->text(), "Camera Views");
  window->SceneList()->clearSelection();
  QTest::mouseClick(button, Qt::LeftButton);
  shown.clear();
  for (int i = 0; i < window->ViewList()->count(); ++i) shown << window->ViewList()->item(i)->text();
  EXPECT_EQ(shown, (QStringList{"lamp1", "desk", "shelf"}));

  // Pressed again, the views are back.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(button->text(), "&List light markers");
  EXPECT_EQ(window->ViewListLabel()->text(), "Camera Views");
  ASSERT_EQ(window->ViewList()->count(), 1);
  EXPECT_EQ(window->ViewList()->item(0)->text(), "c1");
  EXPECT_TRUE(said.empty());
}

TEST(LumoraWindow, TheConversionPageCollectsPicturesAndItsTypeChoosesTheScaleShown) {
  std::vector<Said> said;
  QMessageBox::StandardButton answer = QMessageBox::NoButton;
  auto window = NewWindow(said);
  window->box = [&](QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                    QMessageBox::StandardButton defaultButton) {
    said.push_back({icon, caption, text});
    return answer == QMessageBox::NoButton ? defaultButton : answer;
  };
  QStringList titles;
  window->chooseOpen = [&](const QString& title, const QString&, const QString&, bool many) {
    titles << title;
    EXPECT_TRUE(many);
    return QStringList{"/pictures/room.pic", "/pictures/plan.bmp"};
  };
  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* view = nullptr;
  for (QPushButton* b : window->findChildren<QPushButton*>()) {
    if (b->text() == "Add...") add = b;
    if (b->text() == "Remove...") remove = b;
    if (b->text() == "View...") view = b;
  }
  ASSERT_TRUE(add && remove && view);
  QMenu* menu = window->PictureMenu();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  for (QAction* a : menu->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{"&Add...", "&Remove...", "&View..."}));

  // Add (the button or the list's menu) appends the chosen pictures by path.
  menu->actions()[0]->trigger();
  EXPECT_EQ(titles, QStringList{"Add Image File(s)..."});
  ASSERT_EQ(window->PictureList()->count(), 2);
  EXPECT_EQ(window->PictureList()->item(1)->text(), "/pictures/plan.bmp");
  // Remove and View follow the selection, in the buttons and the menu alike.
  Q_EMIT menu->aboutToShow();
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_FALSE(view->isEnabled());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());
  window->PictureList()->item(0)->setSelected(true);
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_TRUE(view->isEnabled());
  EXPECT_TRUE(menu->actions()[1]->isEnabled());
  EXPECT_TRUE(menu->actions()[2]->isEnabled());
  // Remove asks first.
  answer = QMessageBox::Cancel;
  menu->actions()[1]->trigger();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].caption, "Lumora: Remove");
  EXPECT_EQ(said[0].text, "Remove selected files from list ?");
  EXPECT_EQ(window->PictureList()->count(), 2);
  answer = QMessageBox::Ok;
  menu->actions()[1]->trigger();
  ASSERT_EQ(window->PictureList()->count(), 1);
  EXPECT_EQ(window->PictureList()->item(0)->text(), "/pictures/plan.bmp");

  // The type decides which scale is shown, under which label, and whether
  // the divisions are; typing a scale here leaves the remembered scales.
  QComboBox* type = window->ConversionTypeBox();
  struct Case {
    const char* type;
    const char* label;  // "" no scale shown
    bool divisions;
  };
  answer = QMessageBox::NoButton;
  for (const Case& c : {Case{"Normal Image", "", false}, Case{"Contour Lines", "Scale (cd/m\u00b2):", true},
                        Case{"False Color", "Scale (cd/m\u00b2):", true}, Case{"Human Sensitivity", "", false},
                        Case{"Set Exposure", "Exposure:", false}, Case{"Custom", "Multiplier:", false}}) {
    SCOPED_TRACE(c.type);
    type->setCurrentIndex(type->findText(c.type));
    EXPECT_EQ(type->currentText(), c.type);
    EXPECT_EQ(!window->ConversionScaleEdit()->isHidden(), *c.label != '\0');
    if (*c.label) {
      EXPECT_EQ(window->ConversionScaleLabel()->text(), QString::fromUtf8(c.label));
    }
    EXPECT_EQ(!window->ConversionDivisionsEdit()->isHidden(), c.divisions);
  }
  type->setCurrentIndex(type->findText("Set Exposure"));
  const auto kept = window->State().falsecolourScales;
  window->ConversionScaleEdit()->clear();
  QTest::keyClicks(window->ConversionScaleEdit(), "4");
  EXPECT_EQ(window->State().falsecolourScales, kept);
  // Daylight factors of a luminance run: asked; Cancel goes back to the
  // normal image, OK turns the main page to illuminance.
  said.clear();
  answer = QMessageBox::Cancel;
  type->setCurrentIndex(type->findText("Daylight Factor"));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].caption, "Lumora: Warning");
  EXPECT_EQ(type->currentText(), "Normal Image");
  EXPECT_EQ(window->ImageBox()->currentIndex(), 0);
  answer = QMessageBox::Ok;
  type->setCurrentIndex(type->findText("Daylight Factor"));
  EXPECT_EQ(type->currentText(), "Daylight Factor");
  EXPECT_EQ(window->ImageBox()->currentIndex(), 1);
  EXPECT_EQ(window->ConversionScaleLabel()->text(), "Scale (%DF):");
  EXPECT_FALSE(window->ConversionDivisionsEdit()->isHidden());
}

TEST(LumoraWindow, TheViewKeysTheViewEditorAndTheBatchTableAsTheUserWorksThem) {
  const std::string folder = NewFolder("views");
  WriteText(folder + "/sky.rad", "!gensky 12 21 12.00 +s -a -33.9 -o -151.2 -m -150 | xform -rz 15\n");
  WriteText(folder + "/room.rif", "scene= sky.rad\n");
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  QListWidget* views = window->ViewList();
  ASSERT_EQ(views->count(), 0);

  // Insert adds c1 with the default view, then copies of the last view.
  views->setFocus();
  for (int i = 0; i < 5; ++i) QTest::keyClick(views, Qt::Key_Insert);
  ASSERT_EQ(views->count(), 5);
  const std::vector<std::string> definitions = window->State().views;
  EXPECT_EQ(definitions[0], "c1 -vtv -vp 0.0 0.0 0.0 -vd 1.0 0.0 0.0 -vu 0 0 1 -vh 64 -vv 48 -vs 0 -vl 0");
  EXPECT_EQ(definitions[1], "c2 -vtv -vp 0.0 0.0 0.0 -vd 1.0 0.0 0.0 -vu 0 0 1 -vh 64 -vv 48 -vs 0 -vl 0");
  // Delete removes the chosen views without a question.
  views->clearSelection();
  views->item(1)->setSelected(true);
  views->item(3)->setSelected(true);
  QTest::keyClick(views, Qt::Key_Delete);
  QStringList names;
  for (int i = 0; i < views->count(); ++i) names << views->item(i)->text();
  EXPECT_EQ(names, (QStringList{"c1", "c3", "c5"}));
  EXPECT_EQ(window->State().views.size(), 3u);
  EXPECT_TRUE(said.empty());

  // A double click opens the editor on that view; a clipping distance that
  // is no number is said and the editor stays; OK writes whole angles and
  // only the options the editor knows.
  QStringList captions;
  window->showDialog = [&](QDialog& dialog) {
    auto* editor = dynamic_cast<ViewEditor*>(&dialog);
    EXPECT_NE(editor, nullptr);
    if (!editor) return int(QDialog::Rejected);
    captions << editor->windowTitle();
    editor->TypeBox()->setCurrentIndex(editor->TypeBox()->findText("Cylindrical"));
    EXPECT_EQ(editor->AnglesGroup()->title(), " View Angles ");
    editor->Field(9)->setText("45.7");
    editor->Field(11)->setText("near");
    QPushButton* ok = editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    ok->click();
    EXPECT_EQ(editor->result(), int(QDialog::Rejected));
    editor->Field(11)->setText("0.0");
    ok->click();
    return editor->result();
  };
  views->clearSelection();
  views->setCurrentRow(1);
  Q_EMIT views->itemDoubleClicked(views->item(1));
  EXPECT_EQ(captions, QStringList{"Edit Camera View - c3"});
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].caption, "Lumora: Edit View");
  const std::string edited = window->State().views[1];
  EXPECT_EQ(edited.rfind("c3 -vtc -vp ", 0), 0u) << edited;
  EXPECT_NE(edited.find(" -vh 46"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("-vo"), std::string::npos) << edited;
  EXPECT_EQ(edited.find("-vs"), std::string::npos) << edited;

  window->NameEdit()->setText("LUM");
  // The batch table opens on the scene's sky; Add copies the row above
  // under the next directory; Delete is offered from two rows on.
  window->showDialog = [&](QDialog& dialog) {
    auto* batch = dynamic_cast<BatchDialog*>(&dialog);
    EXPECT_NE(batch, nullptr);
    if (!batch) return int(QDialog::Rejected);
    EXPECT_EQ(batch->windowTitle(), "Run Batch Job");
    QTableWidget* grid = batch->Grid();
    auto cells = [&](int row) {
      QStringList texts;
      for (int c = 0; c < grid->columnCount(); ++c) texts << (grid->item(row, c) ? grid->item(row, c)->text() : "");
      return texts;
    };
    EXPECT_EQ(cells(0), (QStringList{"1.", "LUM_001", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", "15"}));
    EXPECT_FALSE(batch->DeleteButton()->isEnabled());
    batch->AddRow();
    batch->AddRow();
    EXPECT_EQ(cells(2), (QStringList{"3.", "LUM_003", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", "15"}));
    EXPECT_TRUE(batch->DeleteButton()->isEnabled());
    batch->SetSky(2, 4);
    grid->setCurrentCell(1, 1);
    batch->DeleteButton()->click();
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(cells(1), (QStringList{"2.", "LUM_003", "12", "21", "12.00", "-c", "-33.9", "-151.2", "-150", "15"}));
    return int(QDialog::Accepted);
  };
  window->BatchRender();
}

TEST(LumoraWindow, AFirstStartWithoutRadianceOffersTheSettingsAndOkKeepsThem) {
  const std::string folder = NewFolder("first_start");
  MakeStub(folder + "/radiance", "rad", "exit 0");
  std::vector<Said> said;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  auto window = NewWindow(said);
  window->box = [&](QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons,
                    QMessageBox::StandardButton) {
    said.push_back({icon, caption, text});
    return answer;
  };
  window->RunArguments({"-rad", folder + "/nowhere"});
  // Cancel: no settings, still not set up.
  int shown = 0;
  window->showDialog = [&](QDialog&) {
    ++shown;
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(window->CheckRadianceSetUp());
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].icon, QMessageBox::Warning);
  EXPECT_EQ(said[0].caption, "Lumora: RADIANCE Setup");
  EXPECT_EQ(said[0].text,
            "RADIANCE does not appear to have been set up\non this machine or for your account.\n\nWould you like to "
            "set it up now ?");
  EXPECT_EQ(shown, 0);

  // OK opens the settings; Cancel there keeps what was typed out of the state.
  answer = QMessageBox::Ok;
  window->showDialog = [&](QDialog& dialog) {
    auto* settings = dynamic_cast<SettingsDialog*>(&dialog);
    EXPECT_NE(settings, nullptr);
    if (!settings) return int(QDialog::Rejected);
    settings->RadianceFolderEdit()->setText(QString::fromStdString(folder + "/radiance/"));
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(window->CheckRadianceSetUp());
  EXPECT_EQ(window->State().radianceFolder, folder + "/nowhere");

  // OK there keeps the folder (without its last slash) and the switches.
  QStringList checks;
  window->showDialog = [&](QDialog& dialog) {
    auto* settings = dynamic_cast<SettingsDialog*>(&dialog);
    EXPECT_NE(settings, nullptr);
    if (!settings) return int(QDialog::Rejected);
    EXPECT_EQ(settings->windowTitle(), "LUMORA: System Settings");
    EXPECT_TRUE(settings->FolderReport().startsWith("No Radiance programs in"));
    settings->RadianceFolderEdit()->setText(QString::fromStdString(folder + "/radiance/"));
    EXPECT_TRUE(settings->FolderReport().startsWith("Radiance found: rad, ")) << settings->FolderReport().toStdString();
    for (QCheckBox* box : settings->findChildren<QCheckBox*>()) {
      checks << box->text();
      if (box->text() == "Quiet batch file execution.") box->setChecked(false);
      if (box->text() == "Clean up batch files after execution.") box->setChecked(true);
    }
    settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return settings->result();
  };
  EXPECT_TRUE(window->CheckRadianceSetUp());
  EXPECT_EQ(checks, (QStringList{"Quiet batch file execution.", "Clean up batch files after execution.",
                                 "Pause on completion."}));
  const ToolState& state = window->State();
  EXPECT_EQ(state.radianceFolder, folder + "/radiance");
  EXPECT_EQ(state.quietBatch, 0);
  EXPECT_EQ(state.cleanUpBatch, 1);
  // Set up now: no question at the next check.
  said.clear();
  EXPECT_TRUE(window->CheckRadianceSetUp());
  EXPECT_TRUE(said.empty());
}

// A Lumora started by the main program's Radiance export (or by hand) on a
// machine where Radiance is already known, to the main program or on the
// PATH, asks no set-up question and runs with that Radiance.
TEST(LumoraWindow, AFirstStartTakesARadianceTheSuiteAlreadyKnowsWithoutAsking) {
  const std::string folder = NewFolder("known_radiance");
  MakeStub(folder + "/main", "rad", "exit 0");
  MakeStub(folder + "/path", "rad", "exit 0");
  const QByteArray path = qgetenv("PATH");
  struct Case {
    const char* what;
    std::string mainProgramFolder, pathFolder, expected;
  } cases[] = {
      {"the main program's folder", folder + "/main/", "", folder + "/main"},
      {"a rad on the PATH", "", folder + "/path/bin", folder + "/path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteSetting(orielux_settings::kRadianceFolder, c.mainProgramFolder));
    qputenv("PATH", QByteArray::fromStdString(c.pathFolder.empty() ? "/nonexistent" : c.pathFolder) + ":" + path);
    std::vector<Said> said;
    auto window = NewWindow(said);
    window->RunArguments({"-rad", folder + "/nowhere"});
    EXPECT_TRUE(window->CheckRadianceSetUp());
    EXPECT_TRUE(said.empty()) << said.front().text.toStdString();
    EXPECT_EQ(window->State().radianceFolder, c.expected);
  }
  qputenv("PATH", path);
  WriteSetting(orielux_settings::kRadianceFolder, "");
}

// The pages scroll rather than hold the window taller than a small screen:
// a stored place of the default height is kept, while a first start (here
// with Ctrl held, which skips the stored place) opens tall enough to show
// the pages whole where the screen allows.
TEST(LumoraWindow, TheWindowTakesAStoredHeightAndAFirstStartShowsThePagesWhole) {
  ASSERT_TRUE(WriteSetting(lumora_settings::kWindow, "10 10 760 560"));
  for (bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored place" : "first start");
    LumoraWindow window(stored ? Qt::NoModifier : Qt::ControlModifier);
    window.box = [](QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                    QMessageBox::StandardButton defaultButton) { return defaultButton; };
    QSignalSpy painted(&window, &LumoraWindow::firstPainted);
    window.show();
    ASSERT_TRUE(painted.count() > 0 || painted.wait(2000));
    QTest::qWait(50);
    EXPECT_LE(window.minimumSizeHint().height(), 560);
    if (stored) {
      EXPECT_EQ(window.height(), 560);
    } else {
      auto* area = qobject_cast<QScrollArea*>(window.findChild<QTabWidget*>()->currentWidget());
      ASSERT_TRUE(area);
      EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << window.height() << " high";
    }
  }
}

// A view whose definition names no up vector and no angles (as a run file
// written by hand often has) opens in the editor with Radiance's own
// defaults there, and OK keeps the view as Radiance rendered it.
TEST(LumoraWindow, TheViewEditorTakesAViewWithoutUpOrAnglesAndOkKeepsIt) {
  const std::string folder = NewFolder("bare_view");
  WriteText(folder + "/room.rif", "scene= room.rad\nview= c1 -vtv -vp 2 0.2 1.5 -vd 0 1 -0.2\n");
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->showDialog = [&](QDialog& dialog) {
    auto* editor = dynamic_cast<ViewEditor*>(&dialog);
    if (!editor) return int(QDialog::Rejected);
    editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    return editor->result();
  };
  QListWidget* views = window->ViewList();
  views->setCurrentRow(0);
  Q_EMIT views->itemDoubleClicked(views->item(0));
  EXPECT_TRUE(said.empty()) << said.front().text.toStdString();
  EXPECT_EQ(window->State().views[0],
            "c1 -vtv -vp 2.000 0.200 1.500 -vd 0.000 1.000 -0.200 -vu 0.000 0.000 1.000 -vh 45 -vv 45");
}

// Each view renders to a picture named after it: after deletions, Insert
// gives the new view a name no other view in the list has.
TEST(LumoraWindow, InsertAfterDeletionsNeverRepeatsAViewsName) {
  const std::string folder = NewFolder("view_names");
  WriteText(folder + "/room.rif", "scene= room.rad\n");
  std::vector<Said> said;
  auto window = NewWindow(said);
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  QListWidget* views = window->ViewList();
  views->setFocus();
  for (int i = 0; i < 3; ++i) QTest::keyClick(views, Qt::Key_Insert);
  views->clearSelection();
  views->item(1)->setSelected(true);  // c2
  QTest::keyClick(views, Qt::Key_Delete);
  QTest::keyClick(views, Qt::Key_Insert);
  QStringList names;
  for (int i = 0; i < views->count(); ++i) names << views->item(i)->text();
  EXPECT_EQ(names, (QStringList{"c1", "c3", "c4"}));
  ASSERT_EQ(window->State().views.size(), 3u);
  EXPECT_EQ(window->State().views[2].rfind("c4 -vtv ", 0), 0u) << window->State().views[2];
}

// Daylight factors scale the picture by 179 / sky illuminance x 100. A tool
// that was never told the sky's illuminance asks for it before the image
// conversion page or the batch table makes daylight factors, as the Render
// menu does, instead of handing falsecolor a multiplier of infinity.
TEST(LumoraWindow, DaylightFactorsWithoutASkyIlluminanceAskForItFirst) {
  const std::string folder = NewFolder("daylight");
  WriteText(folder + "/room.rif", kRoomRif);
  WriteText(folder + "/room.rad", "void plastic white\n0\n0\n5 .5 .5 .5 0 0\n");
  WriteText(folder + "/room.pic", "#?RADIANCE\n");
  const std::string radiance = folder + "/radiance";
  MakeStub(radiance, "falsecolor", "echo \"$@\" >> '" + folder + "/falsecolor.args'; echo x");
  MakeStub(radiance, "rad", "[ \"$1\" = -n ] && exit 0\nfor v in c1 c2; do echo x > LUM_$v.hdr; done");
  MakeStub(radiance, "gensky", "echo '# sky'");
  std::vector<Said> said;
  auto window = NewWindow(said);
  window->box = [&said](QMessageBox::Icon icon, const QString& caption, const QString& text,
                        QMessageBox::StandardButtons, QMessageBox::StandardButton) {
    said.push_back({icon, caption, text});
    return QMessageBox::Ok;
  };
  QStringList prompts;
  QString typed;
  window->input = [&](const QString& caption, const QString& prompt, const QString&) -> std::optional<QString> {
    prompts << caption + ": " + prompt;
    return typed;
  };
  ASSERT_TRUE(window->ReadRif(QString::fromStdString(folder + "/room.rif")));
  window->State().radianceFolder = radiance;
  ASSERT_LT(window->State().skyIlluminance, 0.01f);
  const QString asked = "Daylight Factor: Enter horizontal illuminance of unobstructed sky (Lux):";
  const auto run = [&](int id) {
    if (id <= 0) return;
    const std::optional<RunResult> result = window->Runs().WaitFor(id, 20000);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, RunOutcome::kDone) << result->message << "\n" << result->log;
  };

  // The conversion page, as a user works it.
  window->AddPictures({QString::fromStdString(folder + "/room.pic")});
  window->ConversionTypeBox()->setCurrentIndex(window->ConversionTypeBox()->findText("Daylight Factor"));
  ASSERT_EQ(window->ConversionTypeBox()->currentText(), "Daylight Factor");
  QPushButton* go = nullptr;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == "Perform Image Conversion >>") go = b;
  ASSERT_NE(go, nullptr);
  // Nothing usable typed: the tool's own error, and nothing runs.
  typed = "0";
  said.clear();
  go->click();
  EXPECT_EQ(prompts, QStringList{asked});
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().caption, "Lumora: Daylight Factor Error");
  EXPECT_FALSE(window->Runs().Busy());
  EXPECT_FALSE(Exists(folder + "/falsecolor.args"));
  // 10,000 lux typed: 179 / 10000 x 100 = 1.79.
  prompts.clear();
  window->State().skyIlluminance = 0.0f;
  typed = "10000";
  go->click();
  EXPECT_EQ(prompts, QStringList{asked});
  EXPECT_EQ(window->State().skyIlluminance, 10000.0f);
  ASSERT_EVENTUALLY_WITHIN(Exists(folder + "/falsecolor.args") && !window->Runs().Busy(), 20000);
  std::string args = ReadText(folder + "/falsecolor.args");
  EXPECT_NE(args.find("-m 1.790000"), std::string::npos) << args;
  EXPECT_EQ(args.find("inf"), std::string::npos) << args;
  // Once known, it is used without asking again.
  prompts.clear();
  go->click();
  EXPECT_TRUE(prompts.isEmpty());
  ASSERT_EVENTUALLY_WITHIN(!window->Runs().Busy(), 20000);

  // The batch table with daylight factors after the main page.
  QFile::remove(QString::fromStdString(folder + "/falsecolor.args"));
  window->State().skyIlluminance = 0.0f;
  window->PostBox()->setCurrentIndex(window->PostBox()->findText("Daylight Factor"));
  ASSERT_EQ(window->State().postType, kDaylightFactor);
  BatchTable table;
  table.rows[0].cells = {"room_001", "6", "21", "12", "+s", "51.5", "0", "0", ""};
  typed = "5000";
  run(window->RunBatch(table));
  EXPECT_EQ(prompts, QStringList{asked});
  ASSERT_TRUE(Exists(folder + "/falsecolor.args"));
  args = ReadText(folder + "/falsecolor.args");
  // 179 / 5000 x 100 = 3.58.
  EXPECT_NE(args.find("-m 3.580000"), std::string::npos) << args;
  EXPECT_EQ(args.find("inf"), std::string::npos) << args;
}
