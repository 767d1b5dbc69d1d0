// Cut, copy and paste through the text transfer file, text model files,
// foreign formats, damaged files and unique zone names.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/private_folder.h"
#include "libraries/element_library.h"
#include "libraries/schedule_library.h"
#include "model/model3d.h"
#include "model/tests/support/model_doubles.h"
#include "model/text_transfer.h"
#include "model/undo_store.h"
#include "testing/file_contents.h"
#include "testing/decimal_comma_locale.h"
#include "testing/test_folder.h"

namespace fs = std::filesystem;

namespace {

using olx::testing::ReadText;
using olx::testing::WriteText;

// Overlapping matches count too, because the search resumes one character after the last hit: "aa"
// is found twice in "aaa". The patterns used below begin with a tab or line end, so they match a
// key at the start of its line.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Takes the place of the foreign format readers. It parses nothing and leaves the model alone; it
// notes what it was asked for and answers 1, which the reader hands back as its own result.
class RecordingImporter : public ForeignImporter {
 public:
  int Import(Model3DClass&, Kind kind, const std::string& path, int mode) override {
    calls.push_back({kind, path, mode});
    return 1;
  }
  struct Call {
    Kind kind;
    std::string path;
    int mode;
  };
  std::vector<Call> calls;
};

// A model with its own undo store and libraries, as the program has.
struct Program : ModelFixtureParts {
  // Fills the libraries in a fixed order that the tests rely on: Brick is element 0, Glass 1, Slab
  // 2, and Office is schedule 0. Source and target are built alike, so an index that travels by
  // name comes back as the same number, for example material 2 as "Slab" and then 2 again.
  Program() : run(PrivateBaseFolder()) {
    undoStore.SetModel(&model);
    undoStore.SetFolder(run.path());
    library.NewLibrary();
    for (const auto& [name, type] : std::vector<std::pair<const char*, int>>{
             {"Brick", kWall}, {"Glass", kWindow}, {"Slab", kFloor}}) {
      const int slot = library.AddElementSlot();
      ElementRecord& e = *library.GetElement(slot);
      InitElementRecord(e);
      std::strcpy(e.name, name);
      e.type = type;
      e.costMeasure = kCostPerArea;
    }
    ScheduleRecord office{};
    std::strcpy(office.name, "Office");
    schedules.AddSchedule(office);
    // The context holds plain pointers to members of this object. A copied Program would therefore
    // still point at the libraries and importer of the first one, so the tests use the two fixture
    // members in place.
    context.elements = &library;
    context.schedules = &schedules;
    context.importer = &importer;
  }
  // Returns the index of the new zone. A fresh model already has zone 0, so the first name added
  // here becomes zone 1; several tests use that 1 directly.
  int Zone(const char* name) {
    std::string n = name;
    return model.AddZone(n);
  }
  // Adds a closed outline of 1000 by 1000 at z = 0 with its corners at x, x + 1000, x + 1000 and
  // x, so an object takes four nodes. It leaves the current zone set to the given one, which
  // matters to whatever is added or pasted next.
  int Square(int zone, float x, int type = kFloor) {
    model.currentZone = zone;
    const int o = AddPolygon(type, {{x, 0, 0}, {x + 1000, 0, 0}, {x + 1000, 1000, 0}, {x, 1000, 0}});
    model.objects[o].zone = zone;
    return o;
  }
  // Makes the selection exactly the given objects, since the first loop clears all of them. Node
  // states are not touched.
  void Select(std::initializer_list<int> objects) {
    for (int i = 0; i < model.objects.Count(); ++i) model.objects[i].state = kNotSelected;
    for (int i : objects) model.objects[i].state = kSelected;
  }

  // Members are destroyed in reverse order of declaration. With the folder declared ahead of the
  // undo store, the folder outlives the store that writes its level files there.
  RunFolder run;
  UndoClass undoStore;
  LibraryClass library;
  ScheduleClass schedules;
  RecordingImporter importer;
  TextTransferContext context;
};

// Two separate programs, each with its own model, libraries, messages and undo store, so that what
// reaches the target can have come through the file and in no other way.
class TextTransfer : public ::testing::Test {
 protected:
  std::string Path(const char* name) { return olx::testing::TestFolder() + "/" + name; }
  Program source, target;
};

TEST_F(TextTransfer, TheTransferFileIsInThePrivateFolder) {
  const std::string path = CutPasteFilePath();
  EXPECT_EQ(path, PrivateBaseFolder() + "/Orielux.tmp");
}

// Two of the three squares in Kitchen are selected, so the zone is not complete. The writer then
// asks nothing, writes no ZONE block and names the zone in each entity; the reader looks that name
// up in its own model.
TEST_F(TextTransfer, PartOfAZoneTravelsWithZoneLinesAndNoZoneBlock) {
  const int kitchen = source.Zone("Kitchen");
  const int a = source.Square(kitchen, 0), b = source.Square(kitchen, 2000);
  source.Square(kitchen, 4000);
  source.Select({a, b});
  const std::string file = Path("part.tmp");
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  const std::string text = ReadText(file);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the text begins with this header. The date after "On: " changes and is left out.
  EXPECT_EQ(text.rfind("// ORIELUX TEMPORARY CUT/PASTE FILE\n// Created by: Orielux\n// On: ", 0), 0u);
  EXPECT_EQ(Count(text, "\nENTITY { \n"), 2);
  EXPECT_EQ(Count(text, "\tzone:       Kitchen\n"), 2);
  EXPECT_EQ(Count(text, "ZONE {"), 0);
  EXPECT_TRUE(source.messages.shown.empty());  // no question

  // Store is added after Kitchen and becomes the current zone. Objects that simply fell into the
  // current zone would fail the check below, so the test shows that the name decides.
  const int targetKitchen = target.Zone("Kitchen");
  target.Zone("Store");  // the current zone
  // Mode -1 is the paste: the new objects end up selected and the status line counts them. Mode 0
  // also selects what it adds, while mode 1 leaves it unselected and reports a loaded model.
  ASSERT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 1);
  ASSERT_EQ(target.model.objects.Count(), 2);
  EXPECT_EQ(target.model.objects[0].zone, targetKitchen);
  EXPECT_EQ(target.model.objects[1].state, kSelected);
  EXPECT_EQ(target.model.GetObjectNodeCount(1), 4);
  // The target was empty, so the first square has nodes 0 to 3 and the second 4 to 7. Node 5 is
  // the second corner of the square at x = 2000, hence 3000.
  EXPECT_FLOAT_EQ(target.model.nodes[5].position.x, 3000);
  EXPECT_EQ(target.ui.statuses.back().first, "2 objects pasted.");
}

// With all objects of a zone selected the user is asked whether the zone goes too. On Yes the file
// carries a ZONE block, and the reader makes a new zone from it even where one of that name
// exists. The test follows one file into a model without the zone and back into its own source.
TEST_F(TextTransfer, WholeZonesTravelAsNewZonesAndTheSourceZonesAreUntouched) {
  const int kitchen = source.Zone("Kitchen");
  ZoneData& z = source.model.zones[kitchen];
  z.color = 0x123456;
  z.designValues[1] = 7.5f;
  z.values[18] = 120.5f;
  z.values[19] = 64.25f;
  z.occupantSchedule = 0;
  const int a = source.Square(kitchen, 0), b = source.Square(kitchen, 2000);
  source.Select({a, b});
  // The answer has to be queued before the call, as the message double takes its reply to the
  // question from this list.
  source.messages.answers = {MessageSink::kResultYes};
  const std::string file = Path("whole.tmp");
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  ASSERT_EQ(source.messages.shown.size(), 1u);
  EXPECT_EQ(source.messages.shown[0].text,
            "You have selected all items on one or more zones.  Copy zone information as well ?");
  EXPECT_EQ(source.messages.shown[0].buttons, MessageSink::kButtonsYesNoCancel);
  // Nothing of the decision stays on the zones.
  EXPECT_FLOAT_EQ(z.designValues[1], 7.5f);
  EXPECT_FALSE(z.flags & kZoneDialogSelected);
  const std::string text = ReadText(file);
  EXPECT_EQ(Count(text, "\tnewname:    Kitchen\n"), 1);
  // The colour is written in decimal: 0x123456 is 1193046.
  EXPECT_EQ(Count(text, "\tnewcolor:   1193046 "), 1);
  // The schedule goes by name, not by index. The zone holds index 0, the file says Office, and the
  // reader finds Office at index 0 in the target's schedules.
  EXPECT_EQ(Count(text, "\tschedule1:   Office\n"), 1);
  // The entities carry no zone line of their own here; they take their zone from the ZONE block in
  // the file.
  EXPECT_EQ(Count(text, "\tzone:"), 0);

  // Into a model without the zone: name and colour kept.
  ASSERT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 1);
  ASSERT_EQ(target.model.zones.Count(), 2);
  EXPECT_STREQ(target.model.zones[1].name, "Kitchen");
  EXPECT_EQ(target.model.zones[1].color, 0x123456);
  EXPECT_FLOAT_EQ(target.model.zones[1].values[18], 120.5f);
  EXPECT_FLOAT_EQ(target.model.zones[1].values[19], 64.25f);
  EXPECT_EQ(target.model.zones[1].occupantSchedule, 0);
  EXPECT_EQ(target.model.objects[1].zone, 1);

  // Into the same model: a new zone beside the original, pale colour.
  ASSERT_EQ(ReadTextModelFile(source.model, file, -1, source.context), 1);
  ASSERT_EQ(source.model.zones.Count(), 3);
  EXPECT_STREQ(source.model.zones[2].name, "Kitchen(1)");
  const int32_t c = source.model.zones[2].color;
  // Checks the three colour bytes one by one. The bytes of the original, 0x12, 0x34 and 0x56, are
  // 18, 52 and 86, all below 128, so a colour taken over unchanged would fail.
  for (int shift : {0, 8, 16}) EXPECT_GE((c >> shift) & 0xFF, 128);
  EXPECT_EQ(source.model.objects[3].zone, 2);
}

// Both squares of the zone are selected, so the question comes up on each write. Cancel has to
// return 0 and No has to write the objects without their zone.
TEST_F(TextTransfer, AnsweringNoOrCancel) {
  const int kitchen = source.Zone("Kitchen");
  source.Square(kitchen, 0);
  source.Square(kitchen, 2000);
  source.Select({0, 1});
  const std::string file = Path("answers.tmp");
  // Old content is put there first to show that the question comes before the file is opened for
  // writing. Opening it earlier would empty it, and a cancelled copy would lose what was cut or
  // copied before.
  WriteText(file, "old");
  source.messages.answers = {MessageSink::kResultCancel};
  EXPECT_EQ(WriteCutPasteFile(source.model, file, source.context), 0);
  EXPECT_EQ(ReadText(file), "old");  // cancelled: the file is as it was
  source.messages.answers = {MessageSink::kResultNo};
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  EXPECT_EQ(Count(ReadText(file), "ZONE {"), 0);
}

TEST_F(TextTransfer, OperationPowerAttributesAndMaterialsRoundTrip) {
  const int z = source.Zone("Hall");
  const int a = source.Square(z, 0, kFloor);
  ObjectData& o = source.model.objects[a];
  o.startTime = 7;
  o.stopTime = 19;
  o.material = 2;
  o.alternate = 0;
  // Gives the eight values different numbers, from 1.5 for index 0 to 12 for index 7, so that no
  // two of them are alike in the file.
  for (int i = 0; i < 8; ++i) o.Value(i) = 1.5f * (i + 1);
  o.attributes[3] = 12.0f;
  source.Select({a});
  const std::string file = Path("values.tmp");
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("\toperation:  7  19\n"), std::string::npos);
  // Element 2 is written by its library name. The target library was filled in the same order, so
  // the name leads back to index 2 further down.
  EXPECT_NE(text.find("\tmaterial:   Slab  1  4.000000  "), std::string::npos);
  target.Zone("Hall");
  ASSERT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 1);
  const ObjectData& p = target.model.objects[0];
  EXPECT_EQ(p.startTime, 7);
  EXPECT_EQ(p.stopTime, 19);
  EXPECT_EQ(p.material, 2);
  EXPECT_EQ(p.alternate, 0);
  EXPECT_EQ(p.type, kFloor);
  EXPECT_TRUE(p.flags & kObjSurface);
}

// An object without an alternate (or without any element) is written with
// the name the library gives index -1; pasted, it must come back without one
// rather than take the type's default element.
TEST_F(TextTransfer, ObjectsWithoutAnElementStayWithoutOne) {
  const int z = source.Zone("Hall");
  const int a = source.Square(z, 0, kFloor);
  const int b = source.Square(z, 2000, kFloor);
  source.model.objects[a].material = 2;
  source.model.objects[a].alternate = -1;
  source.model.objects[b].material = -1;
  source.model.objects[b].alternate = 2;
  source.Select({a, b});
  const std::string file = Path("no_element.tmp");
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  const std::string text = ReadText(file);
  // One object lacks its alternate and the other its material, so the placeholder name must turn
  // up once under each key. A count of 2 or 0 would mean that a real element was lost or made up.
  EXPECT_EQ(Count(text, "\talternate:  <<No_Material>>  "), 1);
  EXPECT_EQ(Count(text, "\tmaterial:   <<No_Material>>  "), 1);
  target.Zone("Hall");
  ASSERT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 1);
  ASSERT_EQ(target.model.objects.Count(), 2);
  EXPECT_EQ(target.model.objects[0].material, 2);
  EXPECT_EQ(target.model.objects[0].alternate, -1);
  EXPECT_EQ(target.model.objects[1].material, -1);
  EXPECT_EQ(target.model.objects[1].alternate, 2);
}

// Links and groups are written as positions among the copied objects and not as model indices,
// because the indices differ in the model that receives them. The reader adds the index of its
// first pasted object. A parent that stays behind is written as an absolute index instead.
TEST_F(TextTransfer, LinksAndGroupsNameFilePositions) {
  const int z = source.Zone("Room");
  source.Square(z, -5000);                    // 0, not copied
  const int wall = source.Square(z, 0, kWall);  // 1
  const int other = source.Square(z, 5000);   // 2
  const int window = source.model.AddObject(kWindow, kObjSurface | kObjClosed | kObjLinkedChild | kObjHeldInPlane);
  // In the wall's plane (z = 0), inside it.
  for (int k = 0; k < 3; ++k) source.model.AddObjectNode(window, k, 200.0f + 200.0f * k, 200.0f + 100.0f * (k % 2), 0);
  source.model.objects[window].link = wall;
  source.model.objects[window].zone = z;
  source.model.objects[wall].flags |= kObjHasChildren;
  // A group keyed on object 0, which is not copied.
  source.model.objects[wall].group = 0;
  source.model.objects[other].group = 0;
  source.model.objects[0].group = 0;
  source.Select({wall, other, window});

  const std::string file = Path("links.tmp");
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  const std::string text = ReadText(file);
  // The window follows its wall: position 1 links to position 0.
  EXPECT_NE(text.find("\tlink:       0\n"), std::string::npos);
  EXPECT_EQ(Count(text, "\tgroup:      0\n"), 2);

  target.Zone("Room");
  // Makes the base 1 instead of 0. With an empty target, a reader that forgot to add the base
  // would still pass.
  target.Square(1, 0);  // the pasted objects start at index 1
  ASSERT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 1);
  ASSERT_EQ(target.model.objects.Count(), 4);
  // File order: wall, window, other.
  EXPECT_EQ(target.model.objects[2].link, 1);
  EXPECT_TRUE(target.model.objects[1].flags & kObjHasChildren);
  EXPECT_EQ(target.model.objects[1].group, 1);
  EXPECT_EQ(target.model.objects[3].group, 1);
  EXPECT_EQ(target.model.objects[0].group, -1);

  // The window alone keeps its link to the wall that stays.
  source.Select({window});
  ASSERT_EQ(WriteCutPasteFile(source.model, file, source.context), 1);
  // The wall is not in this file, so there is no position to name and its model index 1 is written
  // under a separate key. Pasted into the same model, the copy becomes object 4 and still hangs on
  // wall 1.
  EXPECT_NE(ReadText(file).find("\tabslink:    1\n"), std::string::npos);
  ASSERT_EQ(ReadTextModelFile(source.model, file, -1, source.context), 1);
  EXPECT_EQ(source.model.objects[4].link, wall);
}

// The target starts with one square, object 0 with nodes 0 to 3, so the three entities become
// objects 1 to 3. Of the references in the file, those that point at nothing must become -1, and
// the objects must also lose the flag that calls them linked children.
TEST_F(TextTransfer, IndicesFromTheFileAreCheckedAndBadLinksDropped) {
  target.Square(0, 0);
  const std::string file = Path("indices.mod");
  WriteText(file,
            "ENTITY {\n flags: 2053\n vertex: 0 0 0\n node: 1 1.0 4 77\n link: 50\n group: -3\n}\n"
            "ENTITY {\n flags: 2053\n vertex: 0 0 0\n abslink: 99999\n}\n"
            "ENTITY {\n flags: 2053\n vertex: 0 0 0\n abslink: 0\n group: 2\n}\n");
  ASSERT_EQ(ReadTextModelFile(target.model, file, 0, target.context), 1);
  ASSERT_EQ(target.model.objects.Count(), 4);
  for (int i : {1, 2}) {
    EXPECT_EQ(target.model.objects[i].link, -1) << i;
    EXPECT_FALSE(target.model.objects[i].flags & kObjLinkedChild) << i;
  }
  EXPECT_EQ(target.model.objects[1].group, -1);
  // Node 4 is the first pasted node. Its node line asks for node 77 of a parent that was itself
  // dropped.
  EXPECT_EQ(target.model.nodes[4].link, -1);
  // An absolute link is taken as an index of the receiving model without the base, so 0 means the
  // square that was there before.
  EXPECT_EQ(target.model.objects[3].link, 0);  // a real object of this model
  EXPECT_EQ(target.model.objects[3].group, 3);  // 2 + base 1: itself, a pasted object
}

// The last number of a node line is a node of the parent object. The first entity has two nodes, 0
// and 1, so the second entity's own nodes are 2 and 3; one of them names a parent node that exists
// and the other does not.
TEST_F(TextTransfer, OpenedModelsKeepNodeLinksWithinTheFile) {
  const std::string file = Path("open.mod");
  WriteText(file,
            "ENTITY {\n flags: 5\n vertex: 0 0 0\n vertex: 10 0 0\n}\n"
            "ENTITY {\n flags: 2053\n link: 0\n vertex: 0 0 5\n node: 4 1.0 0 1\n"
            " vertex: 0 0 6\n node: 4 1.0 0 9\n}\n");
  ASSERT_EQ(ReadTextModelFile(target.model, file, 1, target.context), 1);
  ASSERT_EQ(target.model.objects.Count(), 2);
  EXPECT_EQ(target.model.objects[1].link, 0);
  EXPECT_EQ(target.model.nodes[2].link, 1);   // node 1 of the parent
  EXPECT_EQ(target.model.nodes[3].link, -1);  // node 9 of the parent does not exist
  EXPECT_EQ(target.model.objects[0].state, kNotSelected);
  EXPECT_TRUE(target.ui.Saw(kEventModelLoaded));
}

// One file gathers the variations a reader must accept: three kinds of comment, keys in mixed
// case, CRLF line ends, spaces after a name, an unknown key, and a closing brace that ends the
// file without a line end.
TEST_F(TextTransfer, ReaderTakesAnyCaseCrlfAndNoLastLineEnd) {
  const std::string file = Path("crlf.mod");
  WriteText(file,
            "// comment\r\n# another\r\n/* a block\r\n comment */\r\n"
            "zone {\r\n\tName:   Lobby  \r\n\tcolors: 1 2 3\r\n\tmystery: 5 6\r\n}\r\n"
            "Entity {\r\n\tFLAGS: 4\r\n\tVertex: 1.5 2.5 3.5\r\n\tZone: Lobby\r\n\tOperation: 8 17\r\n}");
  ASSERT_EQ(ReadTextModelFile(target.model, file, 0, target.context), 1);
  ASSERT_EQ(target.model.zones.Count(), 2);
  EXPECT_STREQ(target.model.zones[1].name, "Lobby");
  // Of the three numbers on the colors line, the first is the zone's colour.
  EXPECT_EQ(target.model.zones[1].color, 1);
  ASSERT_EQ(target.model.objects.Count(), 1);
  EXPECT_EQ(target.model.objects[0].zone, 1);
  EXPECT_EQ(target.model.objects[0].startTime, 8);
  EXPECT_FLOAT_EQ(target.model.nodes[0].position.z, 3.5f);
  EXPECT_EQ(target.model.objects[0].state, kSelected);
}

struct BadFile {
  const char* name;
  const char* text;
  const char* message;  // "" when refused without a message
};

// A refused file must leave no trace: no objects, no zones and no undo step. The first row is the
// hardest case, since its zone is complete and only the entity after it is cut short; that zone
// must not stay behind either.
TEST_F(TextTransfer, DamagedFilesAreRefusedWithNothingPasted) {
  const BadFile cases[] = {
      {"cut entity", "ZONE {\n name: Z\n}\nENTITY {\n flags: 4\n vertex: 1 2 3\n",
       "An incomplete object was encountered.\n\nThis file is most likely invalid or corrupt."},
      {"cut zone", "ZONE {\n name: Z\n flags: 0\n",
       "An incomplete zone was encountered.\n\nThis file is most likely invalid or corrupt."},
      // Cut short within a line of numbers: the end of the file, not damage.
      {"entity cut in a line", "ENTITY {\n flags: 4\n vertex: 1 2",
       "An incomplete object was encountered.\n\nThis file is most likely invalid or corrupt."},
      {"zone cut in a line", "ZONE {\n name: Z\n hvac: 0.95 26",
       "An incomplete zone was encountered.\n\nThis file is most likely invalid or corrupt."},
      {"bad number", "ENTITY {\n vertex: 1 two 3\n}\n",
       "A damaged block was encountered.\n\nThis file is most likely invalid or corrupt."},
      {"no brace", "ENTITY flags: 4\n", "A damaged block was encountered.\n\nThis file is most likely invalid or corrupt."},
      {"plain words", "hello there, this is not a model\n",
       "No zone, object or element was found.\n\nThis file is most likely invalid or corrupt."},
      {"binary", "ENTITY {\n\0\x01\x02 }\n", "The file is not a text model file.\n\nThis file is most likely invalid or corrupt."},
  };
  // Gives the model one object and one recorded step beforehand, so the checks for 1 below show
  // that the refused files neither added nor removed anything.
  target.Square(0, 0);
  target.undoStore.StoreUndo(503, 0);
  for (const BadFile& c : cases) {
    const std::string file = Path("bad.mod");
    // The binary row holds a zero byte, at which strlen would stop after 9 characters and hide the
    // damage. Its length of 15 is given by hand and has to follow if that text is changed.
    std::string text(c.text, c.text + (std::string(c.name) == "binary" ? 15 : std::strlen(c.text)));
    WriteText(file, text);
    target.messages.shown.clear();
    EXPECT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 0) << c.name;
    EXPECT_EQ(target.model.objects.Count(), 1) << c.name;
    EXPECT_EQ(target.model.zones.Count(), 1) << c.name;
    ASSERT_EQ(target.messages.shown.size(), 1u) << c.name;
    EXPECT_EQ(target.messages.shown[0].text, c.message) << c.name;
    EXPECT_EQ(target.undoStore.history.size(), 1u) << c.name;  // no undo step either
  }
}

TEST_F(TextTransfer, AMissingFileIsReportedForOpenAndImport) {
  EXPECT_EQ(ReadTextModelFile(target.model, Path("none.mod"), 0, target.context), 0);
  ASSERT_EQ(target.messages.shown.size(), 1u);
  EXPECT_EQ(target.messages.shown[0].text, "Load failed! Could not open specified file.\n" + Path("none.mod"));
}

// The reader tells the format from the first lines, with STL known in either case of its first
// word and Radiance also behind a # or ! line. It then passes the path and the mode on unchanged
// and does not read the file as a text model.
TEST_F(TextTransfer, ForeignFormatsGoToTheirImporter) {
  const std::pair<const char*, ForeignImporter::Kind> cases[] = {
      {"  0\nSECTION\n  2\nHEADER\n", ForeignImporter::kDxf},
      {"solid box\n facet normal 0 0 1\n", ForeignImporter::kStl},
      {"Solid box\n", ForeignImporter::kStl},
      {"void plastic red\n0\n0\n5 1 0 0 0 0\n", ForeignImporter::kRadiance},
      {"# made by hand\npolygon p\n", ForeignImporter::kRadiance},
      {"!gensky 3 21 12\nskyfunc glow sky_glow 0 0 4 1 1 1 0\n", ForeignImporter::kRadiance},
      {"segment 0 0 0 1 1 1\n", ForeignImporter::kSegment},
  };
  for (const auto& [text, kind] : cases) {
    const std::string file = Path("foreign.txt");
    WriteText(file, text);
    target.importer.calls.clear();
    EXPECT_EQ(ReadTextModelFile(target.model, file, 1, target.context), 1) << text;
    ASSERT_EQ(target.importer.calls.size(), 1u) << text;
    EXPECT_EQ(target.importer.calls[0].kind, kind) << text;
    EXPECT_EQ(target.importer.calls[0].mode, 1);
  }
  // Without importers the user is told, and nothing changes.
  target.context.importer = nullptr;
  target.Square(0, 0);
  EXPECT_EQ(ReadTextModelFile(target.model, Path("foreign.txt"), 0, target.context), 0);
  EXPECT_EQ(target.messages.shown.back().text,
            "Reading segment files is not supported yet.\n\n" + Path("foreign.txt"));
  EXPECT_EQ(target.model.objects.Count(), 1);
}

// Object counts go 1, 3, 5 with the two pastes and 3, 1 with the two undos. The transfer file
// stays after a paste, which is what makes the second one possible.
TEST_F(TextTransfer, APasteIsOneUndoStepAndCanBeRepeated) {
  const int z = source.Zone("Room");
  source.Square(z, 0);
  source.Square(z, 2000);
  source.Square(z, 4000);
  source.Select({0, 1});
  const std::string path = CutPasteFilePath();
  ASSERT_EQ(WriteCutPasteFile(source.model, path, source.context), 1);
  target.Square(0, 0);
  ASSERT_EQ(PasteCutPasteFile(target.model, target.context), 1);
  ASSERT_EQ(PasteCutPasteFile(target.model, target.context), 1);
  EXPECT_EQ(target.model.objects.Count(), 5);
  EXPECT_TRUE(target.ui.Saw(kEventDeselected));
  // The target's own square was added straight to the model without a recorded step, so the
  // history holds the two pastes and nothing before them.
  EXPECT_EQ(target.undoStore.history, (std::vector<std::string>{"Paste", "Paste"}));
  ASSERT_EQ(target.undoStore.Undo(), 1);
  EXPECT_EQ(target.model.objects.Count(), 3);
  ASSERT_EQ(target.undoStore.Undo(), 1);
  EXPECT_EQ(target.model.objects.Count(), 1);
  EXPECT_TRUE(fs::exists(path));
}

// The element is defined first and then used by name in the entity. The target library already has
// three elements, so the test looks the new index up instead of assuming it.
TEST_F(TextTransfer, ElementBlocksGoIntoTheLibrary) {
  const std::string file = Path("elements.mod");
  WriteText(file, "ELEMENT {\n\ttype:       4\n\tname:       Stone_Wall\n\t}\n"
                  "ENTITY {\n element: 4\n material: Stone_Wall 1 0 0\n vertex: 0 0 0\n}\n");
  ASSERT_EQ(ReadTextModelFile(target.model, file, 0, target.context), 1);
  const int stone = target.library.FindElement("Stone_Wall");
  ASSERT_GE(stone, 0);
  EXPECT_EQ(target.model.objects[0].material, stone);
}

TEST_F(TextTransfer, WriterUsesThePointUnderADecimalCommaLocale) {
  // The locale has to be installed on the machine. Without it the test is skipped, as it would
  // prove nothing under a locale with a decimal point.
  if (!olx::testing::SetDecimalCommaLocale()) GTEST_SKIP() << "no decimal-comma locale";
  const int z = source.Zone("Room");
  source.Square(z, 0.5f);
  source.Select({0});
  const std::string file = Path("comma.tmp");
  // The result is kept and the numeric locale put back before it is checked, because a failing
  // ASSERT leaves the test at once and would pass the decimal comma on to later tests.
  const int result = WriteCutPasteFile(source.model, file, source.context);
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_EQ(result, 1);
  EXPECT_NE(ReadText(file).find("\tvertex:     0.500 0.000 0.000 \n"), std::string::npos);
}

// Of three entities two are pasted. Stopping is not a failure: the result is still 1, the finished
// blocks stay, and the status line counts what was really added.
TEST_F(TextTransfer, EscStopsTheReadingAfterTheCurrentBlock) {
  const std::string file = Path("esc.mod");
  WriteText(file, "ENTITY {\n vertex: 0 0 0\n}\nENTITY {\n vertex: 1 0 0\n}\nENTITY {\n vertex: 2 0 0\n}\n");
  target.view.escapeAfter = 1;
  ASSERT_EQ(ReadTextModelFile(target.model, file, -1, target.context), 1);
  EXPECT_EQ(target.model.objects.Count(), 2);
  EXPECT_EQ(target.ui.statuses.back().first, "2 objects pasted.");
}

// A number at the end is counted up until the name is free: Zone 3 and Zone 4 exist, so Zone 3
// gives Zone 5. A number in brackets is replaced and not extended, so Kitchen(1) gives Kitchen(2).
// A name without a number gets (1) even if it is free, as Attic shows, while Room7 is free and
// stays.
TEST_F(TextTransfer, UniqueZoneNames) {
  for (const char* name : {"Zone 3", "Zone 4", "Kitchen", "Kitchen(1)", "Hall(0)"}) target.Zone(name);
  const std::pair<const char*, const char*> cases[] = {
      {"Zone 3", "Zone 5"},        {"Kitchen", "Kitchen(2)"},  {"Kitchen(1)", "Kitchen(2)"},
      {"Hall(0)", "Hall(1)"},      {"Attic", "Attic(1)"},      {"Room7", "Room7"},
  };
  for (const auto& [name, unique] : cases) EXPECT_EQ(MakeUniqueZoneName(target.model, name), unique) << name;
  // Names stay within the 39 characters of a zone name.
  const std::string longName(39, 'x');
  target.Zone(longName.c_str());
  const std::string made = MakeUniqueZoneName(target.model, longName);
  EXPECT_LE(made.size(), 39u);
  EXPECT_EQ(made.substr(made.size() - 3), "(1)");
}

}  // namespace
