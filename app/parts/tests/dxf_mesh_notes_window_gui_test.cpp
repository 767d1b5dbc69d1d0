// DXF polygon meshes through the real main window's File > Import: a mesh
// whose size (M x N) asks for more vertices than it holds is left out and
// the user is told so in the mesh's own words, also when it was all the
// drawing held; a mesh that fits beside it still arrives.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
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

// A polygon mesh (flag 16) of M x N with the given vertices.
std::string PolygonMesh(int m, int n, const std::string& vertices) {
  return "  0\nPOLYLINE\n  8\nM\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n 70\n16\n 71\n" + std::to_string(m) + "\n 72\n" +
         std::to_string(n) + "\n" + vertices + "  0\nSEQEND\n  8\nM\n";
}
std::string MeshVertex(int x, int y) {
  return "  0\nVERTEX\n  8\nM\n 10\n" + std::to_string(x) + "\n 20\n" + std::to_string(y) + "\n 30\n0\n 70\n64\n";
}
std::string Drawing(const std::string& entities) {
  return "  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
}
// Four corners of a 1000 square: a 2 x 2 mesh, or too few for a 3 x 3.
std::string SquareCorners() {
  return MeshVertex(0, 0) + MeshVertex(1000, 0) + MeshVertex(0, 1000) + MeshVertex(1000, 1000);
}

const char* const kTooBig = "DXF Polymesh is too big for internal array.\nObject ignored.";

struct DxfMeshNotesWindowTest : MainWindowTest {
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ImportExport.SetImportScale(1.0f);
    auto* modals = new QTimer(window.get());
    modals->setInterval(20);
    QObject::connect(modals, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      if (auto* dxf = qobject_cast<DxfOptionsDialog*>(d)) dxf->findChild<QPushButton*>("ButtonOK")->click();
      else d->done(2);
    });
    modals->start();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    ImportExport.SetImportScale(1.0f);
    MainWindowTest::TearDown();
  }
  void Import(const std::string& path) {
    SetFileDialogFunction([path](const FileDialogRequest& r) {
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second == "*.dxf") return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
    QAction* a = window->ActionFor(cmd::kImport, 0);
    ASSERT_NE(a, nullptr);
    a->trigger();
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(DxfMeshNotesWindowTest, AMeshTooBigForItsVerticesIsLeftOutAndSaidAlsoWhenNothingElseCameIn) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string alone = olx::testing::TestFolder() + "/too_big.dxf";
  olx::testing::WriteText(alone, Drawing(PolygonMesh(3, 3, SquareCorners())));
  Import(alone);
  EXPECT_EQ(M().GetObjectCount(), before);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].rfind("No objects were read from the DXF file.", 0), 0u) << boxes.shown[0];
  EXPECT_NE(boxes.shown[0].find(kTooBig), std::string::npos) << boxes.shown[0];

  // Beside a 2 x 2 mesh that fits: that one arrives (one surface of the
  // four corners, joined as the default options do), the other is said.
  boxes.shown.clear();
  const std::string both = olx::testing::TestFolder() + "/both.dxf";
  olx::testing::WriteText(both, Drawing(PolygonMesh(2, 2, SquareCorners()) + PolygonMesh(3, 3, SquareCorners())));
  Import(both);
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  const ObjectData& o = M().objects[before];
  EXPECT_EQ(o.lastNode - o.firstNode, 4);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], kTooBig);
}
