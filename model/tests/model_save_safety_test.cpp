// What the model's readers accept and its saver writes opens again, and a
// save that fails keeps the old file:
// - objects that name elements the library lacks (a smaller library loaded
//   after the sample house was opened) are mapped before a save, said so;
// - a coordinate beyond any model's extent is refused by the readers;
// - a save onto a full disk (or one whose write fails) keeps the old file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/atomic_file.h"
#include "common/sun_position.h"
#include "libraries/element_library.h"
#include "model/element_indices.h"
#include "model/model3d.h"
#include "model/model_file.h"
#include "model/text_transfer.h"
#include "model/tests/support/model_doubles.h"
#include "testing/file_contents.h"
#include "testing/special_files.h"
#include "testing/test_folder.h"

namespace {

using olx::testing::ReadBytes;
using olx::testing::TestFolder;

class ModelSaveSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    model.SetInterface(&ui);
    model.SetMessageSink(&messages);
    model.NewModel();
    project.model = &model;
    project.elements = &library;
    project.sun = &sun;
  }
  std::string LastMessage() const { return messages.shown.empty() ? std::string() : messages.shown.back().text; }

  RecordingInterface ui;
  RecordingMessages messages;
  Model3DClass model;
  LibraryClass library;
  SunPositionClass sun;
  ModelProject project;
};

TEST_F(ModelSaveSafety, TheSampleHouseSavedAfterASmallerLibraryWasLoadedOpensAgain) {
  ASSERT_EQ(ReadModelFile(project, olx::testing::SourceDir() + "/data/samples/small_house.olx"), 1);
  const int highest = HighestElementInUse(model);
  ASSERT_GT(highest, 1) << "the sample should use more than two elements";

  // A library of the first two elements only, loaded as the editor does.
  LibraryClass smaller;
  for (int i = 0; i < 2; ++i) ASSERT_GE(smaller.AddElement(*library.GetElement(i), 0), 0);
  std::string smallerPath = TestFolder() + "/two-elements.lib";
  ASSERT_EQ(smaller.SaveLibraryFile(smallerPath), 1);
  ASSERT_EQ(library.LoadLibraryFile(smallerPath, 0), 1);
  ASSERT_EQ(library.GetCount(), 2);

  messages.shown.clear();
  const std::string saved = TestFolder() + "/house-smaller-library.olx";
  ASSERT_EQ(WriteModelFile(project, saved), 1);
  ASSERT_FALSE(messages.shown.empty()) << "the user is told";
  EXPECT_NE(LastMessage().find("does not hold"), std::string::npos) << LastMessage();
  EXPECT_LT(HighestElementInUse(model), 2);

  messages.shown.clear();
  EXPECT_EQ(ReadModelFile(project, saved), 1) << LastMessage();
}

TEST_F(ModelSaveSafety, MappingGivesTheDefaultOfTheKindAndLeavesAnEmptyLibraryAlone) {
  ElementRecord wall, glass;
  InitElementRecord(wall);
  InitElementRecord(glass);
  wall.type = kElementWall;
  glass.type = 6;
  std::strcpy(wall.name, "Wall");
  std::strcpy(glass.name, "Glass");
  const int o = model.AddObject(kElementWall, kObjSurface);
  model.objects[o].material = 5;
  model.objects[o].alternate = 1;
  EXPECT_EQ(MapMissingElements(model, library), 0) << "an empty library waits for the next one";
  EXPECT_EQ(model.objects[o].material, 5);
  library.AddElement(glass, 0);
  library.AddElement(wall, 0);
  model.modified = 0;
  EXPECT_EQ(MapMissingElements(model, library), 1);
  EXPECT_EQ(model.objects[o].material, 1) << "the wall of the library";
  EXPECT_EQ(model.objects[o].alternate, 1) << "an alternate the library holds stays";
  EXPECT_EQ(model.modified, 1);
  EXPECT_EQ(MissingElementsMessage(0, 2), "");
}

TEST_F(ModelSaveSafety, ATextModelWithAFarOffVertexIsRefused) {
  const std::string path = TestFolder() + "/far.mod";
  for (const char* coordinate : {"-1e19", "1.5e9", "nan"}) {
    olx::testing::WriteText(path, std::string("ENTITY {\n\ttype: 4\n\tflags: 12\n\tvertex: 0 0 0\n\tvertex: ") +
                                      coordinate + " 0 0\n\tvertex: 1000 1000 0\n}\n");
    messages.shown.clear();
    EXPECT_EQ(ReadTextModelFile(model, path, 1, TextTransferContext{}), 0) << coordinate;
    EXPECT_EQ(model.GetObjectCount(), 0) << coordinate;
    // A number out of reach is named so; no number at all is damage.
    EXPECT_NE(LastMessage().find(std::string(coordinate) == "nan" ? "damaged" : "1,000 km"), std::string::npos)
        << LastMessage();
  }
  // Within the extent it reads.
  olx::testing::WriteText(path, "ENTITY {\n\ttype: 4\n\tflags: 12\n\tvertex: 0 0 0\n\tvertex: -9.9e8 0 0\n"
                                "\tvertex: 1000 1000 0\n}\n");
  EXPECT_EQ(ReadTextModelFile(model, path, 1, TextTransferContext{}), 1) << LastMessage();
}

TEST_F(ModelSaveSafety, AModelFileWithAFarOffNodeIsRefused) {
  const int o = model.AddObject(kElementWall, kObjSurface | kObjClosed);
  model.AddObjectNode(o, 0, 0, 0, 0);
  model.AddObjectNode(o, 1, 1000, 0, 0);
  model.AddObjectNode(o, 2, 1000, 1000, 0);
  const std::string path = TestFolder() + "/far-node.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  const auto good = ReadBytes(path);
  for (const float far : {-1.0e19f, 1.5e9f}) {
    model.nodes[1].position.x = far;
    // The saver refuses it and keeps the old file...
    messages.shown.clear();
    EXPECT_EQ(WriteModelFile(project, path), 0) << far;
    EXPECT_NE(LastMessage().find("1,000 km"), std::string::npos) << LastMessage();
    EXPECT_EQ(ReadBytes(path), good);
    // ...and the reader refuses such a file from elsewhere.
    const std::string farPath = TestFolder() + "/far-node-written.olx";
    olx::testing::WriteBytes(farPath, ModelFileBytes(project));
    model.nodes[1].position.x = 1000;
    messages.shown.clear();
    EXPECT_EQ(ReadModelFile(project, farPath), 0) << far;
    EXPECT_NE(LastMessage().find("most likely invalid or corrupt"), std::string::npos) << LastMessage();
  }
}

TEST_F(ModelSaveSafety, AFailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string path = TestFolder() + "/kept.olx";
  ASSERT_EQ(WriteModelFile(project, path), 1);
  const auto before = ReadBytes(path);
  std::string zone = "Added";
  model.AddZone(zone);
  for (const SaveFault fault : {SaveFault::kWrite, SaveFault::kSync, SaveFault::kRename}) {
    messages.shown.clear();
    model.modified = 1;
    InjectSaveFault(fault);
    EXPECT_EQ(WriteModelFile(project, path), 0);
    EXPECT_NE(LastMessage().find("disk space"), std::string::npos) << LastMessage();
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(model.modified, 1) << "nothing was saved";
  }
  InjectSaveFault(SaveFault::kNone);

  olx::testing::FullDisk disk;
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  disk.PlaceThenFill("kept.olx", std::string(before.begin(), before.end()));
  messages.shown.clear();
  EXPECT_EQ(WriteModelFile(project, disk.Path("kept.olx")), 0);
  EXPECT_EQ(ReadBytes(disk.Path("kept.olx")), before);
  EXPECT_FALSE(messages.shown.empty());
}

}  // namespace
