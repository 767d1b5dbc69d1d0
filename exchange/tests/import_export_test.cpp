// The file context: options, elements from colours, names, output files with
// LF line ends and the user files copied into them.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "common/sun_position.h"
#include "exchange/exchange_entry.h"
#include "exchange/tests/support/exchange_fixture.h"
#include "testing/decimal_comma_locale.h"
#include "testing/file_contents.h"
#include "testing/test_folder.h"

namespace olx::exchange::testing {
namespace {

// Exercises the import and export context the fixture supplies: its option setters, the elements
// it makes from colours, its text output and the entry points that choose a format by file code.
// Output follows a fixed order: open with a header, include user files, close with a trailer, and
// only then read the result back. Elements are added between a Bind to the model and library and a
// Bind to nulls.
class ImportExportContextTest : public ExchangeTest {};

TEST_F(ImportExportContextTest, SettersKeepTheirRangesAndReadTheValueInForce) {
  // A refused angle returns the one in force, so -1 serves as a plain read here and further down.
  // Both ends, 0 and 180, are refused, while 179.9 is taken.
  EXPECT_FLOAT_EQ(io.SetCurveAngle(-1), 10.0f);
  EXPECT_FLOAT_EQ(io.SetCurveAngle(0), 10.0f);
  EXPECT_FLOAT_EQ(io.SetCurveAngle(180), 10.0f);
  EXPECT_NEAR(io.SetCurveAngle(179.9f), 179.9f, 1e-3);
  EXPECT_FLOAT_EQ(io.SetImportScale(0), 1.0f);
  EXPECT_FLOAT_EQ(io.SetImportScale(-1), 1.0f);
  EXPECT_FLOAT_EQ(io.SetImportScale(25.4f), 25.4f);
  EXPECT_EQ(io.SetDXFOptions(-1), kDxfDefaultOptions);
  EXPECT_EQ(kDxfDefaultOptions, 49);
  // "DXF_Data": read at start-up over the values, out-of-range ones ignored.
  ImportExportClass fresh;
  EXPECT_EQ(fresh.FormatDxfSettings(), "49 1.000000 10.000000");
  // The text holds options, import scale and curve angle, in that order.
  EXPECT_EQ(fresh.ApplyDxfSettings("305 1000.0 5.0"), 1);
  EXPECT_EQ(fresh.DXFOptions(), 305);
  EXPECT_FLOAT_EQ(fresh.ImportScale(), 1000.0f);
  EXPECT_NEAR(fresh.SetCurveAngle(-1), 5.0f, 1e-4);
  // All three values are out of range, yet the call returns 1: the result tells that enough
  // numbers were read, not that they were used. The checks that follow find 305 and 1000 still in
  // force.
  EXPECT_EQ(fresh.ApplyDxfSettings("-4 0 200"), 1);
  EXPECT_EQ(fresh.DXFOptions(), 305);
  EXPECT_FLOAT_EQ(fresh.ImportScale(), 1000.0f);
  // One number alone is too few and gives 0, whereas the two numbers below are enough.
  EXPECT_EQ(fresh.ApplyDxfSettings("1"), 0);
  // A text written in part by hand sets the values it holds and keeps the rest.
  EXPECT_EQ(fresh.ApplyDxfSettings("17 25.4"), 1);
  EXPECT_EQ(fresh.DXFOptions(), 17);
  EXPECT_FLOAT_EQ(fresh.ImportScale(), 25.4f);
  EXPECT_NEAR(fresh.SetCurveAngle(-1), 5.0f, 1e-4);
}

TEST_F(ImportExportContextTest, ElementsFromColoursAndCleanNames) {
  io.Bind(&model, &library, &feedback);
  const int white = io.AddElementFromColour("White", 1, 1, 1, 0.3f, 0.2f, 0.1f);
  const int grey = io.AddElementFromColour("Grey", 0.5f, 0.5f, 0.5f, 0, 0, 0);
  io.Bind(nullptr, nullptr, nullptr);
  EXPECT_EQ(library.GetElementColour(white, 0), 0xFFFFFF);
  // Half intensity is 0.5 * 255 = 127.5, which is cut to 127 (0x7F) and not rounded up to 0x80.
  EXPECT_EQ(library.GetElementColour(grey, 1), 0x7F7F7F);
  EXPECT_EQ(library.GetElementType(white), kElementWall);
  // The last three arguments land in properties 16, 14 and 3 in that order, so 0.1, the last one,
  // is found in property 3.
  EXPECT_FLOAT_EQ(library.GetElementProperty(white, 3), 0.1f);
  EXPECT_FLOAT_EQ(library.GetElementProperty(white, 14), 0.2f);
  EXPECT_FLOAT_EQ(library.GetElementProperty(white, 16), 0.3f);
  EXPECT_FLOAT_EQ(library.GetProfileValue(white, 23), 0.5f);
  // Outer blanks and the quotes go, the inner blank and the hyphen become underscores, and an N is
  // put before the leading digit.
  EXPECT_EQ(ImportExportClass::CleanupName(" \"2nd Floor-A\" \t"), "N2nd_Floor_A");
}

TEST_F(ImportExportContextTest, OutputFilesEndLinesInLfAndCopyUserFilesOnlyByPlainNames) {
  // Remembers whether the locale could be set, as a machine may not have one with a decimal comma;
  // the rest of the test runs either way.
  const bool comma = olx::testing::SetDecimalCommaLocale();
  const std::string folder = olx::testing::TestFolder();
  const std::string modelFile = folder + "/house.olx";
  File("Wall.rad", "# user's wall\r\nvoid plastic w\xE9\r\n");
  File("secret.rad", "not to be read");
  File("Lamp.rad", "# lines ending in CR alone\rvoid light lamp\r0\r0\r3 1 1 1\r");
  const std::string out = folder + "/scene.rad";
  ASSERT_EQ(io.OpenOutputFile(out, "# header 100%\n"), 1);
  // With an empty folder argument the file is looked for beside the model file, as the path in the
  // expected text shows.
  EXPECT_EQ(io.IncludeUserFile(modelFile, "", "Wall", "rad", "#"), 1);
  // A name with a slash, a backslash or a parent step is refused, even one like "a/../secret" that
  // would lead back to a file in the same folder.
  for (const char* bad : {"../secret", "a/../secret", "/tmp/secret", "sub\\secret", ".."})
    EXPECT_EQ(io.IncludeUserFile(modelFile, folder, bad, "rad", "#"), 0) << bad;
  // A missing file returns 0 but leaves the output open, so Lamp can still be added after it.
  EXPECT_EQ(io.IncludeUserFile(modelFile, "", "Missing", "rad", "#"), 0);
  EXPECT_EQ(io.IncludeUserFile(modelFile, "", "Lamp", "rad", "#"), 1);
  ASSERT_EQ(io.CloseOutputFile("\n"), 1);
  const std::string text = olx::testing::ReadText(out);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The copy stands between two comment lines that start with the given prefix. The byte 0xE9 is
  // dropped, and each CR LF pair becomes one LF.
  EXPECT_NE(text.find("# <== [" + folder + "/Wall.rad]\n# user's wall\nvoid plastic w\n\n# ==>\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("not to be read"), std::string::npos);
  EXPECT_NE(text.find("# lines ending in CR alone\nvoid light lamp\n0\n0\n3 1 1 1\n\n# ==>\n"), std::string::npos)
      << text;
  // The DXF writer's numbers take the point whatever the locale.
  const int point = model.AddObject(kPointType, kObjPoint);
  model.AddObjectNode(point, 0, 1.5f, 0, 0);
  ASSERT_EQ(io.WriteDXFFile(model, folder + "/point.dxf", nullptr, feedback), 1);
  EXPECT_NE(olx::testing::ReadText(folder + "/point.dxf").find("\n1.500000\n"), std::string::npos);
  // The locale belongs to the whole process, so a comma left in force would reach the tests that
  // run later.
  if (comma) std::setlocale(LC_NUMERIC, "C");
}

// Blank lines of a user file keep their place with LF ends, whichever line
// ends it had: a CR alone right after another one is a blank line, not a CR
// left in the scene.
TEST_F(ImportExportContextTest, BlankLinesOfUserFilesEndInLfWhateverTheirLineEnds) {
  const std::string folder = olx::testing::TestFolder();
  // Two CRs in a row must give one blank line and the three after the numbers two, since each CR
  // alone ends a line.
  File("Brick.rad", "# brick\r\rvoid plastic brick\r0\r0\r5 .6 .3 .2 0 0\r\r\r# end\r");
  // Here a CR and its LF count as one line end, so "\r\n\r\n" gives one blank line, not three.
  File("Stone.rad", "# stone\r\n\r\nvoid plastic stone\r\n");
  const std::string out = folder + "/blank.rad";
  ASSERT_EQ(io.OpenOutputFile(out, "# header\n"), 1);
  EXPECT_EQ(io.IncludeUserFile(folder + "/house.olx", "", "Brick", "rad", "#"), 1);
  EXPECT_EQ(io.IncludeUserFile(folder + "/house.olx", "", "Stone", "rad", "#"), 1);
  ASSERT_EQ(io.CloseOutputFile("\n"), 1);
  const std::string text = olx::testing::ReadText(out);
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  EXPECT_NE(text.find("]\n# brick\n\nvoid plastic brick\n0\n0\n5 .6 .3 .2 0 0\n\n\n# end\n\n# ==>\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("]\n# stone\n\nvoid plastic stone\n\n# ==>\n"), std::string::npos) << text;
}

TEST_F(ImportExportContextTest, TheEntryServesItsCodesAndExportsTheDxfFile) {
  // The flag is true for import and false for export: 3DS is served for import only and code 13
  // for export only.
  EXPECT_TRUE(ServesFileCode(kDxfFileCode, true));
  EXPECT_TRUE(ServesFileCode(k3dsFileCode, true));
  EXPECT_TRUE(ServesFileCode(kHpglFileCode, true));
  EXPECT_TRUE(ServesFileCode(kDxfFileCode, false));
  EXPECT_FALSE(ServesFileCode(k3dsFileCode, false));
  EXPECT_FALSE(ServesFileCode(13, true));
  EXPECT_TRUE(ServesFileCode(13, false));
  const std::string plot = File("p.hgl", "PU0,0;PD10,0;PU;");
  ASSERT_EQ(ImportFileByCode(io, model, &library, kHpglFileCode, plot, 0, feedback), 1);
  const std::string path = olx::testing::TestFolder() + "/out.txt";
  ASSERT_EQ(ExportFileByCode(io, model, kDxfFileCode, path, nullptr, feedback), 1);
  // The path given ends in .txt but the drawing is found in out.dxf: the export puts its own
  // extension in place of the caller's.
  EXPECT_NE(olx::testing::ReadText(olx::testing::TestFolder() + "/out.dxf").find("ENTITIES"), std::string::npos);
  EXPECT_EQ(ExportFileByCode(io, model, k3dsFileCode, path, nullptr, feedback), 0);
}

}  // namespace
}  // namespace olx::exchange::testing
