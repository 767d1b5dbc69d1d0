// Camera views and the batch rendering table with its .brf file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/radiance/batch_table.h"
#include "tools/radiance/lumora_commands.h"
#include "tools/radiance/tests/support/lumora_test_support.h"
#include "tools/radiance/view_table.h"

using namespace lumora;
using namespace lumora::testing;

TEST(LumoraViews, AddingCopiesTheLastViewUnderANewName) {
  std::vector<std::string> views;
  ASSERT_TRUE(AddView(views));
  // With no view to copy, a complete default definition is used; later additions take everything
  // but the name from the last view.
  EXPECT_EQ(views[0], "c1 -vtv -vp 0.0 0.0 0.0 -vd 1.0 0.0 0.0 -vu 0 0 1 -vh 64 -vv 48 -vs 0 -vl 0");
  ASSERT_TRUE(AddView(views));
  EXPECT_EQ(views[1], "c2 -vtv -vp 0.0 0.0 0.0 -vd 1.0 0.0 0.0 -vu 0 0 1 -vh 64 -vv 48 -vs 0 -vl 0");
  while (int(views.size()) < kMaxViews) ASSERT_TRUE(AddView(views));
  // At the limit the call reports false and leaves the list as it is.
  EXPECT_FALSE(AddView(views));
  EXPECT_EQ(int(views.size()), kMaxViews);
  std::vector<std::string> five = {"c1", "c2", "c3", "c4", "c5"};
  // The positions count from 0, so 3 and 1 are c4 and c2. The higher comes first: taking out c4
  // does not move c2, while the other order would shift c4 to position 2.
  RemoveViews(five, {3, 1});
  EXPECT_EQ(five, (std::vector<std::string>{"c1", "c3", "c5"}));
}

// Each view renders to a picture named after it: a view added after others
// were deleted never takes a name still in use.
TEST(LumoraViews, AViewAddedAfterDeletionsGetsANameNoOtherViewHas) {
  const struct {
    std::vector<std::string> names;
    const char* added;
  } cases[] = {
      {{"c1", "c3"}, "c4"},          // c3 is the count but is taken
      {{"c1", "c3", "c5"}, "c4"},    // the count is free
      {{"c2", "c3", "C4"}, "c5"},    // names compare in any case
      {{"hall", "c2"}, "c3"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> views;
    for (const std::string& n : c.names) views.push_back(n + " -vtv -vp 1 2 3 -vh 60 -vv 45");
    ASSERT_TRUE(AddView(views));
    // The whole definition is compared, since only the name may differ from the view it was copied
    // from.
    EXPECT_EQ(views.back(), std::string(c.added) + " -vtv -vp 1 2 3 -vh 60 -vv 45") << c.names.size();
  }
}

TEST(LumoraViews, TheEditorReadsAndRebuildsADefinition) {
  ViewFields f;
  // The name is the return value and the rest lands in the fields, with numbers rewritten to three
  // decimals: "3" becomes "3.000".
  EXPECT_EQ(ReadViewFields("hall -vtc -vp 1 2 3 -vd 0 1 0 -vu 0 0 1 -vh 45.7 -vv 30 -vo 2 -vs 0", f), "hall");
  EXPECT_EQ(f.type, 3);
  EXPECT_STREQ(ViewTypeName(f.type), "Cylindrical");
  EXPECT_EQ(f.point[2], "3.000");
  EXPECT_EQ(f.fore, "2.000");
  std::string definition;
  ASSERT_TRUE(BuildViewDefinition("hall", f, definition, nullptr));
  // The rebuilt text is not the text that was read: view angles are rounded to whole degrees (45.7
  // gives 46), the zero -vs is gone, and -va is missing because no aft distance was given.
  EXPECT_EQ(definition, "hall -vtc -vp 1.000 2.000 3.000 -vd 0.000 1.000 0.000 -vu 0.000 0.000 1.000 -vh 46 -vv 30 "
                        "-vo 2.000");
  // Zero means no clipping however it is spelled, so the option is left out altogether.
  f.fore = "0";
  f.aft = "0.0";
  ASSERT_TRUE(BuildViewDefinition("hall", f, definition, nullptr));
  EXPECT_EQ(definition.find("-vo"), std::string::npos);
  EXPECT_EQ(definition.find("-va"), std::string::npos);
  // Clipping distances that are no numbers are refused: the view stays.
  for (const char* bad : {"abc", "", "2m", "1 2"}) {
    f.aft = bad;
    std::string before = definition, error;
    EXPECT_FALSE(BuildViewDefinition("hall", f, definition, &error)) << bad;
    // On refusal the output parameter must still hold the last good definition, as the caller may
    // go on using it.
    EXPECT_EQ(definition, before);
    EXPECT_NE(error.find("aft clipping"), std::string::npos) << error;
  }
  // Puts back a valid distance; the leftover "1 2" would make the next build fail for the wrong
  // reason.
  f.aft = "0";
  f.point[0] = "2*PI";
  ASSERT_TRUE(BuildViewDefinition("hall", f, definition, nullptr)) << "the edits take expressions";
  // 2*PI is 6.283 to three decimals.
  EXPECT_NE(definition.find("-vp 6.283"), std::string::npos) << definition;
  // A definition shorter than 2 characters names no view and changes nothing.
  ViewFields g;
  // A value that is not the one being read, so any write to the field would show.
  g.point[0] = "9";
  EXPECT_EQ(ReadViewFields("x", g), "");
  EXPECT_EQ(g.point[0], "9");
}

TEST(LumoraBatchTable, RowsAreAddedAsCopiesAndDeletedInPlace) {
  BatchTable t;
  // The first row is filled from the scene's sky line: the gensky options go to their columns and
  // the angle of xform -rz behind the pipe becomes the orientation. The directory is the run name
  // with a number.
  PrepareBatchTable(t, "12 21 12.00 +s -a -33.9 -o -151.2 -m -150 | xform -rz 15", "LUM");
  EXPECT_EQ(t.rows[0].cells[kDirectory], "LUM_001");
  EXPECT_EQ(t.rows[0].cells[kTime], "12.00");
  EXPECT_EQ(t.rows[0].cells[kSky], "+s");
  EXPECT_EQ(t.rows[0].cells[kLongitude], "-151.2");
  EXPECT_EQ(t.rows[0].cells[kOrientation], "15");
  AddBatchRow(t, "LUM");
  AddBatchRow(t, "LUM");
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(t.rows[1].cells[kDirectory], "LUM_002");
  EXPECT_EQ(t.rows[2].cells[kDirectory], "LUM_003");
  EXPECT_EQ(t.rows[2].cells[kLatitude], "-33.9");
  // Marks the third row, so that it can be recognised after the one before it is deleted.
  t.rows[2].cells[kMonth] = "6";
  DeleteBatchRow(t, 1);
  ASSERT_EQ(t.rows.size(), 2u);
  // The row moves up with all its cells and keeps its directory name; deleting does not number the
  // rows anew.
  EXPECT_EQ(t.rows[1].cells[kDirectory], "LUM_003");
  EXPECT_EQ(t.rows[1].cells[kMonth], "6");
  // The first call takes the table from two rows to one, and the second has no effect.
  DeleteBatchRow(t, 0);
  DeleteBatchRow(t, 0);
  EXPECT_EQ(t.rows.size(), 1u) << "a single row stays";
}

TEST(LumoraBatchTable, ABrfFileRestoresEveryCellEvenEmptyOrWithBlanksAndCommas) {
  BatchTable t;
  t.rows.resize(3);
  t.rows[0].cells = {"LUM_001", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", "15"};
  // Blanks, a comma inside a cell, quotes and empty cells would each be lost or split if cells
  // were simply joined with commas.
  t.rows[1].cells = {"LUM_002", "", "21", "9 30", "-c", "1,5", "say \"hi\"", "0", ""};
  // A row of nothing but empty cells still has to be written, or only two rows would come back.
  t.rows[2].cells = {"", "", "", "", "", "", "", "", ""};
  const std::string folder = NewFolder("brf");
  std::string error;
  ASSERT_TRUE(WriteBrfFile(t, folder + "/table.brf", &error)) << error;
  const std::string text = ReadText(folder + "/table.brf");
  // A table without special cells reads as it always was written.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "row: LUM_001, 12, 21, 12.00, +s, -33.9, -151.2, -150, 15\n");
  BatchTable r;
  const BrfReadResult result = ReadBrfFile(r, folder + "/table.brf");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  ASSERT_EQ(r.rows.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r.rows[i].cells, t.rows[i].cells) << i;
}

TEST(LumoraBatchTable, RaggedAndForeignBrfFilesAreReadSafelyOrRefused) {
  BatchTable t;
  // Known values in every cell show which ones a short row leaves alone.
  t.rows[0].cells = {"KEEP", "1", "2", "3", "-c", "4", "5", "6", "7"};
  // Short rows fill what they have, and say so.
  BrfReadResult r = ReadBrfText(t, "ROW: A, 6\nrow: B,7,8,9,+i,1,2,3,4,5,6,7\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.warnings.size(), 2u);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].cells[kDirectory], "A");
  EXPECT_EQ(t.rows[0].cells[kMonth], "6");
  EXPECT_EQ(t.rows[0].cells[kDay], "2") << "a missing cell stays as it was";
  EXPECT_EQ(t.rows[1].cells[kOrientation], "4");
  // No row at all, or binary data: refused, the table kept.
  const BatchTable before = t;
  // The length 8 is needed for the text with a null byte: without it the string would end at "row:
  // a" and pass as a valid short row.
  for (const std::string& text : {std::string("hello\n"), std::string(""), std::string("row: a\0b", 8)}) {
    r = ReadBrfText(t, text);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(t.rows.size(), before.rows.size());
  }
  // An unterminated quote takes the rest of the line.
  EXPECT_EQ(SplitBrfCells(" \"a, b"), (std::vector<std::string>{"a, b"}));
}

TEST(LumoraBatchTable, EachRowRendersUnderItsOwnSkyTurnedByAnyOrientation) {
  ToolState s;
  s.runName = "LUM";
  s.views = {"c1 -vp 0 0 0"};
  s.postType = kFalseColour;
  s.finalFormat = kBmpFile;
  BatchTable t;
  t.rows.resize(3);
  t.rows[0].cells = {"LUM_001", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", "5"};
  // The empty directory takes this row out of the batch although its other cells are valid.
  t.rows[1].cells = {"", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", ""};
  t.rows[2].cells = {"LUM_003", "6", "21", "9", "-c", "-33.9", "-151.2", "-150", ""};
  const RunPlan plan = BatchRunPlan(s, t);
  std::vector<std::string> gensky;
  int rads = 0;
  for (const Step& step : plan.steps) {
    if (step.kind == StepKind::kRun && step.pipeline[0].program == "gensky") {
      // Writes the pipeline as a shell would show it, so program order, arguments and output file
      // are checked in one comparison.
      std::string line;
      for (const Command& c : step.pipeline) {
        line += line.empty() ? "" : " | ";
        line += c.program;
        for (const std::string& a : c.arguments) line += " " + a;
      }
      gensky.push_back(line + " > " + step.output);
    }
    if (step.kind == StepKind::kRun && step.pipeline[0].program == "rad") ++rads;
    if (step.kind == StepKind::kRename) {
      // A picture is named after the row's directory and the view. The renamed file is still the
      // .hdr one, although false colour and BMP are chosen.
      EXPECT_TRUE(step.target == "LUM_001_c1.hdr" || step.target == "LUM_003_c1.hdr");
    }
    EXPECT_NE(step.kind, StepKind::kShowPicture) << "a batch shows nothing";
  }
  ASSERT_EQ(gensky.size(), 2u) << "the row without a directory is skipped";
  // A one-figure orientation turns the sky too.
  EXPECT_EQ(gensky[0], "gensky 12 21 12.00 +s -a -33.9 -o -151.2 -m -150 | xform -rz 5 > LUM.sky");
  // Both rows write the same LUM.sky, so a row has to be rendered before the next gensky step
  // replaces its sky. An empty orientation leaves out the xform part.
  EXPECT_EQ(gensky[1], "gensky 6 21 9 -c -a -33.9 -o -151.2 -m -150 > LUM.sky");
  EXPECT_EQ(rads, 2);
}

TEST(LumoraBatchTable, RowsThatCannotMakeASkyAreRefusedByName) {
  BatchRow good;
  // A row that passes, so each refusal below is due to the one cell changed. An empty orientation
  // is allowed.
  good.cells = {"LUM_001", "12", "21", "12.00", "+s", "-33.9", "151.2", "150", ""};
  EXPECT_EQ(CheckBatchRow(good, 1), "");
  // The numbers lie just past their ranges (month 13, hour 25, latitude 91). The directories
  // contain a blank, lead out of the folder or start like an option.
  const struct {
    int column;
    const char* text;
  } bad[] = {{kDirectory, "a b"}, {kDirectory, "../up"}, {kDirectory, "-x"}, {kMonth, "13"}, {kMonth, ""},
             {kDay, "x"},         {kTime, "25"},         {kSky, "+q"},      {kLatitude, "91"}, {kOrientation, "east"}};
  for (const auto& b : bad) {
    BatchRow row = good;
    row.cells[std::size_t(b.column)] = b.text;
    // The number passed in is the one quoted in the message, so callers count rows from 1.
    const std::string why = CheckBatchRow(row, 2);
    EXPECT_NE(why.find("Row 2"), std::string::npos) << b.text << ": " << why;
  }
}

TEST(LumoraBatchTable, GenskyLinesAreCommentedOutOnlyAsWholeWords) {
  const std::string folder = NewFolder("gensky");
  const std::string path = folder + "/sky.rad";
  WriteText(path, "!gensky 3 21 12 -c\n# !gensky in a comment\n!GENSKY 1 1 1 +s\n!genskyfile x\n!xform y.rad\n");
  // The count is 3, not 2, because the word inside a comment is included. Case does not matter,
  // but !genskyfile is a longer word and is left out.
  EXPECT_EQ(CountActiveGensky(path), 3);
  std::string error;
  EXPECT_EQ(CommentOutGensky(path, &error), 3);
  // Only the "!" becomes "#"; the case of the word and the rest of the line stay.
  EXPECT_EQ(ReadText(path), "#gensky 3 21 12 -c\n# #gensky in a comment\n#GENSKY 1 1 1 +s\n!genskyfile x\n!xform y.rad\n");
  EXPECT_EQ(CommentOutGensky(path, &error), 0);
  // -1 tells a file that cannot be read from one without gensky lines, which gives 0.
  EXPECT_EQ(CountActiveGensky(folder + "/missing.rad"), -1);
  EXPECT_EQ(CommentOutGensky(folder + "/missing.rad", &error), -1);
}

TEST(LumoraBatchTable, ARunChecksItsRowsAndWritesTheRunFileWithTheSkyFirst) {
  ToolState s;
  s.runName = "LUM";
  s.workingFolder = NewFolder("batch");
  s.scenes = {"room.rad"};
  s.views = {"c1 -vp 0 0 0"};
  BatchTable t;
  t.rows[0].cells = {"LUM_001", "12", "21", "12.00", "+s", "-33.9", "-151.2", "-150", ""};
  Prepared p = PrepareBatchRun(s, t);
  ASSERT_TRUE(p.ok) << p.error;
  // The sky file stands before the scenes in the run file, and each row's gensky step fills it
  // anew. Preparing succeeds although room.rad is not in the folder.
  EXPECT_NE(ReadText(s.workingFolder + "/LUM.rif").find("scene= LUM.sky room.rad"), std::string::npos);
  // The sky cell has to be one of the known options, so shell text is refused before a run is
  // prepared.
  t.rows[0].cells[kSky] = "$(id)";
  p = PrepareBatchRun(s, t);
  EXPECT_FALSE(p.ok);
  t.rows[0].cells[kDirectory] = "";
  p = PrepareBatchRun(s, t);
  EXPECT_FALSE(p.ok);
  // The row without a directory is skipped before its bad sky cell matters, so the message is
  // about having no rows left.
  EXPECT_NE(p.error.find("nothing to render"), std::string::npos);
}
