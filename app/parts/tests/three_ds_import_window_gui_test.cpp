// A 3D Studio scene through the real main window's File > Import under the
// 3DS filter, with the scale typed into the geometry question: the mesh,
// its material, the lights and the camera arrive scaled as typed, in the
// zones and elements the scene names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "exchange/import_export.h"
#include "libraries/element_library.h"
#include "model/model3d.h"
#include "testing/chunk_bytes.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

using namespace olx::app;
using namespace olx::app::test_support;

namespace {

// The chunk layout written out by hand: id, length counting the six header
// bytes, then the body.
constexpr auto& Chunk = olx::testing::ChunkBytes;
std::string U16(uint16_t v) { return olx::testing::RawBytes(v); }
constexpr auto& Floats = olx::testing::FloatBytes;
std::string Name(const std::string& s) { return s + '\0'; }

// One triangle of the mesh "2ndFloor" painted "Red Paint" (ambient red,
// shininess 40 %, transparency 30 %), an omni light, a spotlight without
// angles, a light switched off and a camera with a 42 mm lens.
std::string Scene() {
  const std::string colour = Chunk(0x0010, Floats({1.0f, 0.0f, 0.0f}));
  const std::string material =
      Chunk(0xAFFF, Chunk(0xA000, Name("Red Paint")) + Chunk(0xA010, colour) + Chunk(0xA020, colour) +
                        Chunk(0xA040, Chunk(0x0030, U16(40))) + Chunk(0xA050, Chunk(0x0030, U16(30))));
  const std::string vertices =
      Chunk(0x4110, U16(3) + Floats({0, 0, 0}) + Floats({1.5f, 0, 2}) + Floats({1.5f, 1, 2}));
  const std::string faces =
      Chunk(0x4120, U16(1) + U16(0) + U16(1) + U16(2) + U16(0) + Chunk(0x4130, Name("Red Paint") + U16(1) + U16(0)));
  const std::string mesh = Chunk(0x4000, Name("2ndFloor") + Chunk(0x4100, vertices + faces));
  const std::string white = Chunk(0x0010, Floats({1, 1, 1}));
  const std::string omni = Chunk(0x4000, Name("Lamp") + Chunk(0x4600, Floats({1, 2, 3}) + white));
  const std::string spot =
      Chunk(0x4000, Name("Spot") + Chunk(0x4600, Floats({0, 0, 5}) + white + Chunk(0x4610, Floats({0, 0, 0, 0, 0}))));
  const std::string off = Chunk(0x4000, Name("Dark") + Chunk(0x4600, Floats({0, 0, 5}) + white + Chunk(0x4620, "")));
  const std::string camera = Chunk(0x4000, Name("Cam") + Chunk(0x4700, Floats({5, 5, 5, 0, 0, 0, 0, 42})));
  return Chunk(0x4D4D, Chunk(0x3D3D, material + mesh + omni + spot + off + camera));
}

struct ThreeDsImportWindowTest : MainWindowTest {
  std::string typedScale;  // typed into the geometry question, then "Load"
  void SetUp() override {
    MainWindowTest::SetUp();
    ShowWindow(1000, 700);
    ImportExport.SetImportScale(1.0f);
    auto* modals = new QTimer(window.get());
    modals->setInterval(20);
    QObject::connect(modals, &QTimer::timeout, [this] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d || !d->isVisible()) return;
      if (auto* edit = d->findChild<QLineEdit*>("EditScale")) {
        edit->setText(QString::fromStdString(typedScale));
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (b->text() == "Load") return b->click();
      }
      d->done(2);
    });
    modals->start();
  }
  void TearDown() override {
    SetFileDialogFunction({});
    ImportExport.SetImportScale(1.0f);
    MainWindowTest::TearDown();
  }
  void ImportUnderThe3dsFilter(const std::string& path) {
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second == "*.3ds") return FileDialogAnswer{int(i) + 1, path};
      return FileDialogAnswer{};
    });
    QAction* a = window->ActionFor(cmd::kImport, 0);
    ASSERT_NE(a, nullptr);
    a->trigger();
    QApplication::processEvents();
  }
  const ObjectData* FirstIn(const char* zone) {
    const int z = M().FindZone(zone);
    for (int o = 0; o < M().GetObjectCount(); ++o)
      if (M().objects[o].zone == z) return &M().objects[o];
    return nullptr;
  }
};

TEST_F(ThreeDsImportWindowTest, TheTypedScaleReachesEveryPointOfTheScene) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/scene.3ds";
  olx::testing::WriteText(path, Scene());
  typedScale = "1000";
  ImportUnderThe3dsFilter(path);
  // One triangle, the omni light, the spotlight, the camera; the light
  // switched off adds nothing.
  ASSERT_EQ(M().GetObjectCount(), before + 4);

  const ObjectData* face = FirstIn("3DS_N2ndFloor");
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->lastNode - face->firstNode, 3);
  // (1.5, 0, 2) m in the file, 1000 typed: (1500, 0, 2000) mm.
  EXPECT_FLOAT_EQ(M().nodes[face->firstNode + 1].position.x, 1500.0f);
  EXPECT_FLOAT_EQ(M().nodes[face->firstNode + 1].position.y, 0.0f);
  EXPECT_FLOAT_EQ(M().nodes[face->firstNode + 1].position.z, 2000.0f);
  LibraryClass& library = program.Library();
  const int paint = library.FindElement("Red_Paint");
  ASSERT_GE(paint, 0);
  EXPECT_EQ(face->material, paint);
  EXPECT_EQ(library.GetElementColour(paint, 1), 0xFF);  // red in the low byte
  EXPECT_NEAR(library.GetElementProperty(paint, 14), 40 * 0.0025, 1e-6);
  EXPECT_NEAR(library.GetElementProperty(paint, 3), 0.3, 1e-6);

  const ObjectData* lamp = FirstIn("3DS_OmniLights");
  ASSERT_NE(lamp, nullptr);
  EXPECT_FLOAT_EQ(M().nodes[lamp->firstNode].position.z, 3000.0f);
  const ObjectData* spot = FirstIn("3DS_Spotlights");
  ASSERT_NE(spot, nullptr);
  EXPECT_FLOAT_EQ(M().nodes[spot->firstNode].position.z, 5000.0f);
  const int spotElement = library.FindElement("3DS_Spot");
  ASSERT_GE(spotElement, 0);
  EXPECT_FLOAT_EQ(library.GetElementProperty(spotElement, 3), 180.0f);  // falloff 0 becomes 180
  EXPECT_FLOAT_EQ(library.GetElementProperty(spotElement, 2), 126.0f);  // hotspot 0.7 x 180
  const ObjectData* camera = FirstIn("3DS_Cameras");
  ASSERT_NE(camera, nullptr);
  EXPECT_FLOAT_EQ(M().nodes[camera->firstNode].position.x, 5000.0f);
  // 42 mm between 35 (63 degrees) and 50 (46 degrees).
  const int cam = library.FindElement("3DS_Cam");
  ASSERT_GE(cam, 0);
  EXPECT_NEAR(library.GetElementProperty(cam, 3), 63.0 + 7.0 * (46.0 - 63.0) / 15.0, 0.01);
  EXPECT_EQ(library.FindElement("3DS_Dark"), -1);
}

}  // namespace
