// A 3D Studio scene through the real main window's File > Import: chosen
// under "ASCII Model Files" it still goes to the 3DS reader (with the scale
// question), as a drawing named .dxf goes to its own, and so does a plot
// named .plt to the HP-GL reader; and a material colour
// of a kind the reader does not know is said ("Error parsing colour") and
// ends the reading, what was converted before it kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "common/file_dialog.h"
#include "exchange/import_export.h"
#include "exchange/widgets/dxf_options_dialog.h"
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
constexpr auto& ChunkOf = olx::testing::ChunkBytes;
std::string Word16(uint16_t v) { return olx::testing::RawBytes(v); }
constexpr auto& FloatRun = olx::testing::FloatBytes;
std::string ZeroEnded(const std::string& s) { return s + '\0'; }


// One triangle of the mesh "Slab" (its corner (1.5, 0, 2) m), then what
// follows it.
std::string SlabMesh() {
  const std::string vertices =
      ChunkOf(0x4110, Word16(3) + FloatRun({0, 0, 0}) + FloatRun({1.5f, 0, 2}) + FloatRun({1.5f, 1, 2}));
  const std::string faces = ChunkOf(0x4120, Word16(1) + Word16(0) + Word16(1) + Word16(2) + Word16(0));
  return ChunkOf(0x4000, ZeroEnded("Slab") + ChunkOf(0x4100, vertices + faces));
}
std::string OmniLamp() {
  return ChunkOf(0x4000, ZeroEnded("Lamp") + ChunkOf(0x4600, FloatRun({1, 2, 3}) + ChunkOf(0x0010, FloatRun({1, 1, 1}))));
}

struct ThreeDsRoutesWindowTest : MainWindowTest {
  std::string typedScale;  // typed into the geometry question, then "Load"
  std::string pressed;     // else the button with this caption is pressed
  std::vector<std::string> modalsSeen;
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
      if (auto* dxf = qobject_cast<olx::exchange::DxfOptionsDialog*>(d))
        return dxf->findChild<QPushButton*>("ButtonOK")->click();
      if (!pressed.empty())
        for (QPushButton* b : d->findChildren<QPushButton*>())
          if (b->text() == QString::fromStdString(pressed)) return b->click();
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
  void ImportUnder(const std::string& pattern, const std::string& path) {
    SetFileDialogFunction([&](const FileDialogRequest& r) {
      for (std::size_t i = 0; i < r.filters.size(); ++i)
        if (r.filters[i].second == pattern) return FileDialogAnswer{int(i) + 1, path};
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

TEST_F(ThreeDsRoutesWindowTest, AThreeDsFileChosenUnderTheAsciiModelFilterIsReadAsAScene) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/under_ascii.3ds";
  olx::testing::WriteText(path, ChunkOf(0x4D4D, ChunkOf(0x3D3D, SlabMesh())));
  typedScale = "1000";
  ImportUnder("*.mod", path);
  for (const std::string& s : boxes.shown) ADD_FAILURE() << "message: " << s;
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  const ObjectData* face = FirstIn("3DS_Slab");
  ASSERT_NE(face, nullptr);
  // The scale question was asked and its 1000 applied: (1500, 0, 2000) mm.
  EXPECT_FLOAT_EQ(M().nodes[face->firstNode + 1].position.x, 1500.0f);
  EXPECT_FLOAT_EQ(M().nodes[face->firstNode + 1].position.z, 2000.0f);
}

TEST_F(ThreeDsRoutesWindowTest, AColourOfAnUnknownKindIsSaidAndEndsTheReadingKeepingWhatCameBefore) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/odd_colour.3ds";
  // The mesh, then a material whose ambient colour is of kind 0x0099, then
  // a lamp the ended reading never reaches.
  const std::string material =
      ChunkOf(0xAFFF, ChunkOf(0xA000, ZeroEnded("Odd")) + ChunkOf(0xA010, ChunkOf(0x0099, FloatRun({1, 0, 0}))));
  olx::testing::WriteText(path, ChunkOf(0x4D4D, ChunkOf(0x3D3D, SlabMesh() + material + OmniLamp())));
  typedScale = "1";
  ImportUnder("*.3ds", path);
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_EQ(boxes.shown.front(), "Error parsing colour");
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(M().GetObjectCount(), before + 1);
  EXPECT_NE(FirstIn("3DS_Slab"), nullptr);
  EXPECT_EQ(FirstIn("3DS_OmniLights"), nullptr);

  // A colour of a known kind reads on to the end.
  boxes.shown.clear();
  const std::string good =
      ChunkOf(0xAFFF, ChunkOf(0xA000, ZeroEnded("Fine")) + ChunkOf(0xA010, ChunkOf(0x0011, std::string("\xff\x80\x00", 3))));
  const std::string second = olx::testing::TestFolder() + "/good_colour.3ds";
  olx::testing::WriteText(second, ChunkOf(0x4D4D, ChunkOf(0x3D3D, good + SlabMesh() + OmniLamp())));
  ImportUnder("*.3ds", second);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front();
  EXPECT_NE(FirstIn("3DS_OmniLights"), nullptr);
  const int fine = program.Library().FindElement("Fine");
  ASSERT_GE(fine, 0);
  EXPECT_EQ(program.Library().GetElementColour(fine, 1), 0x0080FF);  // red in the low byte
}

// A light's colour of an unknown kind is said as a material's is, and ends
// the reading: a mesh after it is not converted (it was read on, the lamp
// taken as white, with nothing said).
TEST_F(ThreeDsRoutesWindowTest, ALightColourOfAnUnknownKindIsSaidAndEndsTheReading) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string lamp =
      ChunkOf(0x4000, ZeroEnded("Odd") + ChunkOf(0x4600, FloatRun({1, 2, 3}) + ChunkOf(0x0099, FloatRun({1, 0, 0}))));
  const std::string later = olx::testing::TestFolder() + "/odd_lamp.3ds";
  const std::string mesh = SlabMesh();
  std::string second = mesh;
  second.replace(second.find("Slab"), 4, "Late");
  olx::testing::WriteText(later, ChunkOf(0x4D4D, ChunkOf(0x3D3D, mesh + lamp + second)));
  typedScale = "1";
  ImportUnder("*.3ds", later);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown.front(), "Error parsing colour");
  EXPECT_NE(FirstIn("3DS_Slab"), nullptr);
  EXPECT_EQ(M().FindZone("3DS_Late"), -1);
  EXPECT_LE(M().GetObjectCount(), before + 2);
}

// The lamps' zone is looked up at each import: a lamp read into another
// model opened since gets a "3DS_OmniLights" zone of that model too, not
// whichever zone was current.
TEST_F(ThreeDsRoutesWindowTest, ALampReadIntoAnotherModelGetsTheLampsZoneThereToo) {
  typedScale = "1";
  const std::string path = olx::testing::TestFolder() + "/lamp.3ds";
  olx::testing::WriteText(path, ChunkOf(0x4D4D, ChunkOf(0x3D3D, OmniLamp())));
  OpenSample("box_room");
  ImportUnder("*.3ds", path);
  ASSERT_GE(M().FindZone("3DS_OmniLights"), 0);
  M().SetModified(0);  // not kept
  OpenSample("small_house");
  const int before = M().GetObjectCount();
  ImportUnder("*.3ds", path);
  for (const std::string& s : boxes.shown) ADD_FAILURE() << "message: " << s;
  ASSERT_EQ(M().GetObjectCount(), before + 1);
  const ObjectData& lamp = M().objects[before];
  const int zone = M().FindZone("3DS_OmniLights");
  ASSERT_GT(zone, 0);
  EXPECT_EQ(lamp.zone, zone);
  EXPECT_EQ(lamp.type, kLight);
}

// The reader's messages come in its own box: captioned "3DS Error", with
// the warning icon and OK, not under the program's general caption.
TEST_F(ThreeDsRoutesWindowTest, TheReadersMessagesAreCaptionedThreeDsError) {
  OpenSample("box_room");
  const std::string material =
      ChunkOf(0xAFFF, ChunkOf(0xA000, ZeroEnded("Odd")) + ChunkOf(0xA010, ChunkOf(0x0099, FloatRun({1, 0, 0}))));
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"words.3ds", "This is a text file, not a scene.", "Error: Input file is not .3DS format"},
      {"odd.3ds", ChunkOf(0x4D4D, ChunkOf(0x3D3D, SlabMesh() + material)), "Error parsing colour"},
  };
  typedScale = "1";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.asked.clear();
    const std::string path = olx::testing::TestFolder() + "/" + c.name;
    olx::testing::WriteText(path, c.bytes);
    ImportUnder("*.3ds", path);
    ASSERT_EQ(boxes.asked.size(), 1u) << boxes.asked.back();
    EXPECT_EQ(boxes.asked[0], std::string("3DS Error|") + c.said);
  }
  // A file that is not there is said in the same box.
  boxes.asked.clear();
  ImportUnder("*.3ds", olx::testing::TestFolder() + "/gone.3ds");
  ASSERT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(boxes.asked[0].rfind("3DS Error|", 0), 0u) << boxes.asked[0];
}

TEST_F(ThreeDsRoutesWindowTest, AnHpglPlotChosenUnderTheAsciiModelFilterIsReadAsAPlot) {
  OpenSample("box_room");
  const int before = M().GetObjectCount();
  const std::string path = olx::testing::TestFolder() + "/pen.plt";
  // One line of the pen: (0, 0), (100, 0), (100, 100), then 10 to the
  // right of the last point with the pen up and a stroke 50 up from there.
  olx::testing::WriteText(path, "IN;SP1;PU0,0;PD100,0,100,100;PU;PR10,0;PD0,50;PU;\n");
  typedScale = "2";
  ImportUnder("*.mod", path);
  for (const std::string& s : boxes.shown) ADD_FAILURE() << "message: " << s;
  ASSERT_EQ(M().GetObjectCount(), before + 2);
  const ObjectData& first = M().objects[before];
  ASSERT_EQ(first.lastNode - first.firstNode, 3);
  // The scale question's 2 applies: (100, 100) becomes (200, 200).
  EXPECT_FLOAT_EQ(M().nodes[first.firstNode + 2].position.x, 200.0f);
  EXPECT_FLOAT_EQ(M().nodes[first.firstNode + 2].position.y, 200.0f);
  const ObjectData& second = M().objects[before + 1];
  ASSERT_EQ(second.lastNode - second.firstNode, 2);
  EXPECT_FLOAT_EQ(M().nodes[second.firstNode].position.x, 220.0f);
  EXPECT_FLOAT_EQ(M().nodes[second.firstNode + 1].position.y, 300.0f);
}

}  // namespace

// A 3D Studio scene and a DXF drawing dropped together on the window: the
// first file asks the import-scale question once; "Open" there replaces the
// open model with the scene, and the drawing (no question of its own: only
// the first file may replace the model) is added to it through its options
// dialog. The box room's objects are gone: the slab and the line remain.
TEST_F(ThreeDsRoutesWindowTest, ASceneAndADrawingDroppedTogetherAskOnceAndOpenOnlyTheFirst) {
  OpenSample("box_room");
  ASSERT_GT(M().GetObjectCount(), 2);
  const std::string folder = olx::testing::TestFolder();
  olx::testing::WriteText(folder + "/scene.3ds", ChunkOf(0x4D4D, ChunkOf(0x3D3D, SlabMesh())));
  olx::testing::WriteText(folder + "/plan.dxf",
                          "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWALLS\n 10\n0\n 20\n0\n 30\n0\n"
                          " 11\n4000\n 21\n0\n 31\n0\n  0\nENDSEC\n  0\nEOF\n");
  boxes.answer = kResultNo;  // the box room is not saved
  pressed = "&Open";
  ASSERT_TRUE(DropOnWindow({folder + "/scene.3ds", folder + "/plan.dxf"}));
  QApplication::processEvents();
  EXPECT_EQ(modalsSeen, (std::vector<std::string>{"olx::app::ImportScaleDialog", "olx::exchange::DxfOptionsDialog"}));
  for (const std::string& a : boxes.asked)
    EXPECT_EQ(a.find("You can either import or open"), std::string::npos) << "no question for the drawing";
  EXPECT_EQ(M().GetObjectCount(), 2) << "the scene's slab and the drawing's line";
  EXPECT_NE(FirstIn("3DS_Slab"), nullptr);
}
