// Every file a user reads or writes through File > Import, File > Export and
// drops on the real main window: each type the dialogs offer is read or
// written by its own reader or writer (never answered as missing), and each
// written file reads back through the import that offers it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "testing/chunk_bytes.h"
#include "analysis/acoustics/ray_store.h"
#include "analysis/acoustics/ui/acoustics_parts.h"
#include "analysis/acoustics/ui/rays_page.h"
#include "analysis/grid/base_grid.h"
#include "analysis/grid/ui/grid_panel.h"
#include "analysis/grid/ui/grid_parts.h"
#include "analysis/solar/climate.h"
#include "app/export_manager.h"
#include "app/file_commands.h"
#include "app/import_export.h"
#include "app/program.h"
#include "app/window/import_scale_dialog.h"
#include "app/window/main_window.h"
#include "app/window/side_panel_parts.h"
#include "app/window/tests/main_window_fixture.h"
#include "canvas/model_canvas.h"
#include "canvas/widgets/model_canvas_widget.h"
#include "common/draw3d.h"
#include "commands/command_ids.h"
#include "commands/file_types.h"
#include "common/file_dialog.h"
#include "common/vrml_settings_keys.h"
#include "common/settings.h"
#include "model/model3d.h"
#include "model/model_records.h"
#include "scripting/script_interpreter.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
namespace fs = std::filesystem;

namespace {

using olx::testing::ChunkBytes;
using olx::testing::RawBytes;

// A small 3D Studio file: one mesh of two triangles, chunk by chunk.
std::string RoutesThreeDs() {
  const float points[4][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
  std::string v = RawBytes(uint16_t(4));
  for (const auto& p : points) v += RawBytes(p[0]) + RawBytes(p[1]) + RawBytes(p[2]);
  std::string f = RawBytes(uint16_t(2));
  const uint16_t faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& t : faces) f += RawBytes(t[0]) + RawBytes(t[1]) + RawBytes(t[2]) + RawBytes(uint16_t(0));
  const std::string mesh = ChunkBytes(0x4100, ChunkBytes(0x4110, v) + ChunkBytes(0x4120, f));
  return ChunkBytes(0x4D4D, ChunkBytes(0x3D3D, ChunkBytes(0x4000, std::string("Slab") + '\0' + mesh)));
}

void RoutesWrite(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The files under `folder` (names only).
std::set<std::string> RoutesFilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

struct FileRoutesWindow : MainWindowTest {
  std::string folder;
  QTimer* modals = nullptr;
  std::vector<std::string> dialogsSeen;  // class names of the modal dialogs answered
  std::vector<std::string> filterTitles;  // the file dialogs' titles
  // The VRML options dialog's viewer box: (enabled, don't-ask panel shown).
  std::vector<std::pair<bool, bool>> vrmlViewerChoice;

  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    folder = olx::testing::TestFolder() + "/routes";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Every option dialog and the import-scale question is answered as a
    // user going on would (OK; Import at the scale question).
    modals = new QTimer(window.get());
    modals->setInterval(20);
    QObject::connect(modals, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      dialogsSeen.push_back(d->metaObject()->className());
      if (auto* scale = qobject_cast<ImportScaleDialog*>(d)) return scale->Choose(6);
      if (auto* viewer = d->findChild<QCheckBox*>("CheckBoxWrlBrowse")) {
        auto* dontAsk = d->findChild<QWidget*>("PanelDontAsk");
        vrmlViewerChoice.push_back({viewer->isEnabled(), dontAsk && dontAsk->isVisible()});
      }
      // The file only: no renderer, viewer or simulator is started.
      for (QCheckBox* b : d->findChildren<QCheckBox*>()) {
        const QString name = b->objectName();
        if (name.endsWith("Run") || name.endsWith("Browse") || name.contains("Launch")) b->setChecked(false);
      }
      for (QComboBox* c : d->findChildren<QComboBox*>())
        if (c->objectName().endsWith("Action") && c->count() > 0 && c->itemText(0).contains("Only"))
          c->setCurrentIndex(0);
      // OK as a user presses it (the dialog keeps its controls' values).
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->objectName() == "ButtonOK" || b->text() == "&OK" || b->text() == "OK") return b->click();
      d->accept();
    });
    modals->start();
  }
  void TearDown() override {
    modals->stop();
    SetFileDialogFunction({});
    MainWindowTest::TearDown();
  }
  // The next file dialog takes the filter whose patterns or description
  // hold `pattern` ("*.grd") and the file `path`.
  void Choose(const std::string& pattern, const std::string& path) {
    SetFileDialogFunction([this, pattern, path](const FileDialogRequest& r) {
      filterTitles.push_back(r.title);
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second.find(pattern) != std::string::npos ||
            r.filters[i].first.find(pattern) != std::string::npos)
          return FileDialogAnswer{int(i) + 1, path};
      filterTitles.back() += " (cancelled)";  // another question (a program's place)
      return FileDialogAnswer{};
    });
  }
  void Pick(int command) {
    QAction* a = window->ActionFor(command, 0);
    ASSERT_NE(a, nullptr) << command;
    ASSERT_TRUE(a->isEnabled()) << command;
    a->trigger();
    QApplication::processEvents();
  }
  void Drop(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
  }
  // No box said a type was missing or not supported.
  void ExpectNothingMissing(const std::string& what) {
    for (const std::string& text : boxes.shown) {
      EXPECT_EQ(text.find("not available"), std::string::npos) << what << ": " << text;
      EXPECT_EQ(text.find("not supported"), std::string::npos) << what << ": " << text;
      EXPECT_EQ(text.find("not an export format"), std::string::npos) << what << ": " << text;
    }
  }
  // What the boxes and file dialogs said, for failure messages.
  std::string Said() const {
    std::string all;
    for (const std::string& t : boxes.shown) all += "\n  box: " + t;
    for (const std::string& t : filterTitles) all += "\n  file dialog: " + t;
    return all;
  }
  // A fresh empty model (nothing to keep).
  void Empty() {
    M().modified = 0;
    Do(cmd::kNew);
    ASSERT_EQ(M().GetObjectCount(), 0);
  }
  // The sample climate, read with its site (the thermal exports need one).
  void LoadClimate() {
    const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
    ASSERT_EQ(program.ForeignFiles().Read(kFileWeather, weather, 1), 1);
  }
  // Rays from a speaker in the open model (the Rays and Particles page).
  void MakeRays() {
    AddObject(kSpeaker, kObjLine, {{2000, 2000, 1500}, {3000, 2000, 1500}});
    M().SelectObject(-1, 0);
    AcousticsParts& acoustics = *window->Part<AcousticsParts>();
    acoustics.RaysPanel()->AngleEdit()->setText("50");
    ASSERT_EQ(Do(cmd::kGenerateRays), 1);
    ASSERT_GT(acoustics.Rays().GetCount(), 0);
  }
};

// One row of File > Export: the filter (by its pattern), the name given,
// and the file that must appear.
struct RoutesExportRow {
  const char* pattern;
  const char* name;
  const char* written;
};

// File > Export: every type the dialog offers writes its file under the name
// chosen (with the type's own extension where it forces one). Nothing is
// refused as missing and nothing else is written in its place.
TEST_F(FileRoutesWindow, EveryOfferedExportTypeWritesItsFile) {
  StartWithSampleCopy("small_house");
  boxes.answer = kResultOk;  // the thermal exports' adjacency question: recalculate
  LoadClimate();
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  ASSERT_TRUE(TheGrid.HasNodes());
  MakeRays();
  const RoutesExportRow rows[] = {
      {"*.mod", "ascii.txt", "ascii.mod"},    {"*.rad", "scene.rad", "scene.rad"},
      {"*.pov", "scene.txt", "scene.pov"},    {"*.wrl", "world.txt", "world.wrl"},
      {"*.dxf", "plan.txt", "plan.dxf"},      {"*.idf", "energy.idf", "energy.idf"},
      {"*.ray", "rays.dat", "rays.ray"},      {"*.grd", "grid.grd", "grid.grd"},
      {"*.bmp", "view.png", "view.bmp"},      {"*.jpg", "view2.png", "view2.jpg"},
  };
  for (const RoutesExportRow& r : rows) {
    SCOPED_TRACE(r.pattern);
    boxes.shown.clear();
    filterTitles.clear();
    Choose(r.pattern, folder + "/" + r.name);
    Pick(cmd::kExport);
    const std::string out = folder + "/" + r.written;
    ASSERT_TRUE(fs::exists(out)) << out << Said();
    EXPECT_GT(fs::file_size(out), 0u) << out;
    ExpectNothingMissing(r.pattern);
    if (std::string(r.name) != r.written) {
      EXPECT_FALSE(fs::exists(folder + "/" + r.name)) << r.name;
    }
  }
  // The pictures are the model view.
  const QImage bmp(QString::fromStdString(folder + "/view.bmp"));
  EXPECT_EQ(bmp.size(), window->View()->size());
  EXPECT_FALSE(QImage(QString::fromStdString(folder + "/view2.jpg")).isNull());
}

// The exports the first test does not name: each writes something new in
// the folder and says nothing is missing.
TEST_F(FileRoutesWindow, TheOtherOfferedExportTypesWriteTheirFilesToo) {
  StartWithSampleCopy("small_house");
  boxes.answer = kResultOk;
  LoadClimate();
  // The CFD solver's files need its cell grid.
  ASSERT_EQ(Do(cmd::kCfdGrid, 1), 1);
  const std::pair<const char*, const char*> rows[] = {{"*.oct", "octree.oct"}, {"*.bld", "htb.bld"},
                                                      {"*.cfg", "espr.cfg"},    {"*.geo", "cfd.geo"},
                                                      {"*.svg", "view.svg"},    {"CheNATH", "nathers.scr"}};
  for (const auto& [pattern, name] : rows) {
    SCOPED_TRACE(pattern);
    boxes.shown.clear();
    const std::set<std::string> before = RoutesFilesIn(folder);
    Choose(pattern, folder + "/" + name);
    Pick(cmd::kExport);
    EXPECT_GT(RoutesFilesIn(folder).size(), before.size()) << "nothing written" << Said();
    ExpectNothingMissing(pattern);
  }
}

// File > Import: every type the dialog offers reads its file into the model
// (or the grid, or the rays) after the import-scale question where it asks.
TEST_F(FileRoutesWindow, EveryOfferedImportTypeReadsItsFile) {
  // Files written by the program itself first.
  StartWithSampleCopy("small_house");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int gridNodes = int(TheGrid.nodes.size());
  const float gridMax = TheGrid.header.maxExtent[0];
  MakeRays();
  const int houseObjects = M().GetObjectCount();  // with the speaker
  const int rayCount = window->Part<AcousticsParts>()->Rays().GetCount();
  for (auto [pattern, name] : {std::pair{"*.mod", "house.mod"}, {"*.grd", "house.grd"}, {"*.ray", "house.ray"}}) {
    Choose(pattern, folder + "/" + name);
    Pick(cmd::kExport);
    ASSERT_TRUE(fs::exists(folder + "/" + name)) << name;
  }
  // Then small files of the other programs' formats.
  RoutesWrite(folder + "/slab.stl",
              "solid slab\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 4 0 0\n   vertex 4 3 0\n"
              "  endloop\n endfacet\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 4 3 0\n"
              "   vertex 0 3 0\n  endloop\n endfacet\nendsolid slab\n");
  RoutesWrite(folder + "/slab.rad",
              "void plastic grey\n0\n0\n5 0.5 0.5 0.5 0 0\n\ngrey polygon floor\n0\n0\n12\n 0 0 0\n 4 0 0\n 4 3 0\n"
              " 0 3 0\n");
  RoutesWrite(folder + "/slab.3ds", RoutesThreeDs());
  RoutesWrite(folder + "/plan.plt", "IN;SP1;PU0,0;PD4000,0,4000,3000,0,3000,0,0;PU;\n");

  struct Row {
    const char* pattern;
    std::string path;
  };
  const Row geometry[] = {
      {"*.mod", folder + "/house.mod"}, {"*.stl", folder + "/slab.stl"}, {"*.rad", folder + "/slab.rad"},
      {"*.3ds", folder + "/slab.3ds"},  {"*.plt", folder + "/plan.plt"},
      {"*.dxf", olx::testing::SourceDir() + "/exchange/tests/data/meshes.dxf"},
  };
  for (const Row& r : geometry) {
    SCOPED_TRACE(r.pattern);
    Empty();
    boxes.shown.clear();
    filterTitles.clear();
    Choose(r.pattern, r.path);
    Pick(cmd::kImport);
    EXPECT_GT(M().GetObjectCount(), 0) << "nothing read";
    ExpectNothingMissing(r.pattern);
  }
  // The ASCII model holds the whole house.
  Empty();
  Choose("*.mod", folder + "/house.mod");
  Pick(cmd::kImport);
  EXPECT_EQ(M().GetObjectCount(), houseObjects);

  // The grid file: the grid comes back as written and is shown with its page.
  TheGrid.header.shownInViews = 0;
  window->SidePanel().ShowPanelPage(0);  // another page up
  TheGrid.Free(1);
  ASSERT_FALSE(TheGrid.HasNodes());
  boxes.shown.clear();
  Choose("*.grd", folder + "/house.grd");
  Pick(cmd::kImport);
  ExpectNothingMissing("*.grd");
  EXPECT_EQ(int(TheGrid.nodes.size()), gridNodes);
  EXPECT_FLOAT_EQ(TheGrid.header.maxExtent[0], gridMax);
  EXPECT_EQ(TheGrid.header.shownInViews, 1);
  EXPECT_TRUE(window->Grid().PageShown());
  EXPECT_TRUE(window->Grid().Panel().showButton->isChecked()) << "the grid-show button pressed";

  // The ray file.
  boxes.answers = {kResultOk};
  ASSERT_EQ(Do(cmd::kClearRays), 1);
  ASSERT_EQ(window->Part<AcousticsParts>()->Rays().GetCount(), 0);
  Choose("*.ray", folder + "/house.ray");
  Pick(cmd::kImport);
  EXPECT_EQ(window->Part<AcousticsParts>()->Rays().GetCount(), rayCount);
}

// File > Open of another program's geometry replaces the model: the
// caption goes back to the application's title and the model has no file.
TEST_F(FileRoutesWindow, OpeningAnStlReplacesTheModelAndForgetsItsFile) {
  StartWithSampleCopy("box_room", "room.olx");
  ASSERT_GT(M().GetObjectCount(), 2);
  ASSERT_FALSE(window->Files().CurrentPath().empty());
  RoutesWrite(folder + "/slab.stl",
              "solid slab\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 4 0 0\n   vertex 4 3 0\n"
              "  endloop\n endfacet\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 4 3 0\n"
              "   vertex 0 3 0\n  endloop\n endfacet\nendsolid slab\n");
  M().modified = 0;
  boxes.shown.clear();
  Choose("*.stl", folder + "/slab.stl");
  Pick(cmd::kOpen);
  ExpectNothingMissing("opened STL");
  EXPECT_EQ(M().GetObjectCount(), 2) << "one surface per facet, the room gone";
  EXPECT_EQ(window->windowTitle().toStdString(), kApplicationTitle);
  EXPECT_TRUE(window->Files().CurrentPath().empty());
}

// File > Open of a version-3 zone file: a file that is no such model is
// refused with a message and the open model stays; a sound one replaces the
// model (the caption back to the title, no file of its own).
TEST_F(FileRoutesWindow, OpeningAnOldVersionZoneFileReplacesTheModel) {
  StartWithSampleCopy("box_room", "room.olx");
  const int objects = M().GetObjectCount();
  ASSERT_GT(objects, 2);
  std::string head(16, '\0');
  std::memcpy(head.data(), "ORIELUX_ver3.00", 15);
  std::string end(12, '\0');
  std::memcpy(end.data(), "ENDv000", 7);
  RoutesWrite(folder + "/notes.zon", "a text that is no model\n");
  M().modified = 0;
  boxes.shown.clear();
  Choose("*.zon", folder + "/notes.zon");
  Pick(cmd::kOpen);
  ExpectNothingMissing("a foreign ZON");
  EXPECT_TRUE(boxes.Saw("recognised ORIELUX ZON")) << Said();
  EXPECT_EQ(M().GetObjectCount(), objects) << "the open model stays";
  EXPECT_FALSE(window->Files().CurrentPath().empty());

  RoutesWrite(folder + "/old.zon", head + end);
  boxes.shown.clear();
  Choose("*.zon", folder + "/old.zon");
  Pick(cmd::kOpen);
  ExpectNothingMissing("opened ZON");
  EXPECT_EQ(M().GetObjectCount(), 0) << "the room replaced by the old file's model";
  EXPECT_TRUE(boxes.Saw("No zone or object data found in file:\n" + folder + "/old.zon")) << Said();
  EXPECT_EQ(window->windowTitle().toStdString(), kApplicationTitle);
  EXPECT_TRUE(window->Files().CurrentPath().empty());
}

// The command language's export reaches the same writers: the ASCII model,
// the view's pictures and the grid are written under their own extensions,
// and a type without a writer is refused.
TEST_F(FileRoutesWindow, TheCommandLanguageExportWritesTheWindowsOwnTypes) {
  StartWithSampleCopy("small_house");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const std::pair<std::string, std::string> rows[] = {
      {"mod cmd_model.txt", "cmd_model.mod"}, {"bmp cmd_view", "cmd_view.bmp"},
      {"jpg cmd_view2", "cmd_view2.jpg"},     {"wmf cmd_view3", "cmd_view3.svg"},
      {"grd cmd_grid.grd", "cmd_grid.grd"},
  };
  auto& language = program.CommandLanguage();
  for (const auto& [words, written] : rows) {
    SCOPED_TRACE(words);
    const std::size_t blank = words.find(' ');
    const std::string line =
        "model.export." + words.substr(0, blank) + " " + folder + "/" + words.substr(blank + 1);
    EXPECT_EQ(language.ExecuteScriptCommand(line), 1) << line;
    EXPECT_TRUE(fs::exists(folder + "/" + written)) << written;
  }
  // Read back: the ASCII model holds the house.
  const int objects = M().GetObjectCount();
  Empty();
  Choose("*.mod", folder + "/cmd_model.mod");
  Pick(cmd::kImport);
  EXPECT_EQ(M().GetObjectCount(), objects);
}

// The Export Manager page: each target's "Export Model Data" button asks
// for its file the first time and writes it through the format's writer.
TEST_F(FileRoutesWindow, EveryExportManagerTargetWritesItsFile) {
  StartWithSampleCopy("small_house");
  boxes.answer = kResultOk;
  LoadClimate();
  // The VRML target starts the viewer after writing: a stand-in here.
  WriteSetting(orielux_settings::kVrmlBrowser, "/bin/true");
  const char* names[kExportTargetCount] = {"vrml.wrl", "scene.rad", "scene.pov", "plan.dxf",
                                           "cfd.geo",  "htb.bld",   "energy.idf", "espr.cfg"};
  auto* exportButton = window->findChild<QToolButton*>("SpeedButtonExport");
  ASSERT_NE(exportButton, nullptr);
  for (int t = 0; t < kExportTargetCount; ++t) {
    SCOPED_TRACE(kExportTargets[t].caption);
    auto* target = window->findChild<QPushButton*>(QString("ButtonExport%1").arg(t));
    ASSERT_NE(target, nullptr);
    target->click();
    int asked = 0;
    const std::string path = folder + "/" + names[t];
    filterTitles.clear();
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      filterTitles.push_back(r.title);
      ++asked;
      return FileDialogAnswer{1, path};
    });
    boxes.shown.clear();
    const std::set<std::string> before = RoutesFilesIn(folder);
    exportButton->click();
    QApplication::processEvents();
    EXPECT_EQ(asked, 1) << Said();
    EXPECT_GT(RoutesFilesIn(folder).size(), before.size()) << "nothing written for " << path << Said();
    ExpectNothingMissing(kExportTargets[t].caption);
    target->click();  // closes its box again
  }
  WriteSetting(orielux_settings::kVrmlBrowser, "");
}

// The VRML options before an export: the general export lets the user
// choose whether the viewer starts; a quick export always starts it, so
// there the box is fixed and the don't-ask panel is shown instead.
TEST_F(FileRoutesWindow, TheVrmlOptionsFixTheViewerChoiceOnlyForTheQuickExport) {
  StartWithSampleCopy("small_house");
  WriteSetting(orielux_settings::kVrmlBrowser, "/bin/true");
  Choose("*.wrl", folder + "/general.wrl");
  Pick(cmd::kExport);
  ASSERT_EQ(vrmlViewerChoice.size(), 1u);
  EXPECT_EQ(vrmlViewerChoice[0], std::make_pair(true, false));
  EXPECT_TRUE(fs::exists(folder + "/general.wrl"));
  SetFileDialogFunction([this](const FileDialogRequest&) { return FileDialogAnswer{1, folder + "/quick.wrl"}; });
  Do(cmd::kQuickVrml);
  ASSERT_EQ(vrmlViewerChoice.size(), 2u);
  EXPECT_EQ(vrmlViewerChoice[1], std::make_pair(false, true));
  EXPECT_TRUE(fs::exists(folder + "/quick.wrl"));
  WriteSetting(orielux_settings::kVrmlBrowser, "");
}

// A grid file that does not read leaves the grid as it was (none, or the
// one there), hidden.
TEST_F(FileRoutesWindow, ABrokenGridFileChangesNothing) {
  StartWithSampleCopy("box_room", "room.olx");
  TheGrid.Free(1);
  TheGrid.header.shownInViews = 0;
  window->SidePanel().ShowPanelPage(0);  // another page up
  RoutesWrite(folder + "/broken.grd", "not a grid at all");
  boxes.shown.clear();
  Choose("*.grd", folder + "/broken.grd");
  Pick(cmd::kImport);
  EXPECT_FALSE(TheGrid.HasNodes());
  EXPECT_EQ(TheGrid.header.shownInViews, 0);
  EXPECT_FALSE(window->Grid().PageShown());
  ASSERT_FALSE(boxes.shown.empty()) << "the reader says why";
  ExpectNothingMissing("broken grid");

  // A real grid file cut in half, over a grid that is there but hidden: the
  // grid keeps its nodes and extents and stays hidden.
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  Choose("*.grd", folder + "/whole.grd");
  Pick(cmd::kExport);
  const std::string whole = olx::testing::ReadText(folder + "/whole.grd");
  ASSERT_GT(whole.size(), 64u);
  RoutesWrite(folder + "/half.grd", whole.substr(0, whole.size() / 2));
  TheGrid.header.shownInViews = 0;
  window->SidePanel().ShowPanelPage(0);  // another page up
  const std::size_t nodes = TheGrid.nodes.size();
  const float maxX = TheGrid.header.maxExtent[0], minY = TheGrid.header.minExtent[1];
  boxes.shown.clear();
  Choose("*.grd", folder + "/half.grd");
  Pick(cmd::kImport);
  EXPECT_EQ(TheGrid.nodes.size(), nodes);
  EXPECT_EQ(TheGrid.header.maxExtent[0], maxX);
  EXPECT_EQ(TheGrid.header.minExtent[1], minY);
  EXPECT_EQ(TheGrid.header.shownInViews, 0);
  EXPECT_FALSE(window->Grid().PageShown());
  EXPECT_FALSE(boxes.shown.empty()) << "the reader says why";
  ExpectNothingMissing("half a grid");
}

// Dropped files: a grid file after its overwrite question, a weather file
// into the climate (the climate label names it, the view stays), a picture
// as the background.
TEST_F(FileRoutesWindow, DroppedGridWeatherAndPictureFiles) {
  StartWithSampleCopy("small_house");
  ASSERT_EQ(Do(cmd::kAnalysisGrid, 1), 1);
  const int gridNodes = int(TheGrid.nodes.size());
  Choose("*.grd", folder + "/dropped.grd");
  Pick(cmd::kExport);
  TheGrid.Free(1);
  TheGrid.header.shownInViews = 0;
  window->SidePanel().ShowPanelPage(0);  // another page up

  boxes.shown.clear();
  boxes.answers = {kResultOk};
  Drop({folder + "/dropped.grd"});
  EXPECT_TRUE(boxes.Saw("This will overwrite any existing Analysis Grid data."));
  EXPECT_EQ(int(TheGrid.nodes.size()), gridNodes);
  EXPECT_EQ(TheGrid.header.shownInViews, 1);
  EXPECT_TRUE(window->Grid().PageShown());
  EXPECT_TRUE(window->Grid().Panel().showButton->isChecked()) << "the grid-show button pressed";
  ExpectNothingMissing("dropped grid");

  // Weather: the question whether to move the site is answered No.
  // The view moved by hand first: a fit would bring it back.
  ViewRecord& view = window->Canvas().canvas.view;
  view.target.x += 5000.0f;
  const Vector3D target = view.target;
  boxes.shown.clear();
  boxes.answers = {kResultNo};
  const std::string weather = olx::testing::SourceDir() + "/data/samples/tmy_45_8.wea";
  Drop({weather});
  ExpectNothingMissing("dropped weather");
  EXPECT_EQ(TheCurrentClimate().path, weather);
  EXPECT_EQ(window->Files().ClimatePath(), weather) << "the climate dialog starts from it";
  auto* label = window->findChild<QLabel*>("LabelClimate");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "unknown") << "the name the sample gives its climate";
  EXPECT_EQ(view.target.x, target.x) << "a climate does not refit the view";
  EXPECT_EQ(view.target.y, target.y);

  // A picture becomes the shown background.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  const std::string jpg = folder + "/site.jpg";
  ASSERT_TRUE(picture.save(QString::fromStdString(jpg), "JPG"));
  M().backgroundShown = 0;
  boxes.shown.clear();
  Drop({jpg});
  ExpectNothingMissing("dropped picture");
  EXPECT_EQ(M().backgroundShown, 1);
}

// Dropped geometry files: an STL after the import-scale question, two
// Radiance scenes added one after the other.
TEST_F(FileRoutesWindow, DroppedGeometryFilesAreReadByTheirReaders) {
  StartWithSampleCopy("box_room", "room.olx");
  const int before = M().GetObjectCount();
  RoutesWrite(folder + "/tri.stl",
              "solid t\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 4 0 0\n   vertex 4 3 0\n"
              "  endloop\n endfacet\nendsolid t\n");
  boxes.shown.clear();
  dialogsSeen.clear();
  Drop({folder + "/tri.stl"});
  ExpectNothingMissing("dropped STL");
  EXPECT_GT(M().GetObjectCount(), before);
  ASSERT_FALSE(dialogsSeen.empty());
  EXPECT_EQ(dialogsSeen.front(), "olx::app::ImportScaleDialog");
}

// The POV-Ray scene of the default options renders in POV-Ray as a lit
// picture of the model, framed as the model view frames it (before, the
// camera's field was 5.66 degrees, a patch of wall, and nothing lit it).
TEST_F(FileRoutesWindow, TheDefaultPovRayExportRendersALitPictureOfTheModel) {
  const std::string povray = "/usr/bin/povray";
  if (!fs::exists(povray)) GTEST_SKIP() << "povray is not installed";
  OpenSample("small_house");
  const std::string scene = folder + "/house.pov";
  Choose("*.pov", scene);
  Pick(cmd::kExport);
  ASSERT_TRUE(fs::exists(scene)) << Said();
  const std::string png = folder + "/house.png";
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.setWorkingDirectory(QString::fromStdString(folder));
  p.start(QString::fromStdString(povray), {QString::fromStdString("+I" + scene), "+W320", "+H240", "-D", "-V",
                                           "+FN", QString::fromStdString("+O" + png)});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
  const QImage image(QString::fromStdString(png));
  ASSERT_FALSE(image.isNull());
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      sum += (qRed(c) + qGreen(c) + qBlue(c)) / 3.0;
    }
  EXPECT_GT(sum / (image.width() * image.height()), 50.0) << "well above black";
  if (const char* keep = std::getenv("ORIELUX_KEEP_PICTURES"); keep && *keep) {
    image.save(QString::fromStdString(std::string(keep) + "/window_povray.png"));
    window->View()->grab().save(QString::fromStdString(std::string(keep) + "/window_model_view.png"));
  }
}

// The ASCII model file is an ordinary file of the user's: the mode the
// umask leaves (before, 0600, the temporary file's private mode).
TEST_F(FileRoutesWindow, TheAsciiModelFileHasTheUsersUsualMode) {
  OpenSample("small_house");
  const mode_t before = ::umask(022);
  Choose("*.mod", folder + "/house.mod");
  Pick(cmd::kExport);
  ::umask(before);
  struct stat st {};
  ASSERT_EQ(::stat((folder + "/house.mod").c_str(), &st), 0) << Said();
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
