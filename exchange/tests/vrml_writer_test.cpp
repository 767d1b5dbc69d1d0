// The VRML export: the coordinate rule, names cleaned in a copy and made
// distinct, escaped texts, the split into part files, cameras and their
// orientation, the options record, and a real VRML reader loading every
// variant the export writes.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <map>
#include <cstring>
#include <filesystem>

#include "common/file_helpers.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "exchange/vrml_writer.h"
#include "model/model_file.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

namespace fs = std::filesystem;

// Exports small models built in memory through WriteVrmlFile and checks the text that lands on
// disk, then hands that output to external VRML programs where they are installed. The fixture
// supplies one furnished room and keeps settings, inputs and result as shared state, so a test
// changes those fields first and calls Write after. They persist between two Write calls in one
// test, which is why some tests set the options again before each export. Orientation, stored
// settings and model chunks are checked directly, without the fixture. The reader and viewer tests
// skip themselves when a tool they look for is missing, and the last ones judge rendered pixels or
// the user's own snippet files.
class VrmlWriterTest : public ExchangeTest {
 protected:
  VrmlWriterTest() {
    inputs.library = &library;
    // Eye and target share x = 3000, so the default view looks along +y into the room. The target
    // is the middle of the 6000 x 5000 x 3000 extents, and the expected coordinates in the tests
    // are counted from it.
    inputs.viewEye = {3000, -9000, 1600};
    inputs.viewTarget = {3000, 2500, 1500};
    inputs.extentsMin = {0, 0, 0};
    inputs.extentsMax = {6000, 5000, 3000};
    inputs.date = "Dec 15 12:00:00 2026";
    settings = VrmlExportSettings{};
  }
  int Element(const std::string& name, int type, int32_t colour = 0x8090A0) { return AddElement(name, type, colour); }
  // A room: floor, a wall with a window, a lamp, a spot, a thick rail, a
  // thin line and a camera.
  void Room() {
    std::string zone = "Room";
    room = model.AddZone(zone);
    const int floor = Element("Floor Boards", kFloor, 0x305080);
    const int wall = Element("Brick Wall 2", kWall, 0xC0C0C0);
    const int glass = Element("Glass", kWindow, 0xF0F0F0);
    library.GetElement(glass)->properties[3] = 0.6f;
    const int lamp = Element("Lamp", kLight, 0x00FFFF);
    library.GetElement(lamp)->properties[2] = 60.0f;
    library.GetElement(lamp)->properties[3] = 30.0f;
    library.GetElement(lamp)->properties[8] = 100.0f;
    const int rail = Element("Rail", kLineType, 0x2020C0);
    // Only the rail sets this property; the thin line, of the same element type, leaves it alone,
    // so the room holds both a thick and a thin kLineType material.
    library.GetElement(rail)->properties[8] = 40.0f;
    const int thin = Element("Thin Line", kLineType, 0x20C020);
    Object(kFloor, kObjSurface | kObjClosed, floor, {{0, 0, 0}, {6000, 0, 0}, {6000, 5000, 0}, {0, 5000, 0}});
    // The object index is kept because Opening needs it to attach the window to this wall.
    const int w = Wall(wall, 0, 6000);
    Opening(w, glass, 1000, 2500, 900, 2100);
    Object(kLight, kObjPoint, lamp, {{3000, 2500, 2800}});
    // The same lamp material gives the spot here through its two nodes, position first and aim
    // second: from 2800 straight down to 0. The single node above has no direction.
    Object(kLight, kObjLine, lamp, {{1000, 4000, 2800}, {1000, 4000, 0}});
    Object(kLineType, kObjClosed, rail, {{500, 500, 1000}, {5500, 500, 1000}, {3000, 4500, 1000}});
    Object(kLineType, 0, thin, {{500, 4800, 10}, {5500, 4800, 10}, {5500, 4900, 10}});
    // The quotes in the name are there for the escaping test, which expects them back as \" in the
    // viewpoint's description.
    const int camera = Element("Camera \"A\"", kCamera);
    library.GetElement(camera)->properties[3] = 50.0f;
    // The first node is the eye and the second the target, the order every camera object in these
    // tests follows.
    Object(kCamera, kObjLine, camera, {{3000, -6000, 1600}, {3000, 2500, 1200}});
  }
  std::string Path(const std::string& name) { return olx::testing::TestFolder() + "/" + name; }
  std::string Write(const std::string& name, bool launch = false) {
    // A failure here is recorded but does not stop the test. The text is read from result.path and
    // not from the name passed in, because the writer adds ".wrl" to a name without it. Only the
    // main file comes back; tests that need a part file read it themselves.
    EXPECT_EQ(WriteVrmlFile(io, model, settings, inputs, Path(name), launch, feedback, &result), 1) << LastMessage();
    return olx::testing::ReadText(result.path);
  }

  VrmlExportSettings settings;
  VrmlExportInputs inputs;
  VrmlWriteResult result;
  // Index of the furnished zone, good for model.zones once Room() has run.
  int room = 0;
};

// tovrmlx3d (of view3dscene) reads a file; "" when it loads without a
// warning, else what it said. Skips the test when it is not installed.
std::string RealReaderProblems(const std::string& file) {
  // A missing program gives the word "skip" as the result; nothing is skipped here, so each test
  // that wants to has to compare for it and call GTEST_SKIP in its own body.
  const QString reader = QStandardPaths::findExecutable(QStringLiteral("tovrmlx3d"));
  if (reader.isEmpty()) return "skip";
  QProcess p;
  // The world names its part files without a folder, and they lie beside it, so the reader is
  // started there.
  p.setWorkingDirectory(QString::fromStdString(fs::path(file).parent_path().string()));
  p.start(reader, {QString::fromStdString(file), QStringLiteral("--encoding"), QStringLiteral("classic")});
  // False means a timeout after 60 seconds or a program that never started. The QProcess
  // destructor ends a reader that is still running.
  if (!p.waitForFinished(60000)) return "tovrmlx3d did not finish";
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  // The exit code alone is not enough: a reader can complain and still exit with 0, so either word
  // in standard error counts as a problem, in any case of letters.
  if (p.exitCode() != 0 || err.contains(QStringLiteral("Warning"), Qt::CaseInsensitive) ||
      err.contains(QStringLiteral("Error"), Qt::CaseInsensitive))
    return "exit " + std::to_string(p.exitCode()) + ": " + err.toStdString();
  return "";
}

// A model point has the view target subtracted, is turned from millimetres to metres, and then (x,
// y, z) becomes (x, z, -y), since height is y in VRML. For the origin: (-3000, -2500, -1500)
// becomes (-3, -2.5, -1.5) and is written as (-3, -1.5, 2.5).
TEST_F(VrmlWriterTest, PointsAreMetresFromTheViewTargetWithZUp) {
  Room();
  settings.options = kVrmlCurrentView;
  const std::string text = Write("room");
  EXPECT_EQ(result.path, Path("room.wrl"));
  // Searching backwards from position 0 can match only at the very start, so this demands that the
  // header opens the file.
  EXPECT_EQ(text.rfind("#VRML V2.0 utf8\n", 0), 0u);
  // (0, 0, 0) from the target (3000, 2500, 1500): (-3, -1.5, 2.5).
  EXPECT_NE(text.find("\t\t\t\t-3.00000  -1.50000  2.50000,\n"), std::string::npos) << text;
  // The floor's far corner (6000, 5000, 0): (3, -1.5, -2.5).
  EXPECT_NE(text.find("\t\t\t\t3.00000  -1.50000  -2.50000,\n"), std::string::npos);
  EXPECT_NE(text.find("\nViewpoint { # -1.\n\tdescription\t\"Model\"\n"), std::string::npos);
  EXPECT_NE(text.find("\n# End of File.\n"), std::string::npos);
}

TEST_F(VrmlWriterTest, NamesAreCleanedInTheFileOnlyAndMadeDistinct) {
  Room();
  // The space and the hyphen both turn into an underscore, so this name and "Brick Wall 2" clean
  // to the same Brick_Wall_2. The later one must get a further _2, or USE would refer to the wrong
  // material.
  const int twin = Element("Brick-Wall 2", kWall, 0x808080);
  Wall(twin, 0, 1000, 3000, 4000);
  const std::string text = Write("names");
  EXPECT_NE(text.find("material DEF Brick_Wall_2 Material {"), std::string::npos) << text;
  EXPECT_NE(text.find("material DEF Brick_Wall_2_2 Material {"), std::string::npos);
  // The line break in the pattern matters: without it the search would also be satisfied by
  // Brick_Wall_2_2.
  EXPECT_NE(text.find("material USE Brick_Wall_2\n"), std::string::npos);
  EXPECT_NE(text.find("material USE Brick_Wall_2_2\n"), std::string::npos);
  EXPECT_STREQ(library.GetName(library.FindElement("Brick Wall 2")), "Brick Wall 2") << "the library keeps its name";
  EXPECT_STREQ(library.GetName(twin), "Brick-Wall 2");
}

TEST_F(VrmlWriterTest, QuotesAndBackslashesInTextsAreEscaped) {
  Room();
  settings.options = kVrmlCameraViews;
  inputs.title = "Job \"7\" - C:\\plans";
  inputs.modelFile = "/home/u/odd \"name\".olx";
  const std::string text = Write("escaped");
  EXPECT_NE(text.find("\ttitle \"Job \\\"7\\\" - C:\\\\plans\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Model: /home/u/odd \\\"name\\\".olx\","), std::string::npos);
  EXPECT_NE(text.find("\tdescription\t\"Camera \\\"A\\\"\"\n"), std::string::npos);
  // A quoted VRML text must stay on one line here, so the line break becomes a space, while the
  // single backslash is doubled: four characters in, five out.
  EXPECT_EQ(VrmlStringText("a\nb\\"), "a b\\\\");
}

TEST_F(VrmlWriterTest, NothingToDisplayWritesNoFile) {
  // Room() is not called, so the model has no objects. The writer must return 0 before it creates
  // the file, and it says why in a status line, not in a message box text.
  EXPECT_EQ(WriteVrmlFile(io, model, settings, inputs, Path("empty.wrl"), false, feedback, &result), 0);
  EXPECT_FALSE(fs::exists(Path("empty.wrl")));
  bool said = false;
  for (const auto& [message, detail] : ui.statuses) said = said || detail == "VRML ERROR: Nothing to display.";
  EXPECT_TRUE(said);
}

TEST_F(VrmlWriterTest, AnUnwritableFolderIsReportedAndAStoppedExportKeepsTheOldFile) {
  Room();
  EXPECT_EQ(WriteVrmlFile(io, model, settings, inputs, Path("no/such/folder/x.wrl"), false, feedback, &result), 0);
  EXPECT_NE(LastMessage().find("Could not create VRML file."), std::string::npos) << LastMessage();
  // Known old content shows whether the target was touched: a writer that opened it for output
  // before the export was complete would leave it empty or half written after Esc.
  olx::testing::WriteText(Path("kept.wrl"), "old");
  flag = 1;  // Esc
  EXPECT_EQ(WriteVrmlFile(io, model, settings, inputs, Path("kept.wrl"), false, feedback, &result), 0);
  EXPECT_EQ(olx::testing::ReadText(Path("kept.wrl")), "old");
}

TEST_F(VrmlWriterTest, HiddenZonesLeaveAnEmptyObjectSection) {
  Room();
  // Hiding the zone is not the same as having nothing to display: Write still expects a return of
  // 1, and the file keeps its object heading and its light with no shape between them.
  model.zones[room].flags |= kZoneHidden;
  const std::string text = Write("hidden");
  EXPECT_NE(text.find("\n# Objects.\n"), std::string::npos);
  EXPECT_EQ(Occurrences(text, "\nShape { # Object"), 0u) << text;
  EXPECT_NE(text.find("DirectionalLight"), std::string::npos);
}

TEST_F(VrmlWriterTest, ThreeCamerasOfOneMaterialAreNumberedAndTheLibraryIsUntouched) {
  Room();
  const int camera = Element("Tripod", kCamera);
  // Numbers in brackets appear only when several cameras share a material. These three become
  // "Tripod [1]" to "Tripod [3]", while the room's single camera keeps its plain name.
  for (int i = 0; i < 3; ++i) Object(kCamera, kObjLine, camera, {{float(i) * 1000, -6000, 1600}, {3000, 2500, 1200}});
  // Marker values: both must read the same after the export, which proves that numbering the
  // cameras leaves nothing behind in the shared library element.
  library.GetElement(camera)->properties[27] = 5.5f;
  library.GetElement(camera)->properties[28] = 7.0f;
  settings.options = kVrmlCameraViews;
  std::string text = Write("cameras");
  for (const char* name : {"\"Tripod [1]\"", "\"Tripod [2]\"", "\"Tripod [3]\""})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  EXPECT_NE(text.find("description\t\"Camera \\\"A\\\"\""), std::string::npos) << "one camera: the material alone";
  EXPECT_EQ(library.GetElement(camera)->properties[27], 5.5f);
  EXPECT_EQ(library.GetElement(camera)->properties[28], 7.0f);
  // VRML 1.0 names them with identifiers.
  settings.options = kVrmlCameraViews | kVrmlVersion1;
  text = Write("cameras1");
  EXPECT_NE(text.find("\n\tDEF Tripod_2 PerspectiveCamera {"), std::string::npos) << text;
  EXPECT_EQ(text.find("DEF \""), std::string::npos);
}

// The result is the turn that carries the default view, along -z with y up, onto the direction
// from eye to target. Looking along +x, for example, takes a quarter turn about -y.
TEST(VrmlWriterOrientation, LookAtCases) {
  struct Case {
    const char* what;
    double eye[3], target[3];
    double axis[3], angle;
  };
  // VRML axes: looking along -z is the default view.
  const Case cases[] = {
      {"along -z, the default", {0, 0, 10}, {0, 0, 0}, {1, 0, 0}, 0.0},
      {"along +z, a half turn about y", {0, 0, -10}, {0, 0, 0}, {0, 1, 0}, M_PI},
      {"along +x", {0, 0, 0}, {5, 0, 0}, {0, -1, 0}, M_PI / 2},
      {"straight down keeps the first turn", {0, 10, 0}, {0, 0, 0}, {-1, 0, 0}, M_PI / 2},
      {"straight up", {0, 0, 0}, {0, 10, 0}, {1, 0, 0}, M_PI / 2},
      {"eye on its target", {1, 2, 3}, {1, 2, 3}, {1, 0, 0}, 0.0},
  };
  // The straight up and straight down cases run parallel to this vector, so a cross product with
  // it is zero and gives no axis; normalising it would yield NaN. An eye on its target has no
  // direction at all and must fall back to no turn.
  const double up[3] = {0, 1, 0};
  for (const Case& c : cases) {
    double axis[3], angle;
    LookAtOrientation(c.eye, c.target, up, axis, angle);
    EXPECT_TRUE(std::isfinite(angle) && std::isfinite(axis[0]) && std::isfinite(axis[1]) && std::isfinite(axis[2]))
        << c.what;
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.what;
    // With no turn every axis means the same, so the axis is compared only for a real angle. The
    // check for finite numbers above still covers it, as the axis is written to the file either
    // way.
    if (c.angle > 1e-9) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(axis[i], c.axis[i], 1e-6) << c.what << " axis " << i;
    }
  }
}

TEST_F(VrmlWriterTest, AVerticalCameraWritesNoNaN) {
  Room();
  const int camera = Element("Top", kCamera);
  Object(kCamera, kObjLine, camera, {{3000, 2500, 9000}, {3000, 2500, 0}});
  settings.options = kVrmlCameraViews | kVrmlCurrentView;
  inputs.viewEye = {3000, 2500, 20000};  // the model view from above too
  const std::string text = Write("vertical");
  // A NaN formatted by printf shows as "nan" in the text, so one search covers every number in the
  // file.
  EXPECT_EQ(text.find("nan"), std::string::npos);
  // A quarter turn about -x (the sign of a zero axis part may show).
  const size_t top = text.find("\tdescription\t\"Top\"\n");
  ASSERT_NE(top, std::string::npos) << text;
  // The search starts at the description of "Top" because the file holds several viewpoints, and
  // the orientation wanted is the one that follows this name.
  const size_t line = text.find("\torientation ", top);
  const std::string orientation = text.substr(line, text.find('\n', line) - line);
  EXPECT_EQ(orientation.rfind("\torientation -1.000  ", 0), 0u) << orientation;
  // The last 12 characters are the final axis part and the angle: five digits and point, two
  // blanks, five more. Cutting there lets "-0.000" pass, and 1.571 is half of pi.
  EXPECT_EQ(orientation.substr(orientation.size() - 12), "0.000  1.571") << orientation;
}

TEST_F(VrmlWriterTest, SplitByZoneNamesPartsByIndexWithGapsAndFiltersThem) {
  Room();
  std::string name = "Empty";
  model.AddZone(name);
  std::string other = "Hall 2";
  const int hall = model.AddZone(other);
  const int wall = library.FindElement("Brick Wall 2");
  const int w = Wall(wall, 0, 2000, 3000, 6000);
  // Moves the new wall into the third zone. Part numbers count zones by position, the empty one
  // included, so Room gives Part001, "Empty" gives no file and "Hall 2" gives Part003.
  model.objects[w].zone = hall;
  // A line-flagged wall is not exportable: no part file takes it either.
  const int hidden = Wall(wall, 0, 500, 0, 500);
  model.objects[hidden].zone = hall;
  model.objects[hidden].flags |= kObjLine;
  settings.options = kVrmlSeparateFiles | kVrmlShortNames;
  const std::string text = Write("zones");
  ASSERT_EQ(result.parts.size(), 2u);
  EXPECT_EQ(result.parts[0], "Part001.wrl");
  EXPECT_EQ(result.parts[1], "Part003.wrl");
  EXPECT_NE(text.find("\nInline {\n\turl \"Part001.wrl\"\n\t}\n"), std::string::npos) << text;
  const std::string hallText = olx::testing::ReadText(Path("Part003.wrl"));
  // The hall holds two walls, but only the one without kObjLine may appear; a count of 2 would
  // mean the part file skipped the filter.
  EXPECT_EQ(Occurrences(hallText, "\nShape { # Object"), 1u) << hallText;
  // Without kVrmlShortNames the parts take the cleaned zone names, so the same hall is now
  // Hall_2.wrl.
  settings.options = kVrmlSeparateFiles;
  Write("zones_named");
  ASSERT_EQ(result.parts.size(), 2u);
  EXPECT_EQ(result.parts[1], "Hall_2.wrl");
}

TEST_F(VrmlWriterTest, APartFileThatCannotBeWrittenIsReportedAndNotInlined) {
  Room();
  // A directory cannot be opened as a file for writing, so exactly this part fails while the
  // others succeed. Write still expects 1: a lost part is reported and left out of the world, but
  // does not abort the export.
  fs::create_directories(Path("Glass.wrl"));  // a folder where the part file would go
  settings.options = kVrmlSeparateFiles | kVrmlSplitByMaterial;
  const std::string text = Write("materials");
  EXPECT_EQ(text.find("\"Glass.wrl\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"Brick_Wall_2.wrl\""), std::string::npos);
  ASSERT_EQ(result.failedParts.size(), 1u);
  EXPECT_NE(LastMessage().find("Glass.wrl"), std::string::npos);
  // Launched, the same options write one file.
  Write("launched", true);
  EXPECT_TRUE(result.parts.empty());
}

TEST(VrmlWriterSettings, StoredTextAndChunk) {
  struct Case {
    const char* text;
    bool read;
    int32_t options, sky;
  };
  // Options run from 0 to 4095 and sky from 0 to 4; trailing text other than blanks is refused. A
  // lone number may leave sky at its default, as "123" does, though the two-character "12" is
  // refused. Refused text must leave the defaults 122 and 1 standing, so 4096 does not get through
  // even when its sky is valid.
  const Case cases[] = {{"122 1", true, 122, 1},   {"4095 4", true, 4095, 4}, {"0 0", true, 0, 0},
                        {"4096 1", false, 122, 1}, {"-1 1", false, 122, 1},   {"122 5", false, 122, 1},
                        {"12", false, 122, 1},     {"122 1 x", false, 122, 1}, {"abc def", false, 122, 1},
                        {"123", true, 123, 1},      {"124 ", true, 124, 1}};
  for (const Case& c : cases) {
    VrmlExportSettings s;
    EXPECT_EQ(ParseVrmlData(c.text, s), c.read) << c.text;
    EXPECT_EQ(s.options, c.options) << c.text;
    EXPECT_EQ(s.sky, c.sky) << c.text;
  }
  EXPECT_EQ(FormatVrmlData(2560, 3), "2560 3");

  VrmlExportSettings s;
  s.scale = 0.01f;
  s.options = 2048 | 512;
  s.sky = 4;
  s.transparency = 0.25f;
  VrmlExportSettings back;
  // Different from the 0.25 that goes into the chunk, so a reader that took transparency from the
  // stored bytes would be noticed.
  back.transparency = 0.5f;
  std::string why;
  ReadVrmlSettingsChunk(VrmlSettingsChunk(s), back, &why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(back.scale, 0.01f);
  EXPECT_EQ(back.options, s.options);
  EXPECT_EQ(back.sky, 4);
  EXPECT_EQ(back.transparency, 0.5f) << "the chunk's spare bytes are not read";
  auto bad = VrmlSettingsChunk(s);
  // The text form is refused as a whole, but the chunk is judged field by field: sky 9 is above
  // the limit of 4 and falls back to the default 1, while the options beside it are still taken
  // and the reason names the bad field.
  bad[8] = 9;  // sky 9
  VrmlExportSettings kept;
  ReadVrmlSettingsChunk(bad, kept, &why);
  EXPECT_EQ(kept.sky, 1);
  EXPECT_EQ(kept.options, s.options);
  EXPECT_NE(why.find("sky"), std::string::npos);
}

TEST(VrmlWriterSettings, TheModelFileCarriesTheChunk) {
  VrmlExportSettings live;
  // The owner refers to the live settings and does not copy them: the 777 set after this line is
  // what it writes, and committing changes the same object.
  VrmlModelChunks owner(live);
  live.options = 777;
  const auto chunks = owner.ChunksToWrite();
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].tag, "WRLv400");
  live.options = 1;
  std::string why;
  // Reading has two phases. PrepareChunks checks the data and holds it aside, and only
  // CommitChunks moves it into the live settings, so a model file that fails later on cannot leave
  // them half changed.
  ASSERT_TRUE(owner.PrepareChunks(chunks, why));
  EXPECT_EQ(live.options, 1) << "nothing changes before the file is read whole";
  owner.CommitChunks();
  EXPECT_EQ(live.options, 777);
}

// Every variant the export writes loads in a real reader without a warning.
class VrmlWriterRealReader : public VrmlWriterTest {};

TEST_F(VrmlWriterRealReader, EveryVariantLoads) {
  // This call only asks whether the program exists; whatever the reader says about /dev/null is
  // ignored.
  if (RealReaderProblems("/dev/null") == "skip") GTEST_SKIP() << "tovrmlx3d is not installed";
  Room();
  // Names that clean alike, blanks, non-ASCII and quotes.
  const int odd = Element("Brick\\Wall \"2\" é", kWall, 0x406080);
  Wall(odd, 0, 1000, 3000, 3500);
  std::string hashZone = "#Special";
  model.AddZone(hashZone);
  // A face of hundreds of nodes.
  const int big = model.AddObject(kFloor, kObjSurface | kObjClosed);
  // The nodes lie 1.2 degrees apart on a circle of radius 2000 about (3000, 2500): k = 0 gives
  // (5000, 2500) and k = 75 gives (3000, 4500). The geometry is updated once, after the last node
  // is in.
  for (int k = 0; k < 300; ++k)
    model.AddObjectNode(big, k, float(3000 + 2000 * std::cos(k * 2 * M_PI / 300)),
                        float(2500 + 2000 * std::sin(k * 2 * M_PI / 300)), 3000.0f);
  model.UpdateObjectGeometry(big);
  model.objects[big].material = odd;
  // Zero-length pieces: a tube with a repeated node and a spot light on its target.
  const int rail = library.FindElement("Rail");
  Object(kLineType, 0, rail, {{100, 100, 100}, {100, 100, 100}, {900, 100, 100}});
  const int lamp = library.FindElement("Lamp");
  Object(kLight, kObjLine, lamp, {{2000, 2000, 2000}, {2000, 2000, 2000}});
  const int vertical = Element("Top", kCamera);
  Object(kCamera, kObjLine, vertical, {{3000, 2500, 9000}, {3000, 2500, 0}});
  inputs.title = "House \"A\" \\ test";
  // A callback that the export runs with its grid writer. It draws one of each kind, line, arrow
  // and label, and the quotes in the label send grid text through the escaping too.
  inputs.grid = [](GridVrmlWriter& w) {
    const Vector3D line[3] = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}};
    w.Line(3, line);
    w.Arrow({0, 0, 500}, {500, 500, 500}, 0x0000FF);
    w.Label(6000, 5000, 0, "12.5 \"lux\"", 0x00FF00);
  };
  inputs.shadowSunPath = true;
  inputs.sun.SetDayAndHour(172, 12.0f);
  inputs.gl.displayFlags = kGLExtendLines | kGLSketchLines | kGLSegmentLines | kGLDailySunPath;
  inputs.gl.strokeCount = 3;
  inputs.gl.outlineMode = kGLColourForeground;
  struct Variant {
    const char* name;
    int32_t options;
    int sky;
  };
  const int32_t all = kVrmlCurrentView | kVrmlCameraViews | kVrmlLights;
  // Between them the rows use every sky value from 0 to 4 and cover both file versions as one
  // file, split by zone, split by material and as a sketch.
  const Variant variants[] = {
      {"v2", all, 2},
      {"v2_nocollide", all | kVrmlNoCollision, 4},
      {"v2_zones", all | kVrmlSeparateFiles, 1},
      {"v2_materials", all | kVrmlSeparateFiles | kVrmlSplitByMaterial, 3},
      {"v2_sketch", all | kVrmlSimulateOpenGL | kVrmlNoCollision, 0},
      {"v1", all | kVrmlVersion1, 1},
      {"v1_zones", all | kVrmlVersion1 | kVrmlSeparateFiles | kVrmlShortNames, 1},
      {"v1_materials", all | kVrmlVersion1 | kVrmlSeparateFiles | kVrmlSplitByMaterial, 0},
      {"v1_sketch", all | kVrmlVersion1 | kVrmlSimulateOpenGL, 1},
  };
  for (const Variant& v : variants) {
    for (int surfaces : {kGLColourMaterial, kGLColourOff}) {
      // Switching the surfaces off is tried only where the OpenGL look is simulated, so the nine
      // rows make eleven exports.
      if (surfaces == kGLColourOff && !(v.options & kVrmlSimulateOpenGL)) continue;
      inputs.gl.surfaceMode = surfaces;
      settings.options = v.options;
      settings.sky = v.sky;
      const std::string name = std::string(v.name) + (surfaces == kGLColourOff ? "_outlines" : "");
      // Each variant gets its own folder because the split exports reuse part names; in a shared
      // one a later variant would overwrite files of an earlier one.
      fs::create_directories(Path(name));
      Write(name + "/world");
      EXPECT_EQ(RealReaderProblems(result.path), "") << name;
      for (const std::string& part : result.parts)
        EXPECT_EQ(RealReaderProblems(Path(name + "/" + part)), "") << name << " " << part;
      if (v.options & kVrmlSeparateFiles) {
        // Without this a split that produced no parts would pass, as the loop above would have
        // nothing to check.
        EXPECT_FALSE(result.parts.empty()) << name;
      }
    }
  }
}

// A wall with two windows bridged in from one corner: read by the real
// reader without "Triangulation of concave polygon failed".
TEST_F(VrmlWriterRealReader, AWallWithTwoWindowsIsDrawnWithoutTriangulationFailures) {
  if (RealReaderProblems("/dev/null") == "skip") GTEST_SKIP() << "tovrmlx3d is not installed";
  std::string zone = "Room";
  room = model.AddZone(zone);
  const int wall = Element("Brick Wall 2", kWall, 0xC0C0C0);
  const int glass = Element("Glass", kWindow, 0xF0F0F0);
  const int w = Wall(wall, 0, 6000);
  // 1200 by 1200 mm takes 1.44 square metres out of the wall, and the next opening, 1700 by 1200
  // mm, takes 2.04. The pixel share tested below rests on these sizes.
  Opening(w, glass, 800, 2000, 900, 2100);
  Opening(w, glass, 3500, 5200, 900, 2100);
  for (int32_t options : {0, int32_t(kVrmlVersion1)}) {
    settings.options = options;
    const std::string name = options ? "two_windows_v1" : "two_windows_v2";
    fs::create_directories(Path(name));
    Write(name + "/world");
    EXPECT_EQ(RealReaderProblems(result.path), "") << name;
  }
  // The wall's face set alone, drawn head-on by view3dscene: lit pixels
  // cover the wall less its windows, (18 - 1.44 - 2.04) / 18 = 0.807 of
  // their bounding box (a bridged face it cannot triangulate came out torn).
  const QString viewer = QStandardPaths::findExecutable(QStringLiteral("view3dscene"));
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (viewer.isEmpty() || xvfb.isEmpty()) GTEST_SKIP() << "view3dscene or xvfb-run is missing";
  // The loop above ended with the VRML 1.0 option set, so it is cleared before the 2.0 world is
  // written again for its text.
  settings.options = 0;
  const std::string text = Write("two_windows_v2/world");
  // Takes the longest face set in the file for the wall, whose outline also has to carry the
  // bridges and corners of both windows.
  size_t best = std::string::npos, bestLength = 0;
  for (size_t at = text.find("geometry IndexedFaceSet"); at != std::string::npos;
       at = text.find("geometry IndexedFaceSet", at + 1)) {
    const size_t end = text.find("\n\t\t}\n", at);
    // The closing pattern is five characters long, so adding 5 keeps the face set's own brace in
    // the extracted text.
    if (end != std::string::npos && end - at > bestLength) best = at, bestLength = end + 5 - at;
  }
  ASSERT_NE(best, std::string::npos) << text;
  const std::string alone = Path("wall_alone.wrl"), shot = Path("wall_alone.png");
  olx::testing::WriteText(alone, "#VRML V2.0 utf8\nShape { appearance Appearance { material Material { } }\n" +
                                     text.substr(best, bestLength) + "}\n");
  QProcess p;
  p.start(xvfb, {QStringLiteral("-a"), viewer, QString::fromStdString(alone), QStringLiteral("--screenshot"),
                 QStringLiteral("0"), QString::fromStdString(shot)});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QImage image(QString::fromStdString(shot));
  ASSERT_FALSE(image.isNull());
  // The box starts inside out, so the first lit pixel sets all four sides. If none is lit it stays
  // that way, and the assertion after the loop stops the test before the box is used.
  int lit = 0, x0 = image.width(), x1 = -1, y0 = image.height(), y1 = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) > 100) {
        ++lit;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GT(lit, 0);
  const double share = double(lit) / (double(x1 - x0 + 1) * double(y1 - y0 + 1));
  // The tolerance still separates the faulty shapes: a wall with both windows filled gives 1.0,
  // with only the small one filled about 0.887, with only the large one filled 0.92.
  EXPECT_NEAR(share, 0.807, 0.03) << shot;
  EXPECT_NEAR(double(x1 - x0 + 1) / double(y1 - y0 + 1), 2.0, 0.05) << shot;  // 6 m by 3 m
}

}  // namespace
}  // namespace olx::exchange::testing

namespace olx::exchange::testing {
namespace {

// view3dscene renders the sample house's VRML 2.0 export under a private X
// server (scripts/with-xvfb): the picture shows the house, not just the sky.
TEST_F(VrmlWriterRealReader, TheSampleHouseRendersInView3dscene) {
  const QString viewer = QStandardPaths::findExecutable(QStringLiteral("view3dscene"));
  if (viewer.isEmpty()) GTEST_SKIP() << "view3dscene is not installed";
  Vector3D lo, hi;
  ASSERT_TRUE(ReadSampleHouse(lo, hi));
  const Vector3D centre = (lo + hi) * 0.5f;
  const float size = std::max(hi.x - lo.x, hi.y - lo.y);
  inputs.viewTarget = centre;
  // The eye stands to the left, in front and above, about 1.4 times the house's larger plan side
  // from its centre, so the view fits a model of any size.
  inputs.viewEye = centre + Vector3D{-0.75f * size, -1.05f * size, 0.55f * size};
  inputs.extentsMin = lo;
  inputs.extentsMax = hi;
  inputs.sun.SetDayAndHour(172, 14.0f);
  settings.options = kVrmlCurrentView | kVrmlLights;
  settings.sky = 2;
  fs::create_directories(Path("house"));
  Write("house/small_house");
  ASSERT_EQ(RealReaderProblems(result.path), "");
  const std::string picture = Path("house/small_house.png");
  // A picture left by an earlier run must not pass for the result of this one.
  fs::remove(picture);
  QProcess p;
  p.start(QString::fromStdString(olx::testing::SourceDir() + "/scripts/with-xvfb"),
          {viewer, QStringLiteral("--geometry"), QStringLiteral("480x360"), QStringLiteral("--screenshot"),
           QStringLiteral("0"), QString::fromStdString(picture), QString::fromStdString(result.path)});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  ASSERT_EQ(p.exitCode(), 0) << err.toStdString();
  const QImage image(QString::fromStdString(picture));
  ASSERT_FALSE(image.isNull()) << err.toStdString();
  // The sky is one colour; the house covers a good part of the picture in
  // several shades.
  std::map<QRgb, int> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++colours[image.pixel(x, y)];
  int most = 0;
  for (const auto& [c, n] : colours) most = std::max(most, n);
  // At 480 by 360 the limit is 146880 of 172800 pixels. The multiplication has to come first,
  // since 85 / 100 is 0 in whole numbers.
  EXPECT_LT(most, image.width() * image.height() * 85 / 100);
  EXPECT_GE(colours.size(), 8u);
  // When the variable names a folder, the picture is copied there for a person to look at; unset
  // or empty, nothing is kept. Overwriting is asked for because copy_file otherwise throws on an
  // existing file.
  if (const char* keep = std::getenv("ORIELUX_KEEP_PICTURES"); keep && *keep)
    fs::copy_file(picture, std::string(keep) + "/vrml-small-house.png", fs::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace olx::exchange::testing

namespace olx::exchange::testing {
namespace {

// "Check for Mat/Zone files": the user's material and "#zone" snippets
// stand in the world, in both versions, and the reader still loads it.
TEST_F(VrmlWriterRealReader, UserSnippetsReplaceMaterialsAndFillHashZones) {
  if (RealReaderProblems("/dev/null") == "skip") GTEST_SKIP() << "tovrmlx3d is not installed";
  Room();
  fs::create_directories(Path("snippets/user"));
  // One snippet lies in the model file's folder and the other in the user folder, so both places
  // have to be searched. house.olx itself is never written; its path only supplies the folder.
  olx::testing::WriteText(Path("snippets/Glass.wrl"), "DEF Glass Material { diffuseColor 0 0 1 transparency 0.7 }\n");
  inputs.modelFile = Path("snippets/house.olx");
  inputs.userFolder = Path("snippets/user");
  std::string zone = "#Garden";
  const int garden = model.AddZone(zone);
  (void)garden;
  olx::testing::WriteText(Path("snippets/user/#Garden.wrl"),
                          "Transform { translation 0 0 -5 children Shape { geometry Box { } } }\n");
  settings.options = kVrmlUserFiles | kVrmlCurrentView;
  std::string text = Write("snippets/v2");
  EXPECT_NE(text.find("material \n\n# <== ["), std::string::npos) << text;
  EXPECT_NE(text.find("DEF Glass Material { diffuseColor 0 0 1"), std::string::npos);
  // The writer breaks the line after the brace and the snippet does not, so this pattern finds
  // only a definition the writer made itself. Both together would define Glass twice.
  EXPECT_EQ(text.find("DEF Glass Material {\n"), std::string::npos) << "the user's stands for the own";
  EXPECT_NE(text.find("geometry Box"), std::string::npos);
  EXPECT_NE(text.find("material DEF Brick_Wall_2 Material {"), std::string::npos) << "no snippet: the own";
  EXPECT_EQ(RealReaderProblems(result.path), "");
  // A snippet goes into the world as it stands, so it must be in the syntax of the version
  // exported: a VRML 1.0 Cube replaces the 2.0 Transform and Shape.
  olx::testing::WriteText(Path("snippets/user/#Garden.wrl"), "Cube { }\n");
  settings.options = kVrmlUserFiles | kVrmlVersion1;
  text = Write("snippets/v1");
  EXPECT_NE(text.find("DEF Glass Material { diffuseColor 0 0 1"), std::string::npos);
  EXPECT_EQ(RealReaderProblems(result.path), "");
}

}  // namespace
}  // namespace olx::exchange::testing
