// DXF drawings through the real main window's File > Import: a path ending
// in .dxf under the dialog's first (default) filter reaches the DXF reader
// with its options dialog, which proposes the units the drawing's header
// names; the drawing's block references arrive placed, one to a block the
// file does not have left out and named; a drawing that must be refused
// says why and leaves the open model as it was. A binary STL file through
// the same command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "commands/message_catalogue.h"
#include "common/file_dialog.h"
#include "exchange/import_export.h"
#include "exchange/widgets/dxf_options_dialog.h"
#include "model/model3d.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;
using olx::exchange::DxfOptionsDialog;

namespace {

// A drawing in metres: a 4 m line and a block of one 1 m face placed at
// (10, 0) turned a quarter turn.
const char* const kMetresDrawing =
    "  0\nSECTION\n  2\nHEADER\n  9\n$INSUNITS\n 70\n     6\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nSLAB\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
    "  0\n3DFACE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n1\n 22\n1\n 32\n0\n 13\n0\n 23\n1\n"
    " 33\n0\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
    "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWALLS\n 10\n0\n 20\n0\n 30\n0\n 11\n4\n 21\n0\n 31\n0\n"
    "  0\nINSERT\n  8\nSLABS\n  2\nSLAB\n 10\n10\n 20\n0\n 30\n0\n 50\n90\n  0\nENDSEC\n  0\nEOF\n";

struct DxfImportWindowTest : MainWindowTest {
  // The modal dialogs that came up, by class; the DXF options dialog's
  // proposal as it opened (then OK pressed as a user does).
  std::vector<std::string> modalsSeen;
  std::string units, scale;
  bool noted = false;
  bool loadGeometry = false;  // press "Load" in the geometry dialog
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ImportExport.SetImportScale(1.0f);
    auto* modals = new QTimer(window.get());
    modals->setInterval(20);
    QObject::connect(modals, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      modalsSeen.push_back(d->metaObject()->className());
      if (loadGeometry) {
        // The geometry dialog of the text route: "Load", as a user does.
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (b->text() == "Load") return b->click();
      }
      if (auto* dxf = qobject_cast<DxfOptionsDialog*>(d)) {
        units = dxf->Units()->currentText().toStdString();
        scale = dxf->ScaleEdit()->text().toStdString();
        noted = !dxf->UnitsNote()->isHidden();
        dxf->findChild<QPushButton*>("ButtonOK")->click();
      } else {
        d->done(2);  // anything else: cancelled
      }
    });
    modals->start();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    ImportExport.SetImportScale(1.0f);
    MainWindowTest::TearDown();
  }
  // File > Import of the path under the import dialog's first filter.
  void ImportUnderTheFirstFilter(const std::string& path) {
    std::string filter;
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      filter = r.filters.empty() ? "" : r.filters.front().first;
      return FileDialogAnswer{1, path};
    });
    QAction* a = window->ActionFor(cmd::kImport, 0);
    ASSERT_NE(a, nullptr);
    a->trigger();
    QApplication::processEvents();
    EXPECT_EQ(filter.find("DXF"), std::string::npos) << "the first filter is not the DXF one: " << filter;
  }
};

TEST_F(DxfImportWindowTest, ADxfPathUnderTheDefaultFilterIsReadAsADrawingInTheUnitsItsHeaderNames) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/plan.dxf";
  olx::testing::WriteText(path, kMetresDrawing);
  ImportUnderTheFirstFilter(path);
  // The DXF options, not the text route's scale question.
  EXPECT_EQ(modalsSeen, std::vector<std::string>{"olx::exchange::DxfOptionsDialog"});
  EXPECT_EQ(units, "Metres");
  EXPECT_EQ(scale, "1000.000");
  EXPECT_TRUE(noted);
  ASSERT_EQ(M().GetObjectCount(), before + 2);
  // The line 4 m long, in millimetres; the slab turned onto x 9..10 m,
  // y 0..1 m.
  const ObjectData& line = M().objects[before];
  EXPECT_FLOAT_EQ(M().nodes[line.firstNode + 1].position.x, 4000.0f);
  const ObjectData& slab = M().objects[before + 1];
  float xmin = 1e9f, xmax = -1e9f, ymax = -1e9f;
  for (int n = slab.firstNode; n < slab.lastNode; ++n) {
    xmin = std::min(xmin, M().nodes[n].position.x);
    xmax = std::max(xmax, M().nodes[n].position.x);
    ymax = std::max(ymax, M().nodes[n].position.y);
  }
  EXPECT_NEAR(xmin, 9000.0f, 0.01f);
  EXPECT_NEAR(xmax, 10000.0f, 0.01f);
  EXPECT_NEAR(ymax, 1000.0f, 0.01f);
  EXPECT_NEAR(slab.area, 1.0f, 1e-4f);
}

TEST_F(DxfImportWindowTest, ADrawingWhoseBlockPlacesItselfIsRefusedAndTheModelKept) {
  OpenSample("box_room");
  const int objects = M().GetObjectCount(), nodes = M().GetNodeCount(), zones = M().GetZoneCount();
  const std::string path = olx::testing::TestFolder() + "/loop.dxf";
  olx::testing::WriteText(path,
                          "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  2\nLOOP\n 10\n0\n 20\n0\n 30\n0\n"
                          "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                          "  0\nINSERT\n  8\n0\n  2\nLOOP\n 10\n1\n 20\n0\n 30\n0\n  0\nENDBLK\n  0\nENDSEC\n"
                          "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                          "  0\nINSERT\n  8\nA\n  2\nLOOP\n 10\n0\n 20\n0\n 30\n0\n  0\nENDSEC\n  0\nEOF\n");
  boxes.shown.clear();
  ImportUnderTheFirstFilter(path);
  EXPECT_TRUE(boxes.Saw("places itself")) << (boxes.shown.empty() ? "" : boxes.shown.back());
  EXPECT_TRUE(boxes.Saw("Nothing was imported"));
  EXPECT_EQ(M().GetObjectCount(), objects);
  EXPECT_EQ(M().GetNodeCount(), nodes);
  EXPECT_EQ(M().GetZoneCount(), zones);
}

TEST_F(DxfImportWindowTest, AReferenceToAMissingBlockIsLeftOutAndNamedAndTheRestImported) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/partly.dxf";
  olx::testing::WriteText(path,
                          "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n"
                          "  0\nINSERT\n  8\nA\n  2\nDOOR\n 10\n0\n 20\n0\n 30\n0\n  0\nENDSEC\n  0\nEOF\n");
  boxes.shown.clear();
  ImportUnderTheFirstFilter(path);
  EXPECT_EQ(M().GetObjectCount(), before + 1);
  EXPECT_TRUE(boxes.Saw("1 INSERT of the missing block \"DOOR\"")) << (boxes.shown.empty() ? "" : boxes.shown.back());
}

// A binary STL file (this one's header begins with "solid", as many
// programs write it) through File > Import under the STL filter: a surface
// per triangle, facing as its corners turn; one cut short is refused with
// its counts and the model kept.
TEST_F(DxfImportWindowTest, FileImportReadsABinaryStlAndRefusesOneCutShort) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  // Two triangles of a 1 x 1 square at z = 0.5, in millimetres as stored.
  std::string stl = "solid square, written as binary";
  stl.resize(80, ' ');
  auto word = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) stl += char((v >> (8 * k)) & 0xff);
  };
  auto number = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    word(bits);
  };
  word(2);
  const float corners[2][9] = {{0, 0, 500, 1000, 0, 500, 1000, 1000, 500}, {0, 0, 500, 1000, 1000, 500, 0, 1000, 500}};
  for (const auto& t : corners) {
    for (int k = 0; k < 3; ++k) number(0.0f);  // the stored normal: not used
    for (float f : t) number(f);
    stl += std::string(2, '\0');
  }
  const std::string path = olx::testing::TestFolder() + "/square.stl";
  olx::testing::WriteText(path, stl);
  std::string chosen = path;
  SetFileDialogFunction([&](const FileDialogRequest& r) {
    for (std::size_t i = 0; i < r.filters.size(); ++i)
      if (r.filters[i].second == "*.stl") return FileDialogAnswer{int(i) + 1, chosen};
    return FileDialogAnswer{};
  });
  loadGeometry = true;
  QAction* a = window->ActionFor(cmd::kImport, 0);
  ASSERT_NE(a, nullptr);
  a->trigger();
  QApplication::processEvents();
  ASSERT_EQ(M().GetObjectCount(), before + 2);
  double area = 0.0;
  for (int o = before; o < before + 2; ++o) {
    const ObjectData& d = M().objects[o];
    EXPECT_EQ(d.lastNode - d.firstNode, 3);
    EXPECT_NEAR(d.normal.z, 1.0f, 1e-6f);
    for (int n = d.firstNode; n < d.lastNode; ++n) EXPECT_FLOAT_EQ(M().nodes[n].position.z, 500.0f);
    area += d.area;
  }
  EXPECT_NEAR(area, 1.0, 1e-5);  // m2

  const std::string cut = olx::testing::TestFolder() + "/cut.stl";
  olx::testing::WriteText(cut, stl.substr(0, stl.size() - 10));
  chosen = cut;
  boxes.shown.clear();
  a->trigger();
  QApplication::processEvents();
  EXPECT_EQ(M().GetObjectCount(), before + 2);
  EXPECT_TRUE(boxes.Saw("its header gives 2 triangles, but it holds only 1"))
      << (boxes.shown.empty() ? "" : boxes.shown.back());
}

}  // namespace

// One DXF drawing dropped on the window asks "What To Do?" with Import, Open
// and Cancel; Import adds the drawing to the open model through the DXF
// options dialog, Open clears the model first, Cancel reads nothing.
TEST_F(DxfImportWindowTest, ADroppedDrawingIsImportedOpenedOrLeftAsTheQuestionIsAnswered) {
  const std::string path = olx::testing::TestFolder() + "/dropped plan.dxf";
  olx::testing::WriteText(path, kMetresDrawing);
  struct Case {
    int answer;
    int added;      // objects added to the box room; -1: the model is the drawing alone
    bool options;   // the DXF options dialog came up
  };
  for (const Case& c : {Case{kResultYes, 2, true}, Case{kResultCancel, 0, false}, Case{kResultNo, -1, true}}) {
    boxes.answers.clear();
    boxes.answer = kResultNo;  // the last drawing is not saved
    OpenSample("box_room");
    const int before = M().GetObjectCount();
    boxes.asked.clear();
    boxes.captions.clear();
    boxes.answers = {c.answer};
    modalsSeen.clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QApplication::processEvents();
    ASSERT_GE(boxes.asked.size(), 1u) << c.answer;
    EXPECT_EQ(boxes.asked[0].rfind("ORIELUX: What To Do?|You can either import or open this file.", 0), 0u)
        << boxes.asked[0];
    EXPECT_EQ(boxes.captions[0], "&Import");
    EXPECT_EQ(modalsSeen.size(), c.options ? 1u : 0u) << c.answer;
    if (c.added >= 0) {
      EXPECT_EQ(M().GetObjectCount(), before + c.added) << c.answer;
      EXPECT_EQ(window->Files().CurrentPath(), SamplePath("box_room")) << c.answer;
    } else {
      EXPECT_EQ(M().GetObjectCount(), 2) << "Open clears the model first";
      EXPECT_EQ(window->Files().CurrentPath(), "") << "the drawing is no model file to save over";
    }
  }
}
