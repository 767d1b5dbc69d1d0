/*
 * Writes small complete Radiance scenes to disk and hands back a run state for them. Each scene
 * writer puts its materials, geometry and run file into the folder, then has the run file read
 * back, so the state comes through the same reader as a user's file. Geometry is built as text,
 * one polygon at a time. File names inside the run file are relative, so they must match the names
 * written beside it.
 */
#include "tools/radiance/tests/support/sample_scenes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/radiance/rif_file.h"
#include "tools/radiance/tests/support/lumora_test_support.h"

namespace lumora::testing {

namespace {

struct Point {
  double x, y, z;
};

// Builds one Radiance primitive: modifier, type and name, then the counts of string, integer and
// real arguments. Only reals are used, three for each corner, so four corners give 12. The order
// of the corners decides which way the surface faces, by the right-hand rule.
std::string Polygon(const std::string& material, const std::string& name, const std::vector<Point>& corners) {
  std::string text = "\n" + material + " polygon " + name + "\n0\n0\n" + std::to_string(corners.size() * 3) + "\n";
  char line[96];
  for (const Point& p : corners) {
    // Three decimals are kept; a finer coordinate is rounded.
    std::snprintf(line, sizeof line, "\t%.3f %.3f %.3f\n", p.x, p.y, p.z);
    text += line;
  }
  return text;
}

}  // namespace

// The sky file as the export writes it: the gensky line and the glow sources.
std::string SkyFileText(const std::string& gensky) {
  // The gensky line has to come first, because its output defines the skyfunc modifier that both
  // glows use. Each source spans 180 degrees, one about straight up and one about straight down,
  // so together they close the whole sphere round the scene.
  return "\n\n# Sky definition.\n" + gensky +
         "\n\nskyfunc glow sky_mat\n0\n0\n4\n     1 1 1 0\n"
         "\nsky_mat source sky\n0\n0\n4\n     0 0 1 180\n"
         "\nskyfunc glow ground_glow\n0\n0\n4\n     1 .8 .5 0\n"
         "\nground_glow source ground\n0\n0\n4\n     0 0 -1 180\n\n\n";
}

namespace {

ToolState ReadRun(const std::string& folder, const std::string& rif, const std::string& radianceFolder) {
  ToolState state;
  state.radianceFolder = radianceFolder;
  // The run name is what stands before the first dot: "hse.rif" gives "hse".
  state.runName = rif.substr(0, rif.find('.'));
  const RifReadResult read = ReadRifFile(state, folder + "/" + rif);
  // A failed read marks the test as failed, but the state is still returned, perhaps only partly
  // filled.
  EXPECT_TRUE(read.ok) << read.error;
  return state;
}

}  // namespace

ToolState WriteSampleHouse(const std::string& folder, const std::string& radianceFolder, int width, int height) {
  WriteText(folder + "/mats.rad",
            "# Materials.\n"
            "\nvoid plastic wall_render\n0\n0\n5 0.72 0.66 0.55 0 0\n"
            "\nvoid plastic roof_tiles\n0\n0\n5 0.45 0.12 0.08 0 0\n"
            "\nvoid plastic timber_door\n0\n0\n5 0.30 0.18 0.08 0 0\n"
            "\nvoid plastic window_frame\n0\n0\n5 0.85 0.85 0.85 0 0\n"
            "\nvoid plastic lawn\n0\n0\n5 0.12 0.30 0.08 0 0\n"
            "\nvoid glass clear_glass\n0\n0\n3 0.96 0.96 0.96\n");
  // The house: walls round a window (2..4.5 m along, 0.9..2.1 m up) and a
  // door (6..7 m along, 0..2.1 m up) in the front y = 0, gables under the
  // ridge (y = 3, z = 4.2).
  std::string house = "# Zone: House\n";
  // The front pieces, the window and the door tile the rectangle of 8 by 2.7 m without overlap.
  // Moving an edge of one opening therefore means moving the matching edges of its neighbours: the
  // window's right side at x = 4.5 is also the left side of front_middle.
  house += Polygon("wall_render", "front_below", {{0, 0, 0}, {6, 0, 0}, {6, 0, 0.9}, {0, 0, 0.9}});
  house += Polygon("wall_render", "front_left", {{0, 0, 0.9}, {2, 0, 0.9}, {2, 0, 2.7}, {0, 0, 2.7}});
  house += Polygon("wall_render", "front_above", {{2, 0, 2.1}, {6, 0, 2.1}, {6, 0, 2.7}, {2, 0, 2.7}});
  house += Polygon("wall_render", "front_middle", {{4.5, 0, 0.9}, {6, 0, 0.9}, {6, 0, 2.1}, {4.5, 0, 2.1}});
  house += Polygon("wall_render", "front_right", {{7, 0, 0}, {8, 0, 0}, {8, 0, 2.7}, {7, 0, 2.7}});
  house += Polygon("wall_render", "front_door_head", {{6, 0, 2.1}, {7, 0, 2.1}, {7, 0, 2.7}, {6, 0, 2.7}});
  // The door stands 0.01 m in front of the wall plane.
  house += Polygon("timber_door", "door", {{6, -0.01, 0}, {7, -0.01, 0}, {7, -0.01, 2.1}, {6, -0.01, 2.1}});
  house += Polygon("clear_glass", "window", {{2, 0, 0.9}, {4.5, 0, 0.9}, {4.5, 0, 2.1}, {2, 0, 2.1}});
  // The sill falls outwards from 0.9 to 0.85 and reaches 0.1 m past the window on both sides.
  house += Polygon("window_frame", "sill", {{1.9, -0.12, 0.85}, {4.6, -0.12, 0.85}, {4.6, 0, 0.9}, {1.9, 0, 0.9}});
  house += Polygon("wall_render", "back", {{0, 6, 0}, {0, 6, 2.7}, {8, 6, 2.7}, {8, 6, 0}});
  // The gable is one polygon of five corners, so its argument count is 15.
  house += Polygon("wall_render", "left", {{0, 0, 0}, {0, 0, 2.7}, {0, 3, 4.2}, {0, 6, 2.7}, {0, 6, 0}});
  house += Polygon("wall_render", "right", {{8, 0, 0}, {8, 6, 0}, {8, 6, 2.7}, {8, 3, 4.2}, {8, 0, 2.7}});
  // Raised 0.01 m so that it does not lie in the same plane as the lawn at z = 0.
  house += Polygon("wall_render", "floor", {{0, 0, 0.01}, {0, 6, 0.01}, {8, 6, 0.01}, {8, 0, 0.01}});
  // The roof drops 1.7 m over 3.4 m, a slope of one half. At the wall, 3 m from the ridge, it is
  // at 4.2 - 1.5 = 2.7, exactly the wall's top; the rest is the overhang of 0.4 m.
  house += Polygon("roof_tiles", "roof_front", {{-0.4, -0.4, 2.5}, {8.4, -0.4, 2.5}, {8.4, 3, 4.2}, {-0.4, 3, 4.2}});
  house += Polygon("roof_tiles", "roof_back", {{-0.4, 3, 4.2}, {8.4, 3, 4.2}, {8.4, 6.4, 2.5}, {-0.4, 6.4, 2.5}});
  WriteText(folder + "/zone01.rad", house);
  WriteText(folder + "/zone02.rad",
            "# Zone: Site\n" + Polygon("lawn", "ground", {{-30, -30, 0}, {38, -30, 0}, {38, 36, 0}, {-30, 36, 0}}));
  // gensky counts longitude and meridian positive to the west, so places in the east have negative
  // values.
  WriteText(folder + "/sky.rad", SkyFileText("!gensky 12 21 12.00 +s -a -33.900 -o -151.200 -m -150.000"));
  char rif[1024];
  // The ZONE numbers repeat the lawn's extents and the ridge height and have to follow changes to
  // the geometry. The view starts at (-5, -11, 3), and its direction leads to (3.5, 2, 1.2),
  // inside the house. snprintf cuts off text that outgrows the buffer, so enlarge it along with
  // the template.
  std::snprintf(rif, sizeof rif,
                "\n# Materials file.\nmaterials= mats.rad\n"
                "\n# Scene file.\nscene= zone01.rad zone02.rad  sky.rad\n"
                "\n# Model extents.\nZONE = Exterior -30.000 38.000 -30.000 36.000 0.000 4.200\n"
                "\n# Associated files.\nAMBFILE= hse.amb\nOCTREE= hse.oct\n"
                "\n# Misc. Paramaters.\nRESOLUTION= %d %d\nVARIABILITY= MEDIUM\nQUALITY= LOW\nDETAIL= MEDIUM\n"
                "INDIRECT= 0\nREPORT= 2\n"
                "\nrender= \n"
                "\n# View definition(s).\n"
                "view= c1  -vtv -vp -5.000 -11.000 3.000 -vd 8.500 13.000 -1.800 -vu 0 0 1 -vh 50 -vv 38 -vs 0 -vl 0\n"
                "\n\n",
                width, height);
  WriteText(folder + "/hse.rif", rif);
  return ReadRun(folder, "hse.rif", radianceFolder);
}

ToolState WriteDarkRoom(const std::string& folder, const std::string& radianceFolder, int width, int height) {
  WriteText(folder + "/mats.rad", "\nvoid plastic white_paint\n0\n0\n5 0.7 0.7 0.7 0 0\n"
                                  "\nvoid plastic grey_floor\n0\n0\n5 0.3 0.3 0.3 0 0\n");
  std::string room = "# Zone: Room\n";
  // The six faces share their edges exactly, so no light gets in from outside. Their corners run
  // so that the normals point out of the room.
  room += Polygon("grey_floor", "floor", {{0, 0, 0}, {0, 3, 0}, {4, 3, 0}, {4, 0, 0}});
  room += Polygon("white_paint", "ceiling", {{0, 0, 2.7}, {4, 0, 2.7}, {4, 3, 2.7}, {0, 3, 2.7}});
  room += Polygon("white_paint", "south", {{0, 0, 0}, {4, 0, 0}, {4, 0, 2.7}, {0, 0, 2.7}});
  room += Polygon("white_paint", "north", {{0, 3, 0}, {0, 3, 2.7}, {4, 3, 2.7}, {4, 3, 0}});
  room += Polygon("white_paint", "west", {{0, 0, 0}, {0, 0, 2.7}, {0, 3, 2.7}, {0, 3, 0}});
  room += Polygon("white_paint", "east", {{4, 0, 0}, {4, 3, 0}, {4, 3, 2.7}, {4, 0, 2.7}});
  // The marker as the export writes it: the comment names its modifier.
  room += "\n#LightMarker: lamp_marker\n";
  // Radiance needs a modifier defined before the first surface that uses it.
  room += "\nvoid plastic lamp_marker\n0\n0\n5 0.5 0.5 0.5 0 0\n";
  // A square of 0.2 m centred under the ceiling at (2, 1.5), 0.1 m below it. Its corner order is
  // the reverse of the ceiling's, which turns the normal down into the room.
  room += Polygon("lamp_marker", "marker_1", {{1.9, 1.4, 2.6}, {1.9, 1.6, 2.6}, {2.1, 1.6, 2.6}, {2.1, 1.4, 2.6}});
  WriteText(folder + "/zone01.rad", room);
  char rif[1024];
  // No sky file is named in the scene line. The eye is 0.3 m from two walls and looks towards
  // (3.7, 2.7, 1.0), the same distance from the opposite corner.
  std::snprintf(rif, sizeof rif,
                "\n# Materials file.\nmaterials= mats.rad\n"
                "\n# Scene file.\nscene= zone01.rad \n"
                "\n# Model extents.\nZONE = Interior 0.000 4.000 0.000 3.000 0.000 2.700\n"
                "\n# Associated files.\nAMBFILE= rm.amb\nOCTREE= rm.oct\n"
                "\n# Misc. Paramaters.\nRESOLUTION= %d %d\nVARIABILITY= LOW\nQUALITY= LOW\nDETAIL= LOW\n"
                "INDIRECT= 0\nREPORT= 2\n"
                "\nrender= \n"
                "\n# View definition(s).\n"
                "view= c1  -vtv -vp 0.300 0.300 1.600 -vd 3.400 2.400 -0.600 -vu 0 0 1 -vh 80 -vv 60 -vs 0 -vl 0\n"
                "\n\n",
                width, height);
  WriteText(folder + "/rm.rif", rif);
  return ReadRun(folder, "rm.rif", radianceFolder);
}

// The 7 and the 1 in the line after TILT give the numbers of vertical and horizontal angles, so
// they must change along with the rows below. There is one candela value for each vertical angle,
// falling from 400 at 0 degrees to 0 at 90, so no light goes above the horizontal.
std::string DownlightIes() {
  // Candela at vertical angles 0..90 (0 = straight down) for one
  // horizontal angle: a symmetric downlight.
  return "IESNA:LM-63-2002\n"
         "[TEST] lumora downlight\n"
         "[MANUFAC] test\n"
         "[LUMINAIRE] small round downlight\n"
         "[LAMP] 1000 lm\n"
         "TILT=NONE\n"
         "1 1000 10 7 1 1 2 -0.15 0 0\n"
         "1.0 1.0 18\n"
         "0 15 30 45 60 75 90\n"
         "0\n"
         "400 380 320 220 110 30 0\n";
}

}  // namespace lumora::testing
