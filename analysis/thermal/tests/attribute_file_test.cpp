// The object attribute file: four header lines, one line per visible object
// holding attribute values with its centre and a surface's normal; nothing
// created when none is visible; the lines read back.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/grid/tests/support/grid_test_hooks.h"
#include "analysis/thermal/attribute_file.h"
#include "analysis/thermal/tests/support/export_scene.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"

using namespace thermaltest;

namespace {

TEST(AttributeFile, ListsVisibleObjectsWithValuesTheirCentresAndNormals) {
  ExportScene s;
  s.BuildRoomModel();
  // What is set through Value(5) below is what the file lists while value channel 1 is current;
  // the header takes that channel's name.
  s.model.valueChannel = 1;
  s.model.objects[2].tags |= kTagValueSet;
  s.model.objects[2].Value(5) = 12.5f;
  s.model.objects[6].tags |= kTagValueSet;  // the window
  s.model.objects[6].Value(5) = -3.25f;
  const std::string path = TempPath("attributes.txt");
  const bool comma = olx::testing::SetDecimalCommaLocale();
  // The export runs under the comma locale and must still write 12.500 with a point. The time
  // 1700000000 is 22:13:20 in UTC, so a date in local time would fail wherever the zone differs.
  EXPECT_EQ(SaveObjectAttributes(s.model, path, "ORIELUX", "/models/room.olx", 1700000000),
            AttributeFileResult::kWritten);
  if (comma) setlocale(LC_NUMERIC, "C");
  const std::string text = olx::testing::ReadText(path);
  EXPECT_EQ(text.substr(0, text.find("\n\n") + 2),
            std::string("// Source:\tORIELUX\n// Model:\t/models/room.olx\n// Date:\tNov 14 22:13:20 2023\n// Attrib:\t") +
                s.model.GetValueChannelName(1) + "\n\n");
  EXPECT_NE(text.find("2    \t      12.500\tcentre(   2500,       0,    1500)\tnormal( 0.00000, -1.00000,  0.00000)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("6    \t      -3.250\tcentre(   2500,       0,    1500)\tnormal("), std::string::npos) << text;
  int lines = 0;
  for (char c : text) lines += c == '\n';
  // Four header lines, a blank one and the two tagged objects make 7, so an untagged object that
  // got a line would show here.
  EXPECT_EQ(lines, 7);
}

TEST(AttributeFile, NothingVisibleCreatesNoFile) {
  ExportScene s;
  s.BuildRoomModel();
  s.model.objects[2].tags |= kTagValueSet;
  // Object 2 keeps its value tag, so hiding its zone is what leaves nothing to list.
  s.model.zones[1].flags |= kZoneHidden;
  const std::string path = TempPath("none.txt");
  EXPECT_EQ(SaveObjectAttributes(s.model, path, "ORIELUX", "", 0), AttributeFileResult::kNothingVisible);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The zone is shown again first; still hidden, the call could end in kNothingVisible before the
  // folder mattered.
  s.model.zones[1].flags &= ~kZoneHidden;
  EXPECT_EQ(SaveObjectAttributes(s.model, "/nonexistent-folder/a.txt", "ORIELUX", "", 0),
            AttributeFileResult::kNotWritten);
}

}  // namespace
