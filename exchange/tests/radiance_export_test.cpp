// The Radiance export: modifiers by transparency and specularity, names
// cleaned in copies and kept distinct, the zone geometry, the sky line with
// gensky's west-positive longitude, the run file, the grid points, the sh
// script's quoting, the settings chunk, and what Radiance's own programs
// make of the files.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "common/c_number_text.h"
#include "common/file_helpers.h"
#include "exchange/radiance_export.h"
#include "exchange/radiance_names.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "exchange/tests/support/radiance_programs.h"
#include "model/model_file.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"
#include "testing/spin_until.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

namespace fs = std::filesystem;
using namespace olx::app;

// The model, library, messages and drawing helpers come from ExchangeTest; this class adds the
// settings and inputs that one export takes. GoogleTest builds a new fixture for each test, so a
// test may change them freely before it calls Export.
class RadianceExportTest : public ExchangeTest {
 protected:
  // Lengths are in millimetres here and come out in metres: the run file test expects the 10000 x
  // 8000 x 3000 extents as 10.000 8.000 3.000. The view looks from eye to target, a direction of
  // (10000, 10000, -2500).
  RadianceExportTest() {
    inputs.library = &library;
    inputs.extentsMin = {0, 0, 0};
    inputs.extentsMax = {10000, 8000, 3000};
    inputs.viewTarget = {5000, 4000, 1500};
    inputs.viewEye = {-5000, -6000, 4000};
    // Only codes above 0 are kept, in the order they are reported, so a test can compare the whole
    // list. The lambda holds this, so a copy of the inputs must not outlive the fixture.
    inputs.warn = [this](int code, int object) {
      if (code > 0) warnings.push_back({code, object});
    };
    settings.action = kRadSaveOnly;
    settings.flags |= kRadZoneFiles;  // mats.rad and a file per zone
  }
  int Element(const std::string& name, int type, int32_t colour = 0x808080) { return AddElement(name, type, colour); }
  // Returns the index of the zone just added. The tests rely on objects drawn after this call
  // landing in that zone's file, so the call goes before the Wall or Object calls that belong to
  // it. A new model already has one zone, which makes the first zone added here zone02 under short
  // names.
  int Zone(std::string name) {
    model.AddZone(name);
    return model.GetZoneCount() - 1;
  }
  // The folder may already exist and is not emptied, so a test can export into it again; files of
  // an earlier export then stay unless they are overwritten.
  std::string Folder(const std::string& name) {
    const std::string f = olx::testing::TestFolder() + "/" + name;
    fs::create_directories(f);
    return f;
  }
  // Gives 1 when the files were written and 0 when they could not be or the user cancelled. The
  // run file and the grid points take their base name from the file, so house.rad leads to
  // house.rif and house.pts.
  int Export(const std::string& folder, const std::string& file = "house.rad") {
    return WriteRadianceFiles(io, model, settings, inputs, folder + "/" + file, feedback, &result);
  }
  std::string Read(const std::string& folder, const std::string& name) {
    return olx::testing::ReadText(folder + "/" + name);
  }
  // A small house: a room with a floor, four walls, one wall with two
  // windows, a ceiling light, a point light and a camera.
  void House() {
    // The loops below are drawn so that their normals point out of the room by the right-hand
    // rule: the floor runs clockwise seen from above, the ceiling counter-clockwise.
    const int wall = Element("White Wall", kWall, 0xC8C8C8);
    const int glass = Element("Clear Glass", kWindow, 0xF0F0F0);
    // Property 3 of a surface element is its transparency; the modifier test steps the same
    // property over its edges.
    library.GetElement(glass)->properties[3] = 0.88f;
    const int floor = Element("Timber Floor", kFloor, 0x305080);
    const int lamp = Element("Ceiling Lamp", kLight, 0xFFFFFF);
    // For a light, property 4 is the output in lumens and property 8 a size in millimetres, which
    // a point light uses as the radius of its sphere: 50 becomes 0.05000 in the file.
    library.GetElement(lamp)->properties[4] = 1200.0f;
    library.GetElement(lamp)->properties[8] = 50.0f;
    // The profile runs from straight down at index 0 through sideways at 9 to straight up at 18.
    // The values fall from 19 to 1, so no direction is dark.
    for (int i = 0; i < 19; ++i) library.GetElement(lamp)->profile[i] = float(19 - i);
    const int camera = Element("Camera", kCamera);
    // A camera keeps its horizontal and vertical view angles in properties 3 and 4; they return in
    // the run file as -vh 60 -vv 45.
    library.GetElement(camera)->properties[3] = 60.0f;
    library.GetElement(camera)->properties[4] = 45.0f;
    Zone("Living Room");
    Object(kFloor, kObjSurface | kObjClosed, floor, {{0, 0, 0}, {0, 6000, 0}, {8000, 6000, 0}, {8000, 0, 0}});
    // The openings need the wall's index as their parent, so the wall is drawn first.
    const int south = Wall(wall, 0, 8000);
    // The numbers are the left and right edge along the wall and then the sill and the head, here
    // a window 2 m wide and 1.2 m high.
    Opening(south, glass, 1000, 3000, 900, 2100);
    Opening(south, glass, 5000, 7000, 900, 2100);
    Object(kWall, kObjSurface | kObjClosed, wall, {{8000, 0, 0}, {8000, 6000, 0}, {8000, 6000, 3000}, {8000, 0, 3000}});
    Object(kWall, kObjSurface | kObjClosed, wall, {{8000, 6000, 0}, {0, 6000, 0}, {0, 6000, 3000}, {8000, 6000, 3000}});
    Object(kWall, kObjSurface | kObjClosed, wall, {{0, 6000, 0}, {0, 0, 0}, {0, 0, 3000}, {0, 6000, 3000}});
    Object(kCeiling, kObjSurface | kObjClosed, wall,
           {{0, 0, 3000}, {8000, 0, 3000}, {8000, 6000, 3000}, {0, 6000, 3000}});
    Object(kLight, kObjPoint, lamp, {{4000, 3000, 2700}});
    // A camera is a line from the eye to the point looked at. This one gives the view direction
    // (0, 11, -0.4) in metres that the run file test expects.
    Object(kCamera, kObjLine, camera, {{4000, -8000, 1600}, {4000, 3000, 1200}});
  }

  RadianceExportSettings settings;
  RadianceExportInputs inputs;
  RadianceExportResult result;
  std::vector<std::pair<int, int>> warnings;
};

TEST_F(RadianceExportTest, ModifiersFollowTransparencyAndSpecularityAtTheirEdges) {
  struct Case {
    float transparency, specularity;
    const char* expected;
  };
  // The rows sit on both sides of each limit: a transparency of 0.25 is still trans and 0.2501 is
  // glass, 0.01 still counts as opaque, and a specularity of 0.75 is plastic where 0.76 is a
  // mirror. Grey 0x80 is 128 / 255 = 0.502. The transmissivity for 0.25 is 0.273, and 0.273 x
  // 0.502 gives the 0.137 of the first two rows. Plastic prints a fifth of the specularity, 0.02
  // for 0.1 and 0.15 for 0.75, while trans prints it whole.
  const Case cases[] = {
      {0.25f, 0.1f, "void trans M\n0\n0\n7 \t0.137 0.137 0.137\n   0.100 0.200   0.273 0.218\n"},
      {0.2501f, 0.1f, "void glass M\n0\n0\n3 \t0.137 0.137 0.137\n"},
      {0.01f, 0.1f, "void plastic M\n0\n0\n5 \t0.502 0.502 0.502   0.02000 0.20000\n"},
      {0.0f, 0.75f, "void plastic M\n0\n0\n5 \t0.502 0.502 0.502   0.15000 0.20000\n"},
      {0.0f, 0.76f, "void mirror M\n0\n0\n3 \t0.502 0.502 0.502\n"},
  };
  for (const Case& c : cases) {
    // Each pass starts with an empty library so that the name M is free again and needs no suffix
    // to stay distinct. Objects refer to elements by index, so the model is emptied as well before
    // the wall is drawn.
    library.Clear();
    const int m = Element("M", kWall);
    library.GetElement(m)->properties[3] = c.transparency;
    // Property 13 is the specularity and 15 the roughness, which the trans and plastic rows print
    // as 0.200 and 0.20000. Glass and mirror have three numbers, the colour alone, so the
    // roughness does not show there.
    library.GetElement(m)->properties[13] = c.specularity;
    library.GetElement(m)->properties[15] = 0.2f;
    model.NewModel();
    Wall(m, 0, 1000);
    const std::string folder = Folder("mods");
    ASSERT_EQ(Export(folder), 1) << LastMessage();
    EXPECT_NE(Read(folder, "mats.rad").find(c.expected), std::string::npos)
        << c.transparency << " " << c.specularity << "\n" << Read(folder, "mats.rad");
  }
  // Transmissivity leaves out the losses by reflection at the faces, so it is higher than the
  // transmittance given and passes 1 for a pane that lets everything through. A transmittance of 0
  // or one above 1 yields 0.
  EXPECT_NEAR(GlassTransmissivity(0.88f), 0.958f, 0.0005f);
  EXPECT_NEAR(GlassTransmissivity(1.0f), 1.089f, 0.0005f);
  EXPECT_EQ(GlassTransmissivity(0.0f), 0.0f);
  EXPECT_EQ(GlassTransmissivity(1.5f), 0.0f);
}

TEST_F(RadianceExportTest, NamesAreCleanedInACopyAndTwoThatCleanAlikeStayApart) {
  const int brick = Element("Brick Wall 1.5", kWall);
  // Both names clean to Lamp_A. The second gets the suffix _2, and its data file, its distribution
  // and its light modifier must all carry it, or one lamp would shine with the other's
  // distribution.
  const int a = Element("Lamp A", kLight, 0xFFFFFF), b = Element("Lamp-A", kLight, 0xFFFFFF);
  for (int e : {a, b}) {
    library.GetElement(e)->properties[4] = 800.0f;
    library.GetElement(e)->properties[8] = 40.0f;
  }
  // The two profiles differ in their one non-zero direction, so the data files can be told apart
  // below; with equal profiles a mix-up would go unnoticed.
  library.GetElement(a)->profile[0] = 1.0f;  // straight down
  library.GetElement(b)->profile[9] = 1.0f;  // sideways
  Zone("Office");
  Wall(brick, 0, 1000);
  Object(kLight, kObjPoint, a, {{0, 0, 2000}});
  Object(kLight, kObjPoint, b, {{500, 0, 2000}});
  // Short names are on by default, and names from the library and the zones reach the files only
  // with this flag off.
  settings.flags &= ~kRadShortNames;
  const std::string folder = Folder("names");
  ASSERT_EQ(Export(folder), 1) << LastMessage();
  const std::string mats = Read(folder, "mats.rad"), office = Read(folder, "office.rad");
  EXPECT_NE(mats.find("void plastic Brick_Wall_1_5\n"), std::string::npos) << mats;
  // The library keeps its names.
  EXPECT_STREQ(library.GetName(brick), "Brick Wall 1.5");
  // The hyphen is still there: cleaning worked on a copy, so an export does not rename the user's
  // elements.
  EXPECT_STREQ(library.GetName(b), "Lamp-A");
  // Two data files, each with its own distribution, and two modifiers.
  ASSERT_TRUE(FileExists(folder + "/Lamp_A.dat"));
  ASSERT_TRUE(FileExists(folder + "/Lamp_A_2.dat"));
  EXPECT_NE(Read(folder, "Lamp_A.dat"), Read(folder, "Lamp_A_2.dat"));
  EXPECT_NE(office.find("void brightdata Lamp_A_dist\n8 corr Lamp_A.dat source.cal"), std::string::npos) << office;
  EXPECT_NE(office.find("void brightdata Lamp_A_2_dist\n8 corr Lamp_A_2.dat source.cal"), std::string::npos);
  // The short names go by index.
  settings.flags |= kRadShortNames;
  const std::string shortFolder = Folder("short");
  ASSERT_EQ(Export(shortFolder), 1);
  // The index is padded to three digits, and the number of elements already in the fixture's
  // library decides whether it has one digit or two: 7 would give light007, 12 would give
  // light012.
  EXPECT_TRUE(FileExists(shortFolder + "/light00" + std::to_string(a) + ".dat") ||
              FileExists(shortFolder + "/light0" + std::to_string(a) + ".dat"));
  // Zones are counted from 1 and the new model's own zone comes first, so Office is number 2.
  EXPECT_TRUE(FileExists(shortFolder + "/zone02.rad"));
}

TEST_F(RadianceExportTest, HostileZoneAndElementNamesNeverLeaveTheFolder) {
  // The hex escape ends at the m, so it is a single byte outside ASCII. Each character that is not
  // allowed becomes one underscore: six for ../../, two for the blank and quote before quoted, two
  // after it, and one for the odd byte, which gives ______evil__quoted__n_me.
  const int e = Element("../../evil \"quoted\" n\xe4me", kWall);
  // An empty name leaves nothing to clean, so the modifier is named by the element's index
  // instead.
  const int empty = Element("", kWall);
  Zone("../x");
  Wall(e, 0, 1000);
  // The # is kept in the file name because it marks a zone that the substituting action handles;
  // the rest is cleaned as usual, so ../../y becomes ______y.
  Zone("#../../y");
  Wall(empty, 0, 1000);
  Zone("..");
  Wall(empty, 0, 1000);
  settings.flags &= ~kRadShortNames;
  // The export goes one level below a folder that holds nothing else, so a file written one step
  // up shows in the listing. That listing has to come before the subst folder is made beside out.
  const std::string parent = Folder("hostile");
  const std::string folder = Folder("hostile/out");
  ASSERT_EQ(Export(folder), 1) << LastMessage();
  for (const auto& entry : fs::directory_iterator(parent))
    EXPECT_EQ(entry.path().filename(), "out") << "written beside the folder: " << entry.path();
  // The listing sees just the level above; the paths that the export reports also reveal a file
  // placed further away. The pattern allows a single dot, the one before the extension.
  for (const std::string& f : result.files) {
    EXPECT_EQ(fs::path(f).parent_path(), fs::path(folder)) << f;
    EXPECT_TRUE(std::regex_match(fs::path(f).filename().string(), std::regex("[A-Za-z0-9_#]+\\.[a-z]+"))) << f;
  }
  const std::string mats = Read(folder, "mats.rad");
  EXPECT_NE(mats.find("void plastic ______evil__quoted__n_me\n"), std::string::npos) << mats;
  EXPECT_NE(mats.find("void plastic element" + std::to_string(empty) + "\n"), std::string::npos) << mats;
  // The "#" zone is substituted by action 5 into a cleaned file name.
  settings.action = kRadSubstituteZones;
  const std::string subst = Folder("hostile/subst");
  ASSERT_EQ(Export(subst), 1);
  // The lambda that gathers the file names runs only if the check fails, as GoogleTest evaluates a
  // streamed message on failure.
  EXPECT_TRUE(FileExists(subst + "/#______y.rad")) << [&] {
    std::string names;
    for (const std::string& f : result.files) names += f + "\n";
    return names;
  }();
}

TEST_F(RadianceExportTest, AWallWithTwoWindowsIsOnePolygonWithBothBridgedIn) {
  const int wall = Element("Wall", kWall), glass = Element("Glass", kWindow);
  Zone("Office");
  const int parent = Wall(wall, 0, 8000);
  Opening(parent, glass, 1000, 3000, 900, 2100);
  Opening(parent, glass, 5000, 7000, 900, 2100);
  // This wall lies at y = 5 m and spans 1 m by 1 m. The flag makes its nodes come out backwards,
  // so the polygon begins with the last node drawn, (0, 5, 1), followed by (1, 5, 1).
  const int reversed = Wall(wall, 0, 1000, 0, 1000, 5000);
  model.objects[reversed].flags |= kObjReversed;
  const std::string folder = Folder("openings");
  settings.flags &= ~kRadShortNames;
  ASSERT_EQ(Export(folder), 1);
  const std::string text = Read(folder, "office.rad");
  char id[32];
  // An object's identifier is its zone's cleaned name and its index in five digits, for example
  // office00003 for index 3.
  std::snprintf(id, sizeof(id), "office%05d", parent);
  // The 51 is the count of numbers in the polygon: 17 nodes with three coordinates each.
  const size_t at = text.find(std::string("Wall polygon ") + id + "\n0\n0\n51\n");
  ASSERT_NE(at, std::string::npos) << text;
  // 4 wall nodes, then each window's 4 nodes, its first again and the
  // wall's last; finally the wall's first node.
  const std::string body = text.substr(at, text.find("\n\n", at + 10) - at);
  EXPECT_EQ(Occurrences(body, " \t"), 17u) << body;
  // The windows run against the wall (drawn the same way round, they are
  // written backwards), so the polygon's area is the wall's less theirs.
  EXPECT_NE(body.find(" \t1.00000  0.00000  2.10000\n \t0.00000  0.00000  3.00000\n \t5.00000  0.00000  2.10000\n"),
            std::string::npos)
      << body;
  std::vector<Vector3D> loop;
  // Skipping four characters steps over the count and its line breaks; otherwise 51 would be read
  // as the first coordinate and shift the rest.
  std::istringstream numbers(body.substr(body.find("\n51\n") + 4));
  for (float x, y, z; numbers >> x >> y >> z;) loop.push_back({x, y, z});
  ASSERT_EQ(loop.size(), 17u);
  // This sums the polygon's area vector by Newell's method, which holds for a loop that touches
  // itself. The bridges cancel because they are walked both ways, and loops that run against the
  // wall count as negative.
  double area[3] = {0, 0, 0};
  for (size_t k = 0; k < loop.size(); ++k) {
    const Vector3D& a = loop[k];
    const Vector3D& b = loop[(k + 1) % loop.size()];
    area[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
    area[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
    area[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
  }
  // The wall is 8 x 3 = 24 square metres and each window 2 x 1.2 = 2.4, which leaves 19.2. Windows
  // running the same way round as the wall would give 28.8 instead.
  EXPECT_NEAR(std::sqrt(area[0] * area[0] + area[1] * area[1] + area[2] * area[2]) / 2.0, 24.0 - 2 * 2.4, 1e-3);
  // Besides cutting its hole in the wall, each window is written as a polygon of its own, or the
  // hole would stay without glass.
  EXPECT_EQ(Occurrences(text, "Glass polygon"), 2u);
  std::snprintf(id, sizeof(id), "office%05d", reversed);
  EXPECT_NE(text.find(std::string(id) + "\n0\n0\n12\n \t0.00000  5.00000  1.00000\n \t1.00000  5.00000  1.00000\n"),
            std::string::npos)
      << text;
}

TEST_F(RadianceExportTest, LightsTubesAndMarkers) {
  const int lamp = Element("Lamp", kLight, 0xFFFFFF);
  library.GetElement(lamp)->properties[4] = 1000.0f;
  library.GetElement(lamp)->properties[8] = 50.0f;
  // The thin lamp is to be reported with code 3010 for its size, as a point and as a line, and the
  // black one with 3020 because it has no colour to shine in.
  const int thin = Element("Thin", kLight, 0xFFFFFF);
  library.GetElement(thin)->properties[8] = 0.3f;
  const int dark = Element("Dark", kLight, 0x000000);
  library.GetElement(dark)->properties[8] = 50.0f;
  const int rail = Element("Rail", kLineType);
  library.GetElement(rail)->properties[8] = 20.0f;
  Zone("Room");
  const int point = Object(kLight, kObjPoint, lamp, {{1000, 2000, 2400}});
  const int thinPoint = Object(kLight, kObjPoint, thin, {{0, 0, 0}});
  const int thinLine = Object(kLight, 0, thin, {{0, 0, 0}, {1000, 0, 0}});
  const int darkPoint = Object(kLight, kObjPoint, dark, {{0, 0, 0}});
  // A closed line of four nodes needs four cylinders, the last one back to the start, and a sphere
  // at every node to fill the joint.
  Object(kLineType, kObjClosed, rail, {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}});
  const std::string folder = Folder("lights");
  settings.flags &= ~kRadShortNames;
  ASSERT_EQ(Export(folder), 1);
  const std::string text = Read(folder, "room.rad");
  char id[32];
  std::snprintf(id, sizeof(id), "room%05d", point);
  EXPECT_NE(text.find(std::string("Lamp sphere ") + id + "\n0\n0\n4\n \t1.00000 2.00000 2.40000\n \t0.05000\n"),
            std::string::npos)
      << text;
  // L = 1000 lm / 179 / pi / (4 pi 0.05^2) = 56.6 (the area in single precision).
  EXPECT_NE(text.find("Lamp_dist light Lamp\n0\n0\n3 \t56.604 56.604 56.604\n"), std::string::npos) << text;
  // The closed rail: cylinder 0-1, sphere 1, cylinder 1-2, sphere 2,
  // cylinder 2-3, then sphere 3, cylinder 3-0, sphere 0.
  std::string kinds;
  // The two letters after the modifier's name begin the kind of primitive, cy for a cylinder and
  // sp for a sphere, so the string records their order.
  for (size_t at = text.find("Rail "); at != std::string::npos; at = text.find("Rail ", at + 1))
    kinds += text.substr(at + 5, 2);
  EXPECT_EQ(kinds, "cyspcyspcyspcysp");
  const std::vector<std::pair<int, int>> expected = {{3010, thinPoint}, {3010, thinLine}, {3020, darkPoint}};
  // The whole list is compared, so an extra warning, such as one for the good lamp or the rail,
  // fails the test as well as a missing one.
  EXPECT_EQ(warnings, expected);
  // Markers: a right triangle at the node with legs of 150 and 100 mm, for
  // a light aimed along +x: x to the left, y down, so that x cross y points
  // back along the aim (replmarks reads the axes so; Radiance's own check of
  // a downlight is in the real-reader tests).
  warnings.clear();
  // A new model drops the zones and objects but the library stays, so the index in lamp still
  // holds. The zone takes the same name again and its file is written over.
  model.NewModel();
  Zone("Room");
  const int marker = Object(kLight, kObjLine, lamp, {{1000, 0, 0}, {2000, 0, 0}});
  // Mode 3 writes a light as a marker polygon that replmarks can replace, in place of a source
  // that shines by itself.
  settings.lightMode = 3;
  ASSERT_EQ(Export(folder), 1);
  std::snprintf(id, sizeof(id), "room%05d", marker);
  EXPECT_NE(Read(folder, "room.rad")
                .find(std::string("#LightMarker: \nLamp polygon ") + id +
                      "\n0\n0\n9\n \t1.00000  0.00000  0.00000\n \t1.00000  0.15000  0.00000\n"
                      " \t1.00000  0.00000  -0.10000\n"),
            std::string::npos)
      << Read(folder, "room.rad");
  // The marker's modifier is an ordinary material under the lamp's plain name, the name that
  // replmarks is told to look for.
  EXPECT_NE(Read(folder, "mats.rad").find("void plastic Lamp\n"), std::string::npos);
}

TEST_F(RadianceExportTest, TheSkyLineHasLongitudeAndMeridianWestPositive) {
  // Type 5 is the overcast sky, -c. With the design sky flag the illuminance is given as an
  // irradiance: 8500 lux / 179 = 47.486034. The site lies at 116 degrees east with its meridian at
  // 120 east, so both are written negative.
  settings.skyType = 5;
  settings.flags |= kRadDesignSky;
  EXPECT_EQ(GenskyDateLine(settings, inputs.sun, 8500.0f),
            "!gensky 4 1 12.00 -c -a -32.000 -o -116.000 -m -120.000 -B 47.486034");
  // For a daylight picture in illuminance the sky is set to 100 lux whatever is passed in, 100 /
  // 179 = 0.558659, so that a value reads as a percentage of the light outdoors. The sky is then
  // turned by the north angle with its sign changed.
  settings.flags |= kRadImageDaylight | kRadImageIlluminance;
  settings.northAngle = 30.0f;
  EXPECT_EQ(GenskyDateLine(settings, inputs.sun, 8500.0f),
            "!gensky 4 1 12.00 -c -a -32.000 -o -116.000 -m -120.000 -B 0.558659 | xform -rz -30.000");
  // Angles: a bearing of 90 (east) is 90 degrees east of south, -90 in
  // gensky's west-positive azimuth; 270 (west) is +90.
  SunPositionClass sun;
  sun.altitude = float(30.0 * M_PI / 180.0);
  settings.northAngle = 0.0f;
  // Clearing the flags removes the design sky, so no -B follows the angles.
  settings.flags = 0;
  settings.skyType = 1;
  // Our azimuth is a bearing from north in radians, so gensky's value is the bearing less 180
  // degrees, wrapped: 90 - 180 = -90, and -90 - 180 = -270, which is 90.
  sun.azimuth = float(M_PI / 2);
  EXPECT_EQ(GenskyAnglesLine(settings, sun, 0), "!gensky -ang 30.000 -90.000 +s");
  sun.azimuth = float(-M_PI / 2);
  EXPECT_EQ(GenskyAnglesLine(settings, sun, 0), "!gensky -ang 30.000 90.000 +s");
}

TEST_F(RadianceExportTest, TheRunFileListsShownZonesAndItsViews) {
  // The house's zone is zone02. Of the zones added after it only Outside Store belongs in the
  // scene, as a # name and a hidden zone are both left out.
  House();
  Zone("Outside Store");
  Wall(0, 0, 100);
  Zone("#Trees");
  Wall(0, 0, 100);
  Zone("Hidden");
  model.SetZoneFlag(model.GetZoneCount() - 1, kZoneHidden);
  settings.flags |= kRadCurrentView | kRadZoneFiles;
  const std::string folder = Folder("rif");
  ASSERT_EQ(Export(folder), 1);
  const std::string rif = Read(folder, "house.rif");
  EXPECT_NE(rif.find("materials= mats.rad\n"), std::string::npos);
  // The match is exact, down to the two blanks that separate the sky from the zones.
  EXPECT_NE(rif.find("scene= zone01.rad zone02.rad zone03.rad  sky.rad\n"), std::string::npos) << rif;
  EXPECT_NE(rif.find("ZONE = Interior 0.000 10.000 0.000 8.000 0.000 3.000\n"), std::string::npos);
  EXPECT_NE(rif.find("RESOLUTION= 640 480\nVARIABILITY= MEDIUM\nQUALITY= MEDIUM\nDETAIL= MEDIUM\nINDIRECT= 2\n"),
            std::string::npos);
  // The current view comes first, as c1. Its direction is the target less the eye in metres, and
  // its size of 25.6 by 19.2 keeps the 4:3 shape of the 640 x 480 picture.
  EXPECT_NE(rif.find("view= c1  -vtv -vp -5.000 -6.000 4.000 -vd 10.000 10.000 -2.500 -vu 0 0 1 "
                     "-vh 25.600 -vv 19.200 -vs 0 -vl 0\n"),
            std::string::npos)
      << rif;
  EXPECT_NE(rif.find("view= c2  -vtv -vp 4.000 -8.000 1.600 -vd 0.000 11.000 -0.400 -vu 0 0 1 -vh 60 -vv 45 "),
            std::string::npos)
      << rif;
  // The export writes the number of views back into the settings as well as into the result, so
  // the settings passed in do not stay unchanged.
  EXPECT_EQ(settings.viewCount, 2);
  EXPECT_EQ(result.viewCount, 2);
  // No sky: no sky file, and the scene line does not name it.
  settings.skyType = 0;
  // Without zone files the whole model goes into house.rad, so the scene line names that file
  // alone.
  settings.flags &= ~kRadZoneFiles;
  const std::string noSky = Folder("nosky");
  ASSERT_EQ(Export(noSky), 1);
  EXPECT_FALSE(FileExists(noSky + "/sky.rad"));
  EXPECT_NE(Read(noSky, "house.rif").find("scene= house.rad\n"), std::string::npos);
  // A plan view of a 12.5 m x 8.2 m model.
  inputs.viewKind = 0;
  inputs.extentsMax = {12500, 8200, 3000};
  // With the camera views switched off the plan is checked by itself. The eye stands above the
  // target by the model's height, 1.5 + 3 = 4.5 m, and looks 3 m down; the width and depth are
  // given in whole metres, 12.5 as 12 and 8.2 as 8.
  settings.flags &= ~kRadCameraViews;
  ASSERT_EQ(Export(noSky), 1);
  EXPECT_NE(Read(noSky, "house.rif").find(" -vtl -vp 5.000 4.000 4.500 -vd 0.000 0.000 -3.000 -vu 0 1 0 -vh 12 -vv 8 "),
            std::string::npos)
      << Read(noSky, "house.rif");
}

TEST_F(RadianceExportTest, GridPointsFollowTheGridAndNumbersStayInTheCLocale) {
  inputs.gridColumns = 3;
  inputs.gridRows = 2;
  inputs.gridAxis = 3;
  // Returning false means that the cell has no point. Its line is left out altogether, so the file
  // has five lines for a grid of six cells.
  inputs.gridPoint = [](int c, int r, Vector3D& p) {
    if (c == 1 && r == 1) return false;
    p = {1000.0f * c, 500.0f * r, 850.0f};
    return true;
  };
  const std::string folder = Folder("points");
  // The result is ignored on purpose: on a machine without a decimal comma locale the test still
  // checks the points, if not the decimal sign.
  ASSERT_TRUE(olx::testing::SetDecimalCommaLocale() || true);
  // The extension is added when the name lacks it, as here, and not doubled when it is there, as
  // with empty.pts below.
  ASSERT_EQ(WriteRadianceGridPoints(settings, inputs, folder + "/grid"), 1);
  // The locale belongs to the whole process, so it is put back before later tests format numbers.
  std::setlocale(LC_NUMERIC, "C");
  const std::string text = Read(folder, "grid.pts");
  // Columns run fastest within a row, and axis 3 gives each point an upward direction, 0 0 1.
  EXPECT_EQ(text,
            "0.00000 0.00000 0.85000 0.00000 0.00000 1.00000\n"
            "1.00000 0.00000 0.85000 0.00000 0.00000 1.00000\n"
            "2.00000 0.00000 0.85000 0.00000 0.00000 1.00000\n"
            "0.00000 0.50000 0.85000 0.00000 0.00000 1.00000\n"
            "2.00000 0.50000 0.85000 0.00000 0.00000 1.00000\n");
  // A grid without columns is not an error: the file is made, with nothing in it.
  inputs.gridColumns = 0;
  ASSERT_EQ(WriteRadianceGridPoints(settings, inputs, folder + "/empty.pts"), 1);
  EXPECT_EQ(Read(folder, "empty.pts"), "");
  EXPECT_EQ(WriteRadianceGridPoints(settings, inputs, "/proc/no/such/x.pts"), 0);
}

TEST_F(RadianceExportTest, AnUnwritableFolderSaysSoAndAPathWithBlanksAsksFirst) {
  House();
  EXPECT_EQ(WriteRadianceFiles(io, model, settings, inputs, "/proc/no/such/folder/house.rad", feedback, &result), 0);
  EXPECT_NE(LastMessage().find("Could not create RAD file."), std::string::npos) << LastMessage();
  const std::string folder = Folder("radiance with blanks");
  // The sink hands out queued answers, so the question about the blanks in the path is answered
  // with Cancel. Cancelling must come before the first file is written, which the empty folder
  // shows.
  messages.answers.push_back(MessageSink::kResultCancel);
  EXPECT_EQ(Export(folder), 0);
  EXPECT_NE(LastMessage().find("Continue anyway ?"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(folder));
  // This bit suppresses the question, so the same export goes through and the number of messages
  // shown stays the same.
  inputs.dontAsk = 16;
  const size_t shown = messages.shown.size();
  EXPECT_EQ(Export(folder), 1);
  EXPECT_EQ(messages.shown.size(), shown);
}

// ---- The script.

TEST(RadianceBatchTest, NamesAreQuotedAndThePathsComeFromTheRadianceFolder) {
  RadianceBatch b;
  // Backslashes become slashes and the one at the end goes, so /lib and /bin can be appended. In
  // the script an apostrophe inside quotes is written as '\'': it closes the quote, adds an
  // escaped apostrophe and opens the quote again.
  b.radianceFolder = NormaliseRadiancePath("C:\\Program Files\\it's radiance\\");
  b.baseName = "my house";
  b.action = 3;
  b.viewCount = 2;
  const std::string text = RadianceBatchText(b);
  EXPECT_NE(text.find("RAYPATH=.:'C:/Program Files/it'\\''s radiance/lib'\nexport RAYPATH\n"), std::string::npos)
      << text;
  // The Radiance folder stands before the existing PATH, so its programs win over others of the
  // same name.
  EXPECT_NE(text.find("PATH='C:/Program Files/it'\\''s radiance/bin':\"$PATH\"\nexport PATH\n"), std::string::npos);
  EXPECT_NE(text.find("rad 'my house.rif'\n"), std::string::npos);
  // Each view's picture is looked for as .hdr first and as .pic second, and the viewer goes to the
  // background so that the script can go on.
  EXPECT_NE(text.find("if [ -f 'my house_c2.hdr' ]; then 'ximage' 'my house_c2.hdr' & elif [ -f 'my house_c2.pic' ]; "
                      "then 'ximage' 'my house_c2.pic' & fi\n"),
            std::string::npos)
      << text;
  // The _X name belongs to the default view, which is not used when there are named views.
  EXPECT_EQ(text.find("_X.pic"), std::string::npos);
  b.action = 2;
  EXPECT_NE(RadianceBatchText(b).find("rad -o x11 'my house.rif'\n"
                                      "[ $? -eq 0 ] || { echo 'OLX2RAD: RAD FAILED!'; exit 1; }\n"
                                      "echo 'OLX2RAD: DONE.'\n"),
            std::string::npos);
  b.action = 4;
  // The warning depends on the number of grid nodes: 40 brings none and 48 does.
  b.gridNodes = 40;
  EXPECT_EQ(RadianceBatchText(b).find("WARNING"), std::string::npos);
  b.gridNodes = 48;
  EXPECT_NE(RadianceBatchText(b).find("echo 'WARNING: THIS COULD TAKE QUITE A WHILE...'"), std::string::npos);
  EXPECT_NE(RadianceBatchText(b).find("-af 'my house.amb' 'my house.oct' < 'my house.pts' > 'my house.dat'\n"),
            std::string::npos);
  EXPECT_EQ(RadianceFolderFromProgram("/opt/radiance/bin/rad"), "/opt/radiance");
  EXPECT_EQ(NormaliseRadiancePath("#"), "");
}

TEST(RadianceBatchTest, AHostileBaseNameRunsNothingButTheScript) {
  // sh parses the script: a name built to break out of its quotes does not.
  const std::string folder = olx::testing::TestFolder() + "/hostile-batch";
  fs::create_directories(folder);
  RadianceBatch b;
  // If the apostrophe were copied as it stands, it would end the quoted name, and the shell would
  // run the touch command and leave a file called pwned in the working folder.
  b.baseName = "x'; touch pwned; echo '";
  b.action = kRadianceOctreeBatch;
  b.radianceFolder = folder + "/no-radiance";
  const std::string script = folder + "/run.sh";
  ASSERT_EQ(WriteRadianceBatch(b, script), 1);
  QProcess sh;
  sh.setWorkingDirectory(QString::fromStdString(folder));
  sh.start("sh", {QString::fromStdString(script)});
  ASSERT_TRUE(sh.waitForFinished(10000));
  EXPECT_FALSE(FileExists(folder + "/pwned"));
  EXPECT_FALSE(FileExists(script)) << "the octree script removes itself";
}

// A step of the script that fails stops it: the step is named, the status is
// not 0, no "DONE" is said and no viewer starts on an old picture. Stand-in
// programs in the Radiance folder's bin fail or succeed as each case says.
TEST(RadianceBatchTest, AFailingStepIsNamedAndStopsTheScriptWithAFailingStatus) {
  struct Case {
    int action;
    const char* failing;  // the program that exits 1 ("" none)
    const char* said;     // the script's last line
    bool viewed;          // whether the viewer was started
    const char* removed;  // a half-written file the failure takes away ("" none)
  } cases[] = {
      {3, "rad", "OLX2RAD: RAD FAILED!", false, ""},
      {2, "rad", "OLX2RAD: RAD FAILED!", false, ""},
      {4, "rtrace", "OLX2RAD: RTRACE FAILED!", false, "b.dat"},
      {kRadianceOctreeBatch, "oconv", "OLX2RAD: OCONV FAILED!", false, "b.oct"},
      {4, "", "OLX2RAD: DONE!", true, ""},
      {2, "", "OLX2RAD: DONE.", false, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.action) + " " + c.failing);
    // Every case gets a folder of its own, since a viewed or b.dat left by an earlier case would
    // falsify the checks on files.
    const std::string folder = olx::testing::TestFolder() + "/failing-step-" + std::to_string(n++);
    fs::create_directories(folder + "/radiance/bin");
    for (const std::string program : {"rad", "rtrace", "oconv"}) {
      // rad leaves the default view's picture, rtrace and oconv write output.
      std::string body = program == "rad" ? "touch b_X.hdr\n" : "echo 'written in part'\n";
      // The failure comes after the output, so a failing rtrace or oconv has already left part of
      // a file, which the script must then remove.
      if (program == c.failing) body += "exit 1\n";
      const std::string path = folder + "/radiance/bin/" + program;
      olx::testing::WriteText(path, "#!/bin/sh\n" + body);
      fs::permissions(path, fs::perms::owner_all);
    }
    const std::string viewer = folder + "/viewer.sh";
    // The path is relative, so the mark appears in the folder in which the script runs.
    olx::testing::WriteText(viewer, "#!/bin/sh\ntouch viewed\n");
    fs::permissions(viewer, fs::perms::owner_all);
    olx::testing::WriteText(folder + "/b.pts", "0 0 0 0 0 1\n");
    olx::testing::WriteText(folder + "/b.rad", "");
    RadianceBatch b;
    b.radianceFolder = folder + "/radiance";
    b.baseName = "b";
    b.action = c.action;
    b.gridNodes = 1;
    b.viewer = viewer;
    const std::string script = folder + "/b.sh";
    ASSERT_EQ(WriteRadianceBatch(b, script), 1);
    QProcess sh;
    sh.setWorkingDirectory(QString::fromStdString(folder));
    sh.start("sh", {QString::fromStdString(script)});
    ASSERT_TRUE(sh.waitForFinished(10000));
    // The trailing line break is trimmed first; otherwise the last element of the split would be
    // empty rather than the final message.
    const QStringList lines = QString::fromUtf8(sh.readAllStandardOutput()).trimmed().split('\n');
    EXPECT_EQ(lines.last().toStdString(), c.said);
    EXPECT_EQ(sh.exitCode() != 0, c.failing[0] != '\0');
    EXPECT_FALSE(lines.contains("OLX2RAD: DONE!") && c.failing[0]);
    // The viewer runs in the background, started before the script's end.
    if (c.viewed) {
      // The script can end before the background viewer has made its file, so this waits for up to
      // ten seconds instead of looking once.
      EXPECT_TRUE(olx::testing::SpinUntil([&] { return FileExists(folder + "/viewed") != 0; }, 10000));
    } else {
      EXPECT_FALSE(FileExists(folder + "/viewed"));
    }
    if (c.removed[0]) {
      EXPECT_FALSE(FileExists(folder + "/" + c.removed));
    }
  }
}

// ---- The settings chunk.

TEST(RadianceSettingsChunk, RoundTripShortLongAndOutOfRangeChunks) {
  RadianceExportSettings s;
  // These values, and those below, are set so that a field lost in the round trip shows up in the
  // comparison.
  s.flags = 1 | 8 | 16;
  s.skyType = 5;
  s.scale = 0.01f;
  s.action = 5;
  s.viewCount = 3;
  std::vector<uint8_t> bytes = RadianceSettingsChunk(s);
  // The chunk is 17 fields of four bytes, each at a fixed offset, with the flags at 0 and the
  // variability at 4. A change in order or size would misread the chunks already stored in models.
  ASSERT_EQ(bytes.size(), 68u);
  RadianceExportSettings back;
  ReadRadianceSettingsChunk(bytes, back);
  EXPECT_EQ(back, s);
  // A short chunk fills what it holds.
  RadianceExportSettings part;
  // Eight bytes hold the flags and the variability only, so the sky type keeps the default of 1
  // and does not become 5.
  ReadRadianceSettingsChunk(std::span(bytes).first(8), part);
  EXPECT_EQ(part.flags, s.flags);
  EXPECT_EQ(part.variability, 1);
  EXPECT_EQ(part.skyType, 1);
  // A long one reads its own 68 bytes.
  std::vector<uint8_t> longer = bytes;
  // The bytes past 68 are filled with 0xFF, so reading beyond the known fields would spoil the
  // result.
  longer.resize(200, 0xFF);
  RadianceExportSettings fromLong;
  ReadRadianceSettingsChunk(longer, fromLong);
  EXPECT_EQ(fromLong, s);
  // Out of range: the field keeps its value and the reason names it.
  struct Bad {
    size_t offset;
    int32_t value;
    const char* name;
  };
  for (const Bad& bad : {Bad{4, 3, "variability"}, Bad{20, -1, "quality"}, Bad{24, 7, "detail"},
                         Bad{28, 4, "light mode"}, Bad{36, 7, "sky type"}, Bad{52, 6, "action"},
                         Bad{8, 0, "image width"}}) {
    std::vector<uint8_t> b = bytes;
    std::memcpy(b.data() + bad.offset, &bad.value, 4);
    RadianceExportSettings r;
    std::string why;
    ReadRadianceSettingsChunk(b, r, &why);
    EXPECT_NE(why.find(bad.name), std::string::npos) << why;
    // All other fields are still read from the chunk. The rejected one keeps what r held before,
    // which is the default: the sky type is 1 here although s has 5, and the action is 1 as well.
    RadianceExportSettings expected = s;
    switch (bad.offset) {
      case 4: expected.variability = 1; break;
      case 20: expected.quality = 1; break;
      case 24: expected.detail = 1; break;
      case 28: expected.lightMode = 1; break;
      case 36: expected.skyType = 1; break;
      case 52: expected.action = 1; break;
      case 8: expected.imageWidth = 640; break;
    }
    EXPECT_EQ(r, expected) << bad.name;
  }
  // Every ordered comparison with a NaN is false, so a range check alone can let one pass. The
  // scale at offset 40 keeps its default of 0.001 instead of taking the 0.01 stored in s.
  std::vector<uint8_t> nan = bytes;
  const float notANumber = std::nanf("");
  std::memcpy(nan.data() + 40, &notANumber, 4);
  RadianceExportSettings r;
  ReadRadianceSettingsChunk(nan, r);
  EXPECT_EQ(r.scale, 0.001f);
}

// ---- Radiance's own programs on what we write.

class RadianceExportRealReader : public RadianceExportTest {
 protected:
  // A skip in SetUp also keeps the test's body from running, so the tests below can take it that
  // bin is set.
  void SetUp() override {
    bin = RadianceBin();
    if (bin.empty()) GTEST_SKIP() << "Radiance is not built (scripts/build-radiance)";
  }
  // Runs one program in the export's folder, so the files can be given by their bare names. The
  // last argument is the path of a file for standard input, and what the program says as an error
  // goes to the member err for the failure messages.
  int Run(const std::string& folder, const std::string& program, const std::vector<std::string>& args,
          std::string& out, const std::string& input = "") {
    return RunRadianceProgram(bin, folder, program, args, out, err, input);
  }
  std::string bin, err;
};

TEST_F(RadianceExportRealReader, OconvCompilesTheHouseRadAcceptsItsRunFileAndRtraceReadsThePoints) {
  House();
  settings.flags |= kRadZoneFiles | kRadCurrentView;
  settings.action = kRadGridPoints;
  inputs.gridColumns = 4;
  inputs.gridRows = 3;
  inputs.gridPoint = [](int c, int r, Vector3D& p) {
    // The points cover 1 to 7 m by 1 to 5 m at a height of 0.85 m, which is inside the 8 x 6 m
    // room and below the lamp.
    p = {1000.0f + 2000.0f * c, 1000.0f + 2000.0f * r, 850.0f};
    return true;
  };
  const std::string folder = Folder("real");
  ASSERT_EQ(Export(folder), 1) << LastMessage();
  std::string out;
  // The materials come first because Radiance needs a modifier to be defined before a surface uses
  // it.
  ASSERT_EQ(Run(folder, "oconv", {"mats.rad", "zone02.rad", "sky.rad"}, out), 0) << err;
  // A warning does not change the exit status, so the error output has to be empty too.
  EXPECT_EQ(err, "") << "oconv said something";
  fs::path oct = fs::path(folder) / "house.oct";
  olx::testing::WriteText(oct.string(), out);
  // The program rad is tried only where it was built. With -n it checks the run file without
  // rendering anything.
  if (FileExists(bin + "/rad")) {
    ASSERT_EQ(Run(folder, "rad", {"-n", "-s", "house.rif"}, out), 0) << err;
  }
  // With -h there is no header, so each line of the output is one grid point; -ab 0 leaves the
  // direct light alone to be measured.
  ASSERT_EQ(Run(folder, "rtrace", {"-h", "-I", "-ab", "0", "house.oct"}, out, folder + "/house.pts"), 0) << err;
  size_t lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 12u) << out;
  // The ceiling lamp lights the floor: the illuminance is not zero.
  EXPECT_EQ(out.find("0.000000e+00\t0.000000e+00\t0.000000e+00"), std::string::npos) << out;
}

TEST_F(RadianceExportRealReader, TheSampleHouseRendersWithRpictAndIsNotEmpty) {
  Vector3D lo, hi;
  ASSERT_TRUE(ReadSampleHouse(lo, hi));
  inputs.extentsMin = lo;
  inputs.extentsMax = hi;
  inputs.sun.SetDayAndHour(355, 14.0f);
  // The flags are replaced, not added to, so there are no zone files and house.rad holds the
  // materials and the geometry together.
  settings.flags = kRadMaterials | kRadRunFile;
  settings.skyType = 1;
  const std::string folder = Folder("sample");
  ASSERT_EQ(Export(folder), 1) << LastMessage();
  std::string out;
  ASSERT_EQ(Run(folder, "oconv", {"house.rad", "sky.rad"}, out), 0) << err;
  olx::testing::WriteText(folder + "/house.oct", out);
  // The camera is placed relative to the model's size, so that the whole house fits the picture:
  // for a 10 m house it stands 9 m to the left of the centre, 13 m in front of it and 7 m above
  // it.
  const Vector3D c = (lo + hi) * 0.5f * 0.001f;
  const float size = std::max(hi.x - lo.x, hi.y - lo.y) * 0.001f;
  const Vector3D eye = c + Vector3D{-0.9f * size, -1.3f * size, 0.7f * size};
  const Vector3D dir = c - eye;
  auto f = [](float v) { return std::to_string(v); };
  ASSERT_EQ(Run(folder, "rpict",
                {"-x", "320", "-y", "240", "-ab", "1", "-ad", "256", "-as", "64", "-aa", "0.2", "-vtv", "-vp", f(eye.x), f(eye.y), f(eye.z), "-vd", f(dir.x),
                 f(dir.y), f(dir.z), "-vu", "0", "0", "1", "-vh", "60", "-vv", "45", "-o", "house.hdr", "house.oct"},
                out),
            0)
      << err;
  // This sets the exposure from the picture's own brightness; a raw rendering could come out
  // nearly black or white once it is cut to 8 bits.
  ASSERT_EQ(Run(folder, "pfilt", {"house.hdr"}, out), 0) << err;
  olx::testing::WriteText(folder + "/exposed.hdr", out);
  ASSERT_EQ(Run(folder, "ra_ppm", {"exposed.hdr", "house.ppm"}, out), 0) << err;
  const QImage image(QString::fromStdString(folder + "/house.ppm"));
  ASSERT_FALSE(image.isNull());
  std::map<QRgb, int> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ++colours[image.pixel(x, y)];
  int most = 0;
  for (const auto& [colour, n] : colours) most = std::max(most, n);
  // An empty scene would show large areas of a single colour. No colour may cover 70 percent of
  // the picture, which is 53760 of 76800 pixels at 320 x 240.
  EXPECT_LT(most, image.width() * image.height() * 7 / 10) << "more than the sky and the ground";
  EXPECT_GE(colours.size(), 5u);
  // The picture is kept for a look by eye only when the variable names a folder; nothing is
  // checked here.
  if (const char* keep = std::getenv("ORIELUX_KEEP_PICTURES"); keep && *keep)
    image.save(QString::fromStdString(std::string(keep) + "/small_house_radiance.png"));
}

// A light exported as a marker is replaced in Lumora by replmarks with a
// fitting that ies2rad makes from IES photometry; the marker's axes turn the
// fitting as the light is aimed: aimed down it lights the floor under it and
// not the ceiling above (before, the floor got 0 and the ceiling 1.8 W/m2),
// aimed up the other way round.
TEST_F(RadianceExportRealReader, AMarkedLightReplacedByReplmarksShinesWhereItIsAimed) {
  if (!FileExists(bin + "/replmarks") || !FileExists(bin + "/ies2rad"))
    GTEST_SKIP() << "replmarks or ies2rad is not built (scripts/build-radiance)";
  const int white = Element("White", kFloor, 0xC8C8C8);
  const int lamp = library.FindElement("Downlight_100W");  // the shipped downlight
  ASSERT_GE(lamp, 0);
  settings.lightMode = 3;
  settings.flags &= ~kRadShortNames;
  // The lamp hangs at 1.5 m, halfway between floor and ceiling, so aiming it at 0 or at 3000
  // mirrors the scene, and the two passes can use the same limits with the surfaces exchanged.
  for (const float aim : {0.0f, 3000.0f}) {
    SCOPED_TRACE(aim == 0 ? "aimed down" : "aimed up");
    model.NewModel();
    Zone("Room");
    Object(kFloor, kObjSurface | kObjClosed, white, {{0, 0, 0}, {4000, 0, 0}, {4000, 4000, 0}, {0, 4000, 0}});
    Object(kCeiling, kObjSurface | kObjClosed, white,
           {{0, 0, 3000}, {0, 4000, 3000}, {4000, 4000, 3000}, {4000, 0, 3000}});
    Object(kLight, kObjLine, lamp, {{2000, 2000, 1500}, {2000, 2000, aim}});
    const std::string folder = Folder(aim == 0 ? "down" : "up");
    ASSERT_EQ(Export(folder), 1) << LastMessage();
    // A downlight's photometry (type C, metres, a 150 mm square opening).
    olx::testing::WriteText(folder + "/downlight.ies",
                            "IESNA:LM-63-1995\n[TEST] downlight\nTILT=NONE\n1 1360 1 10 1 1 2 0.15 0.15 0\n1 1 100\n"
                            "0 10 20 30 40 50 60 70 80 90\n0\n300 294 282 261 231 192 150 102 51 6\n");
    std::string out;
    ASSERT_EQ(Run(folder, "ies2rad", {"-dm", "-o", "downlight", "downlight.ies"}, out), 0) << err;
    // The name has to match the marker's modifier exactly. The output is the room with each marker
    // replaced by a command that places downlight.rad, which is why that name is looked for in it.
    ASSERT_EQ(Run(folder, "replmarks", {"-x", "downlight.rad", "Downlight_100W", "room.rad"}, out), 0) << err;
    olx::testing::WriteText(folder + "/lit.rad", out);
    ASSERT_NE(out.find("downlight.rad"), std::string::npos) << "the marker was replaced\n" << out;
    ASSERT_EQ(Run(folder, "oconv", {"mats.rad", "lit.rad"}, out), 0) << err;
    olx::testing::WriteText(folder + "/room.oct", out);
    // The points lie 1 mm off the surfaces, facing into the room, so that they do not coincide
    // with the polygon they measure.
    olx::testing::WriteText(folder + "/points", "2 2 0.001 0 0 1\n2 2 2.999 0 0 -1\n");
    ASSERT_EQ(Run(folder, "rtrace", {"-h", "-I", "-ab", "0", "room.oct"}, out, folder + "/points"), 0) << err;
    std::istringstream values(out);
    double floor[3], ceiling[3];
    ASSERT_TRUE(values >> floor[0] >> floor[1] >> floor[2] >> ceiling[0] >> ceiling[1] >> ceiling[2]) << out;
    // The weights turn Radiance's red, green and blue into one brightness and add up to 1, so
    // equal channels keep their value.
    const double onFloor = 0.265 * floor[0] + 0.670 * floor[1] + 0.065 * floor[2];
    const double onCeiling = 0.265 * ceiling[0] + 0.670 * ceiling[1] + 0.065 * ceiling[2];
    if (aim == 0) {
      // The ratio alone would pass with next to no light anywhere, so a least amount on the lit
      // side is asked for as well.
      EXPECT_GT(onFloor, 0.005) << out;
      EXPECT_GT(onFloor, 10.0 * onCeiling) << out;
    } else {
      EXPECT_GT(onCeiling, 0.005) << out;
      EXPECT_GT(onCeiling, 10.0 * onFloor) << out;
    }
  }
}

// A luminaire shines white light of its lamp's output, whatever colour the
// fitting is drawn in (the shipped downlight is drawn yellow).
TEST_F(RadianceExportTest, ALuminaireShinesWhiteLightOfItsOutput) {
  const int lamp = library.FindElement("Downlight_100W");
  ASSERT_GE(lamp, 0);
  // The colour has red in its low byte, so this is red and green without blue. The check makes
  // sure that the shipped lamp is still coloured, since with a white one the test would prove
  // nothing.
  ASSERT_EQ(library.GetElement(lamp)->internalColour, 0x00FFFF);
  settings.lightMode = 1;
  settings.flags &= ~kRadShortNames;
  Zone("Room");
  Object(kLight, kObjLine, lamp, {{2000, 2000, 2900}, {2000, 2000, 0}});
  const std::string folder = Folder("white");
  ASSERT_EQ(Export(folder), 1);
  const std::string text = Read(folder, "room.rad");
  // L = 1360 lm / 179 / pi / (pi 0.075^2) = 43.76 (the area in single precision).
  const size_t at = text.find("Downlight_100W_dist light Downlight_100W\n0\n0\n3 \t");
  ASSERT_NE(at, std::string::npos) << text;
  // Reading begins just after the count of three, at the first of the colour's numbers.
  std::istringstream rgb(text.substr(at + text.substr(at).find("3 \t") + 3));
  double r = 0, g = 0, b = 0;
  ASSERT_TRUE(rgb >> r >> g >> b);
  EXPECT_NEAR(r, 1360.0 / 179.0 / M_PI / (M_PI * 0.075 * 0.075), 0.01);
  // Exact equality is right here, because equal channels are printed as the same text and so parse
  // to the same number.
  EXPECT_EQ(r, g);
  EXPECT_EQ(g, b);
}

TEST_F(RadianceExportRealReader, GenskyPutsTheSunWhereOurSiteDoes) {
  struct Place {
    float latitude, longitude, meridian;  // degrees, east positive
    int day;
    float hour;
  };
  // The places lie on both sides of the equator and of Greenwich, with morning and afternoon
  // hours, so a wrong sign in the latitude, longitude or meridian moves the sun in at least one of
  // them. Day 91 is 1 April and day 172 is 21 June.
  for (const Place& p : {Place{-32, 116, 120, 91, 9.5f}, Place{51.5f, -0.1f, 0, 172, 15.0f},
                         Place{40.7f, -74.0f, -75, 355, 11.0f}, Place{35.7f, 139.7f, 135, 60, 16.0f}}) {
    constexpr double k = M_PI / 180.0;
    inputs.sun.SetLocation(float(p.latitude * k), float(p.longitude * k), float(p.meridian * k));
    inputs.sun.SetDayAndHour(p.day, p.hour);
    settings.skyType = 1;
    // With north at 0 the line has no xform after a pipe. That matters because the words are
    // passed straight to gensky as arguments and no shell would interpret the pipe.
    settings.northAngle = 0;
    std::string line = GenskyDateLine(settings, inputs.sun, 0);
    std::vector<std::string> args;
    // The exclamation mark is cut off here and the word gensky is dropped below, as Run takes the
    // program's name separately.
    std::istringstream words(line.substr(1));
    for (std::string w; words >> w;) args.push_back(w);
    args.erase(args.begin());
    std::string out;
    ASSERT_EQ(Run(olx::testing::TestFolder(), "gensky", args, out), 0) << err;
    std::smatch m;
    const std::regex re("# Solar altitude and azimuth: ([-0-9.]+) ([-0-9.]+)");
    ASSERT_TRUE(std::regex_search(out, m, re)) << out;
    const double alt = std::stod(m[1]), az = std::stod(m[2]);
    // The tolerance of half a degree leaves room for differences between the two sets of solar
    // formulas, yet is far too small to hide a wrong sign.
    EXPECT_NEAR(alt, inputs.sun.altitude / k, 0.5) << line;
    // gensky: degrees west of south; ours: a bearing from north.
    const double ours = std::remainder(inputs.sun.azimuth / k - 180.0, 360.0);
    // The difference is wrapped as well, so 179.9 and -179.9 count as 0.2 degrees apart and not as
    // 359.8.
    EXPECT_NEAR(std::remainder(az - ours, 360.0), 0.0, 0.5) << line;
    // The angle form gives gensky the same sun.
    line = GenskyAnglesLine(settings, inputs.sun, 0);
    args.clear();
    std::istringstream again(line.substr(1));
    for (std::string w; again >> w;) args.push_back(w);
    args.erase(args.begin());
    ASSERT_EQ(Run(olx::testing::TestFolder(), "gensky", args, out), 0) << err;
  }
}

}  // namespace
}  // namespace olx::exchange::testing
